/*
 * Builds and tears down the state behind each coroutine and records what a suspended one waits
 * for. The awaiters only fill in a `RoutineWait`, as a due time, a frame or a predicate; resuming
 * is left to the engine. Awaiting another routine puts it under the caller's owner and runs it at
 * once. The state owns the coroutine frame, so it must outlive any use of the promise's pointer to
 * it.
 */
#include "platform/routine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform {

// The promise gets a raw pointer because the state owns the frame; a shared pointer back would
// keep both alive forever.
Routine Routine::promise_type::get_return_object() {
    auto s = std::make_shared<RoutineState>();
    s->handle = Handle::from_promise(*this);
    state = s.get();
    return Routine(std::move(s));
}

// Rethrows the current exception to sort it by type. It is logged and goes no further, and the
// routine counts as finished.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
    if (state) state->finished = true;
}

// `Release` empties `state_`, so a routine that was handed over is not destroyed here.
Routine::~Routine() {
    // Never started: drop the suspended frame so its locals are released.
    if (state_) state_->DestroyFrame();
}

std::int64_t SecondsToMicros(float seconds) {
    if (!(seconds > 0.0f)) return 0;   // also catches NaN
    constexpr double kLongest = 1e12;  // seconds; far below the int64 microsecond range
    double s = std::min(static_cast<double>(seconds), kLongest);
    // Rounding matters because floats fall just short: 0.7f is about 0.69999999, which truncation
    // would turn into 699999 instead of 700000.
    return static_cast<std::int64_t>(std::llround(s * 1e6));
}

bool Routine::await_suspend(Handle parent) {
    RoutineState* p = parent.promise().state;
    auto child = Release();
    // Returning false resumes the caller at once, so awaiting an empty routine does nothing.
    if (!child || !p) return false;
    child->owner = p->owner;
    child->ownerToken = p->ownerToken;
    child->stopOnDisable = p->stopOnDisable;
    // Weak, because the parent's wait holds the child strongly and a strong link back would form a
    // cycle.
    child->parent = p->weak_from_this();
    p->wait = RoutineWait{RoutineWait::Kind::Child, 0, 0, {}, child};
    Engine& e = Engine::current();
    // If the child has finished by the time this returns, the caller goes on without suspending.
    EngineInternals::RunRoutineNow(e, child);
    // The child may have stopped us (StopAllCoroutines); a stopped routine must not run past this await.
    return !child->finished || p->finished;
}

bool Coroutine::running() const {
    auto s = state_.lock();
    return s && !s->finished;
}

RoutineState::~RoutineState() {
    DestroyFrame();
}

void RoutineState::DestroyFrame() {
    if (!handle) return;
    // The handle is cleared first, so a local's destructor that leads back here finds null and the
    // frame is not destroyed twice.
    auto h = handle;
    handle = nullptr;
    h.destroy();
}

namespace {
RoutineState& StateOf(Routine::Handle h) {
    return *h.promise().state;
}
}  // namespace

// Rounded like Invoke delays, so a routine and a delayed call of the same length are due together.
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Engine& e = Engine::current();
    StateOf(h).wait = {
        RoutineWait::Kind::ScaledUntil, e.scaledMicros() + SecondsToMicros(seconds), e.frameCount(), {}, {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Engine& e = Engine::current();
    StateOf(h).wait = {
        RoutineWait::Kind::RealUntil, e.realMicros() + SecondsToMicros(seconds), e.frameCount(), {}, {}};
}

void Delay::await_suspend(Routine::Handle h) const {
    Engine& e = Engine::current();
    // Negative delays count as 0. The product is 64-bit, since 3,000,000 ms is already
    // 3,000,000,000 microseconds, too large for a 32-bit int.
    StateOf(h).wait = {RoutineWait::Kind::RealUntil,
                       e.realMicros() + std::max(0, milliseconds) * std::int64_t{1000},
                       e.frameCount(),
                       {},
                       {}};
}

void NextFrame::await_suspend(Routine::Handle h) const {
    StateOf(h).wait = {RoutineWait::Kind::NextFrame, 0, Engine::current().frameCount(), {}, {}};
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    StateOf(h).wait = {RoutineWait::Kind::Predicate, 0, Engine::current().frameCount(), predicate, {}};
}

}  // namespace platform
