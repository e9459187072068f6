#pragma once

// Engine internals shared by the engine's own source files; nothing outside platform/ includes this.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine.h"

namespace platform {

/// The lifecycle and scheduler plumbing of the engine, for GameObject, Behaviour and routines only.
struct EngineInternals {
    /// The engine's part of type T, made on first use (from the engine when T takes one) and owned by the
    /// engine until it is destroyed. The one place a module keeps state of its own: never in a static.
    template <class T>
    static T& Part(Engine& e) {
        static const char kind = 0;  // one address per part type
        for (auto& slot : e.parts_)
            if (slot.kind == &kind) return *static_cast<T*>(slot.part.get());
        std::shared_ptr<T> part;
        if constexpr (std::is_constructible_v<T, Engine&>)
            part = std::make_shared<T>(e);
        else
            part = std::make_shared<T>();
        T& ref = *part;
        e.parts_.push_back({&kind, std::move(part)});
        return ref;
    }
    static void OnComponentAttached(Engine& e, GameObject* object, Component* component) {
        e.OnComponentAttached(object, component);
    }
    static void RefreshSubtree(Engine& e, GameObject* object) { e.RefreshSubtree(object); }
    static void RefreshBehaviour(Engine& e, Behaviour* behaviour) { e.RefreshBehaviour(behaviour); }
    static void Reparented(Engine& e, GameObject* object) { e.Reparented(object); }
    static void ScheduleCall(Engine& e, Behaviour* owner, std::string method, float delay, float rate,
                             std::function<void()> call) {
        e.ScheduleCall(owner, std::move(method), delay, rate, std::move(call));
    }
    static void CancelCalls(Engine& e, const Behaviour* owner, std::string_view method, bool all) {
        e.CancelCalls(owner, method, all);
    }
    static bool HasCalls(const Engine& e, const Behaviour* owner, std::string_view method, bool all) {
        return e.HasCalls(owner, method, all);
    }
    static Coroutine StartRoutine(Engine& e, Behaviour* owner, Routine routine, bool stopOnDisable) {
        return e.StartRoutine(owner, std::move(routine), stopOnDisable);
    }
    static void RunRoutineNow(Engine& e, const std::shared_ptr<RoutineState>& state) {
        e.RunRoutineNow(state);
    }
    static void StopRoutine(Engine& e, const std::shared_ptr<RoutineState>& state) { e.StopRoutine(state); }
    static void StopRoutines(Engine& e, const Behaviour* owner, bool includeAsync) {
        e.StopRoutines(owner, includeAsync);
    }
};

/// One delayed or repeating call, owned by the engine's scheduler heap.
struct Engine::DelayedCall {
    std::int64_t due = 0;
    std::uint64_t sequence = 0;
    const Behaviour* owner = nullptr;
    std::weak_ptr<const Object> ownerToken;
    std::string method;
    std::int64_t rate = -1;
    std::function<void()> call;
    bool cancelled = false;
    bool fired = false;  // a one-shot call that has run (or is running): no longer pending
    bool inHeap = false;  // in the heap; a cancelled one stays there, skipped, until it is compacted
};

/// Heap order of routines waiting on a clock: the earliest due first, then the first started.
struct TimedWaitLater {
    template <class W>
    bool operator()(const W& a, const W& b) const {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};

/// Heap order of the scheduler: the earliest due first, then the first scheduled.
struct CallLater {
    template <class P>
    bool operator()(const P& a, const P& b) const {
        return a->due != b->due ? a->due > b->due : a->sequence > b->sequence;
    }
};

}  // namespace platform
