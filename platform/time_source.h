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
};

/// A clock that moves only when told to; every test and the `--fast` mode use it.
class FakeTimeSource : public TimeSource {
public:
    std::int64_t NowMicros() override { return now_; }
    void Advance(std::int64_t micros) { now_ += micros; }
    void AdvanceSeconds(double seconds) { now_ += static_cast<std::int64_t>(seconds * 1e6 + 0.5); }

private:
    std::int64_t now_ = 0;
};

/// The machine's monotonic clock, for the running game.
class SteadyTimeSource : public TimeSource {
public:
    std::int64_t NowMicros() override;
};

}  // namespace platform
