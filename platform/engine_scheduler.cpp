// The scheduler: delayed and repeating calls keyed by method name, and routines.
#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform {

// ---------------------------------------------------------------- delayed calls

void Engine::ScheduleCall(Behaviour* owner, std::string method, float delay, float rate,
                          std::function<void()> call) {
    if (!owner || !call) return;
    auto c = std::make_shared<DelayedCall>();
    c->due = scaledNow_ + SecondsToMicros(delay);
    c->sequence = ++sequence_;
    c->owner = owner;
    c->ownerToken = owner->weak_from_this();
    c->method = std::move(method);
    c->rate = rate > 0.0f ? SecondsToMicros(rate) : -1;
    c->call = std::move(call);
    calls_.push_back(std::move(c));
    std::push_heap(calls_.begin(), calls_.end(), CallLater{});
}

void Engine::CancelCalls(const Behaviour* owner, std::string_view method, bool all) {
    bool removed = false;
    for (auto& c : calls_)
        if (c->owner == owner && (all || c->method == method)) {
            c->cancelled = true;
            removed = true;
        }
    if (removed) {
        std::erase_if(calls_, [](const std::shared_ptr<DelayedCall>& c) { return c->cancelled; });
        std::make_heap(calls_.begin(), calls_.end(), CallLater{});
    }
    for (auto& c : runningCalls_)
        if (c->owner == owner && (all || c->method == method)) c->cancelled = true;
}

bool Engine::HasCalls(const Behaviour* owner, std::string_view method, bool all) const {
    auto match = [&](const std::shared_ptr<DelayedCall>& c) {
        return !c->cancelled && !c->fired && c->owner == owner && (all || c->method == method) &&
               !c->ownerToken.expired();
    };
    return std::any_of(calls_.begin(), calls_.end(), match) ||
           std::any_of(runningCalls_.begin(), runningCalls_.end(), match);
}

std::size_t Engine::pendingCallCount() const {
    return calls_.size();
}

void Engine::RunDelayedCalls() {
    // Take every call due now first: calls scheduled while these run wait for the next frame.
    runningCalls_.clear();
    while (!calls_.empty() && calls_.front()->due <= scaledNow_) {
        std::pop_heap(calls_.begin(), calls_.end(), CallLater{});
        runningCalls_.push_back(std::move(calls_.back()));
        calls_.pop_back();
    }
    for (std::size_t i = 0; i < runningCalls_.size(); ++i) {
        auto c = runningCalls_[i];
        if (c->cancelled || c->ownerToken.expired()) continue;
        if (++stepsThisFrame_ > maxStepsPerFrame) {
            Log::Error("Engine: more than " + std::to_string(maxStepsPerFrame) +
                       " scheduled steps in one frame; a routine or delayed call is looping. Dropping '" +
                       c->method + "'");
            continue;
        }
        if (c->rate <= 0) c->fired = true;  // so it can re-arm itself: IsInvoking is false inside it
        c->call();
        if (c->rate > 0 && !c->cancelled && !c->ownerToken.expired()) {
            c->due += c->rate;
            c->sequence = ++sequence_;
            calls_.push_back(c);
            std::push_heap(calls_.begin(), calls_.end(), CallLater{});
        }
    }
    runningCalls_.clear();
}

// ---------------------------------------------------------------- routines

Coroutine Engine::StartRoutine(Behaviour* owner, Routine routine, bool stopOnDisable) {
    if (!owner || owner->destroyed_) return {};
    // Enabled on an active object is enough: Awake may start routines before OnEnable has run.
    if (stopOnDisable &&
        !(owner->enabled_ && owner->gameObject_->activeInHierarchy_ && !owner->gameObject_->destroyed_)) {
        Log::Warning("Coroutine couldn't be started because '" + owner->name() + "' is not active");
        return {};
    }
    auto state = routine.Release();
    if (!state || !state->handle) return {};
    state->owner = owner;
    state->ownerToken = owner->weak_from_this();
    state->stopOnDisable = stopOnDisable;
    RunRoutineNow(state);
    return Coroutine(state);
}

void Engine::RunRoutineNow(const std::shared_ptr<RoutineState>& stateRef) {
    std::shared_ptr<RoutineState> state = stateRef;  // the caller's pointer may live in routines_
    if (state->finished || !state->handle || state->running) return;
    // A flag, not a search of the list: every resumption of every routine passes here.
    if (!state->listed) {
        state->listed = true;
        routines_.push_back(state);
    }
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->handle && state->handle.done()) state->finished = true;
    if (!state->finished) return;
    state->DestroyFrame();
    // A parent awaiting this routine goes on at once, as after a plain call. While the parent is itself
    // running (the child ended inside its await) the await returns by itself.
    auto parent = state->parent.lock();
    if (parent && !parent->finished && !parent->running && parent->wait.kind == RoutineWait::Kind::Child &&
        parent->wait.child == state && !parent->ownerToken.expired()) {
        parent->wait = RoutineWait{};
        RunRoutineNow(parent);
    }
}

void Engine::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->finished) return;
    state->finished = true;
    if (state->wait.child) StopRoutine(state->wait.child);
    if (!state->running) state->DestroyFrame();
}

void Engine::StopRoutines(const Behaviour* owner, bool includeAsync) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->owner == owner && !s->finished && (includeAsync || s->stopOnDisable)) StopRoutine(s);
    }
}

std::size_t Engine::runningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

bool Engine::Ready(RoutineState& s) const {
    switch (s.wait.kind) {
        case RoutineWait::Kind::Started:
            return true;
        // A routine never resumes in the frame it started waiting in, even for a wait of zero.
        case RoutineWait::Kind::NextFrame:
            return frameCount_ > s.wait.frame;
        case RoutineWait::Kind::ScaledUntil:
            return frameCount_ > s.wait.frame && scaledNow_ >= s.wait.dueMicros;
        case RoutineWait::Kind::RealUntil:
            return frameCount_ > s.wait.frame && realNow_ >= s.wait.dueMicros;
        case RoutineWait::Kind::Predicate:
            return frameCount_ > s.wait.frame && (!s.wait.until || s.wait.until());
        case RoutineWait::Kind::Child:
            return !s.wait.child || s.wait.child->finished;
    }
    return true;
}

void Engine::RunRoutines() {
    // Walk by index over the routines that existed when the pass began: ones started meanwhile are appended
    // and wait for the next pass, and nothing is erased until the pass ends. A shared handle is taken only
    // for the routines that actually resume, which keeps a frame of many waiting routines cheap.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (s->finished) continue;
        if (s->ownerToken.expired()) {
            StopRoutine(std::shared_ptr<RoutineState>(routines_[i]));
            continue;
        }
        // A child resumes its parent when it ends; the parent is resumed in its own turn.
        if (!Ready(*s)) continue;
        std::shared_ptr<RoutineState> keep = routines_[i];
        if (++stepsThisFrame_ > maxStepsPerFrame) {
            Log::Error("Engine: too many routine steps in one frame; a routine is looping and was stopped");
            StopRoutine(keep);
            continue;
        }
        if (s->wait.kind == RoutineWait::Kind::Child) s->wait.child.reset();
        RunRoutineNow(keep);
    }
    std::erase_if(routines_,
                  [](const std::shared_ptr<RoutineState>& r) { return r->finished && !r->running; });
}

}  // namespace platform
