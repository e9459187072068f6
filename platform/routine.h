#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Behaviour;
struct RoutineState;

/// A routine: a C++20 coroutine owned by a behaviour and resumed by the engine once per frame (after
/// the updates) when what it awaits is ready. Write it as a member function returning `Routine` and
/// start it with `Behaviour::StartCoroutine` (stops when the owner is disabled or destroyed) or
/// `Behaviour::StartAsync` (a real-time task: stops only when the owner is destroyed). A routine that is
/// never started is simply discarded.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;  // owned by the Routine, then by the engine; never by the frame
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    Routine(Routine&&) noexcept = default;
    Routine& operator=(Routine&&) noexcept = default;
    ~Routine();

    /// Awaiting a routine from another one runs it under the same owner and resumes the caller as soon as it
    /// ends, in the same frame (or when it is stopped). Stopping the caller stops it too.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

    std::shared_ptr<RoutineState> Release() { return std::move(state_); }

private:
    std::shared_ptr<RoutineState> state_;
};

/// A running routine, for `StopCoroutine`. Reads as not running once the routine ended or was stopped.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const;
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { Started, NextFrame, ScaledUntil, RealUntil, Predicate, Child } kind = Kind::Started;
    std::int64_t dueMicros = 0;   // ScaledUntil / RealUntil: engine clock in microseconds
    std::int64_t frame = 0;       // NextFrame: the frame the wait began in
    std::function<bool()> until;  // Predicate
    std::shared_ptr<RoutineState> child;
};

/// Engine-side state of one routine. Game code never touches it.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    RoutineWait wait;
    std::weak_ptr<const void> ownerToken;
    Behaviour* owner = nullptr;
    std::weak_ptr<RoutineState> parent;  // the routine awaiting this one, resumed as soon as this one ends
    bool stopOnDisable = true;
    bool running = false;   // inside resume right now
    bool finished = false;  // ended or stopped; the frame is destroyed as soon as it is not running
    bool listed = false;    // in its owner's routine table (kept there until it finished)
    std::uint64_t order = 0;   // start order: routines ready in one pass resume in it
    std::uint32_t filing = 0;  // counts its filings, so an entry left from an earlier one is skipped
    enum class Filed : std::uint8_t { None, Polled, Timed } filed = Filed::None;  // where it waits
    ~RoutineState();
    void DestroyFrame();
};

/// Converts a duration to whole microseconds, rounding to nearest. Zero, negative and NaN give 0; very
/// long or infinite durations are held at about 31,000 years so clock arithmetic cannot overflow.
std::int64_t SecondsToMicros(float seconds);

/// Waits `seconds` of scaled game time (stops while the time scale is 0). Every wait lasts at least
/// until the next frame's routine pass, even a zero one.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time; runs on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `milliseconds` of real time and resumes on the main thread (the game's asynchronous delays).
struct Delay {
    int milliseconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits for the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits until `predicate` returns true, checked once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace platform
