#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ref.h"

namespace platform {

/// Multicast event invoked at once, in subscription order. Subscribing or unsubscribing during a
/// dispatch is safe: a listener removed mid-dispatch is not called again, one added mid-dispatch waits
/// for the next dispatch. A listener tied to an owner is skipped once that owner is destroyed.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    /// Adds a listener with no owner; returns the id to remove it with.
    Id Add(Handler handler) { return AddEntry(nullptr, {}, std::move(handler)); }

    /// Adds a listener owned by `owner` (usually `this` of a behaviour); `Remove(owner)` takes all of
    /// that owner's listeners off, and a destroyed owner's listeners are never called.
    Id Add(const Object* owner, Handler handler) {
        return AddEntry(owner, owner ? owner->weak_from_this() : std::weak_ptr<const Object>{},
                        std::move(handler));
    }

    void Remove(Id id) {
        for (auto& e : entries_)
            if (e.id == id) e.removed = true;
        Compact();
    }
    /// Takes off every listener of `owner`. Null is ignored: it must not take off the listeners added
    /// without an owner.
    void Remove(const Object* owner) {
        if (!owner) return;
        for (auto& e : entries_)
            if (e.owner == owner) e.removed = true;
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.removed = true;
        Compact();
    }

    /// Number of live listeners (bound ones included).
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (!e.removed && (!e.owner || !e.token.expired())) ++n;
        return n;
    }
    /// True when `owner` has at least one live listener here (none once that owner is destroyed).
    bool Has(const Object* owner) const {
        // The token too: a destroyed owner's entries linger until the next dispatch, and a new object at
        // the same address must not read as already listening.
        for (auto& e : entries_)
            if (!e.removed && e.owner == owner && (!owner || !e.token.expired())) return true;
        return false;
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t n = entries_.size();  // listeners added now wait for the next dispatch
        for (std::size_t i = 0; i < n; ++i) {
            if (entries_[i].removed) continue;
            if (entries_[i].owner && entries_[i].token.expired()) {
                entries_[i].removed = true;
                continue;
            }
            Handler h = entries_[i].handler;  // copy: the entry may move while it runs
            h(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Id id;
        const Object* owner;
        std::weak_ptr<const Object> token;
        Handler handler;
        bool removed = false;
    };

    Id AddEntry(const Object* owner, std::weak_ptr<const Object> token, Handler handler) {
        Id id = ++nextId_;
        entries_.push_back(Entry{id, owner, std::move(token), std::move(handler)});
        return id;
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> entries_;
    Id nextId_ = 0;
    int depth_ = 0;
};

}  // namespace platform
