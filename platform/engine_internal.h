#pragma once

// Engine internals shared by the engine's own source files; nothing outside platform/ includes this.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace platform {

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
};

/// Heap order of the scheduler: the earliest due first, then the first scheduled.
struct CallLater {
    template <class P>
    bool operator()(const P& a, const P& b) const {
        return a->due != b->due ? a->due > b->due : a->sequence > b->sequence;
    }
};

}  // namespace platform
