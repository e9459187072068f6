#pragma once

#include <cstdint>

namespace platform {

/// Where the engine reads time from, in microseconds. The engine reads nothing else: the game never
/// touches the wall clock, and tests drive a `FakeTimeSource`.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    /// Monotonic time in microseconds; only differences matter.
    virtual std::int64_t NowMicros() = 0;
    /// The calendar instant now, in microseconds since 1970-01-01 00:00 UTC. Only the time stamps a save
    /// keeps read it; the engine's clocks never do.
    virtual std::int64_t UtcMicros() = 0;
};

/// A clock that moves only when told to; every test and the `--fast` mode use it.
class FakeTimeSource : public TimeSource {
public:
    std::int64_t NowMicros() override { return now_; }
    /// `utcStart` plus the time advanced so far, so a fake run stamps the same instants every time.
    std::int64_t UtcMicros() override { return utcStart + now_; }
    void Advance(std::int64_t micros) { now_ += micros; }
    void AdvanceSeconds(double seconds) { now_ += static_cast<std::int64_t>(seconds * 1e6 + 0.5); }

    /// The calendar instant the fake clock starts at (2024-01-01 00:00 UTC unless set).
    std::int64_t utcStart = 1704067200LL * 1000000;

private:
    std::int64_t now_ = 0;
};

/// The machine's monotonic clock, for the running game.
class SteadyTimeSource : public TimeSource {
public:
    std::int64_t NowMicros() override;
    /// The machine's calendar clock.
    std::int64_t UtcMicros() override;
};

}  // namespace platform
