// The scheduler: delayed and repeating calls keyed by method name, and routines. Both cost what is due:
// calls sit in a heap by due time, routines waiting on a clock in heaps by due time, and only routines
// waiting on a frame or a condition are looked at every frame. Each behaviour's routines and calls are
// also listed under it, so stopping or cancelling them costs what it owns; a cancelled or stopped entry
// stays in its heap, skipped, until the heap is compacted.
#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform {

namespace {

// Appends to an owner's table, first dropping its finished entries once the table has doubled since the
// last time, so a behaviour that keeps scheduling keeps a table of the size of what it has pending.
template <class T, class Done>
void Append(std::vector<T>& table, std::size_t& kept, T entry, Done done) {
    if (table.size() >= 2 * kept + 8) {
        std::erase_if(table, done);
        kept = table.size();
    }
    table.push_back(std::move(entry));
}

}  // namespace

Engine::OwnerSchedule* Engine::FindSchedule(const Behaviour* owner) {
    auto it = schedules_.find(owner);
    return it == schedules_.end() ? nullptr : &it->second;
}

const Engine::OwnerSchedule* Engine::FindSchedule(const Behaviour* owner) const {
    auto it = schedules_.find(owner);
    return it == schedules_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- delayed calls

void Engine::PushCall(std::shared_ptr<DelayedCall> c) {
    c->inHeap = true;
    calls_.push_back(std::move(c));
    std::push_heap(calls_.begin(), calls_.end(), CallLater{});
}

void Engine::ScheduleCall(Behaviour* owner, std::string method, float delay, float rate,
                          std::function<void()> call) {
    // A destroyed owner's calls would never fire; its table is already gone.
    if (!owner || !call || owner->destroyed_) return;
    auto c = std::make_shared<DelayedCall>();
    c->due = scaledNow_ + SecondsToMicros(delay);
    c->sequence = ++sequence_;
    c->owner = owner;
    c->ownerToken = owner->weak_from_this();
    c->method = std::move(method);
    c->rate = rate > 0.0f ? SecondsToMicros(rate) : -1;
    c->call = std::move(call);
    OwnerSchedule& table = schedules_[owner];
    Append(table.calls, table.callsKept, c, [](const auto& x) { return x->cancelled || x->fired; });
    PushCall(std::move(c));
}

void Engine::CancelCalls(const Behaviour* owner, std::string_view method, bool all) {
    // Calls taken from the heap this frame and not yet run are in the table too, so they stop as well.
    OwnerSchedule* table = FindSchedule(owner);
    if (!table) return;
    for (auto& c : table->calls)
        if (!c->cancelled && !c->fired && (all || c->method == method)) {
            c->cancelled = true;
            if (c->inHeap) ++staleCalls_;
        }
}

bool Engine::HasCalls(const Behaviour* owner, std::string_view method, bool all) const {
    const OwnerSchedule* table = FindSchedule(owner);
    if (!table) return false;
    return std::any_of(table->calls.begin(), table->calls.end(), [&](const std::shared_ptr<DelayedCall>& c) {
        return !c->cancelled && !c->fired && (all || c->method == method) && !c->ownerToken.expired();
    });
}

std::size_t Engine::pendingCallCount() const {
    return calls_.size() - staleCalls_;
}

void Engine::RunDelayedCalls() {
    // Take every call due now first: calls scheduled while these run wait for the next frame.
    runningCalls_.clear();
    while (!calls_.empty() && calls_.front()->due <= scaledNow_) {
        std::pop_heap(calls_.begin(), calls_.end(), CallLater{});
        std::shared_ptr<DelayedCall> c = std::move(calls_.back());
        calls_.pop_back();
        c->inHeap = false;
        if (c->cancelled) {
            --staleCalls_;
            continue;
        }
        runningCalls_.push_back(std::move(c));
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
            c->due += c->rate;  // on its grid: a late turn does not push the later ones back
            c->sequence = ++sequence_;
            PushCall(c);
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

void Engine::FileRoutine(const std::shared_ptr<RoutineState>& s) {
    ++s->filing;
    const RoutineWait& w = s->wait;
    switch (w.kind) {
        case RoutineWait::Kind::ScaledUntil:
        case RoutineWait::Kind::RealUntil: {
            auto& heap = w.kind == RoutineWait::Kind::ScaledUntil ? scaledWaits_ : realWaits_;
            heap.push_back({w.dueMicros, s->order, s->filing, s});
            std::push_heap(heap.begin(), heap.end(), TimedWaitLater{});
            s->filed = RoutineState::Filed::Timed;
            return;
        }
        case RoutineWait::Kind::Child:
            // The child resumes it when it ends; only a child that is already over leaves it to the pass.
            if (w.child && !w.child->finished) {
                s->filed = RoutineState::Filed::None;
                return;
            }
            break;
        default:
            break;
    }
    polledWaits_.push_back({s->filing, s});
    s->filed = RoutineState::Filed::Polled;
}

void Engine::RunRoutineNow(const std::shared_ptr<RoutineState>& stateRef) {
    std::shared_ptr<RoutineState> state = stateRef;  // the caller's pointer may live in a table
    if (state->finished || !state->handle || state->running) return;
    if (!state->listed) {
        state->listed = true;
        state->order = ++routineOrder_;
        OwnerSchedule& table = schedules_[state->owner];
        Append(table.routines, table.routinesKept, state,
               [](const auto& r) { return r->finished && !r->running; });
    }
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->handle && state->handle.done()) state->finished = true;
    if (!state->finished) {
        FileRoutine(state);
        return;
    }
    state->filed = RoutineState::Filed::None;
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
    if (state->filed == RoutineState::Filed::Timed) ++staleWaits_;
    state->filed = RoutineState::Filed::None;
    if (state->wait.child) StopRoutine(state->wait.child);
    if (!state->running) state->DestroyFrame();
    // A parent awaiting it goes on at the next routine pass.
    auto parent = state->parent.lock();
    if (parent && !parent->finished && !parent->running && parent->wait.kind == RoutineWait::Kind::Child &&
        parent->wait.child == state)
        FileRoutine(parent);
}

void Engine::StopRoutines(const Behaviour* owner, bool includeAsync) {
    OwnerSchedule* table = FindSchedule(owner);
    if (!table || table->routines.empty()) return;
    // A copy: a stopped routine's frame is destroyed here, and its locals' destructors may start others.
    std::vector<std::shared_ptr<RoutineState>> routines = table->routines;
    for (auto& s : routines)
        if (!s->finished && (includeAsync || s->stopOnDisable)) StopRoutine(s);
}

std::size_t Engine::runningRoutineCount() const {
    std::size_t n = 0;
    for (const auto& [owner, table] : schedules_)
        n += static_cast<std::size_t>(std::count_if(table.routines.begin(), table.routines.end(),
                                                    [](const auto& s) { return !s->finished; }));
    return n;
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
    // This pass looks at the routines filed before it began: the polled ones and those whose clock wait
    // is due. Routines started or filed meanwhile wait for the next pass. They resume in start order.
    std::vector<PolledWait> pass;
    pass.reserve(polledWaits_.size());
    for (auto& p : polledWaits_)
        if (p.state->filing == p.filing && !p.state->finished) pass.push_back(std::move(p));
    polledWaits_.clear();
    auto takeDue = [this, &pass](std::vector<TimedWait>& heap, std::int64_t now) {
        while (!heap.empty() && heap.front().due <= now) {
            std::pop_heap(heap.begin(), heap.end(), TimedWaitLater{});
            TimedWait w = std::move(heap.back());
            heap.pop_back();
            if (w.state->filing != w.filing || w.state->finished) {
                if (staleWaits_ > 0) --staleWaits_;
                continue;
            }
            pass.push_back({w.filing, std::move(w.state)});
        }
    };
    takeDue(scaledWaits_, scaledNow_);
    takeDue(realWaits_, realNow_);
    std::sort(pass.begin(), pass.end(),
              [](const PolledWait& a, const PolledWait& b) { return a.state->order < b.state->order; });

    for (PolledWait& p : pass) {
        RoutineState* s = p.state.get();
        if (s->finished || s->filing != p.filing) continue;  // stopped, or resumed and filed anew
        if (s->ownerToken.expired()) {
            StopRoutine(p.state);
            continue;
        }
        // A child resumes its parent when it ends; the parent is resumed in its own turn.
        if (!Ready(*s)) {
            FileRoutine(p.state);
            continue;
        }
        if (++stepsThisFrame_ > maxStepsPerFrame) {
            Log::Error("Engine: too many routine steps in one frame; a routine is looping and was stopped");
            StopRoutine(p.state);
            continue;
        }
        if (s->wait.kind == RoutineWait::Kind::Child) s->wait.child.reset();
        RunRoutineNow(p.state);
    }
}

void Engine::CompactScheduler() {
    // Once stale entries are the larger part of a heap: linear in the heap, at most once per halving.
    auto stale = [](const TimedWait& w) { return w.state->finished || w.state->filing != w.filing; };
    if (staleWaits_ > (scaledWaits_.size() + realWaits_.size()) / 2) {
        for (auto* heap : {&scaledWaits_, &realWaits_}) {
            std::erase_if(*heap, stale);
            std::make_heap(heap->begin(), heap->end(), TimedWaitLater{});
        }
        staleWaits_ = 0;
    }
    if (staleCalls_ > calls_.size() / 2) {
        std::erase_if(calls_, [](const std::shared_ptr<DelayedCall>& c) {
            if (c->cancelled) c->inHeap = false;
            return c->cancelled;
        });
        std::make_heap(calls_.begin(), calls_.end(), CallLater{});
        staleCalls_ = 0;
    }
}

}  // namespace platform
