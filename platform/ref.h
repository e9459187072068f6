#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/assert.h"

namespace platform {

/// Base of everything the engine owns and that others may point at (game objects and components).
/// Ownership stays with the engine; others hold `Ref`s, which read as null once the object is destroyed.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

/// A weak handle to an engine object. It reads as null once the object has been destroyed (after the
/// end-of-frame flush), so game code checks it like the engine's own references and never dangles.
/// The raw pointer it hands out is lent for the length of one call only, and only through `get()`: the
/// handle never turns into a plain pointer by itself. `->` and `*` on a handle that reads null (never
/// set, or its object destroyed) are a broken contract and go to the assert handler; check it first.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    /// The object, or null when none was set or it has been destroyed.
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    /// Exact match for a plain pointer, so `ref == ptr` does not tie with the built-in pointer comparison.
    bool operator==(T* p) const { return get() == p; }

    void Reset(T* object = nullptr) {
        ptr_ = object;
        if (object) {
            token_ = static_cast<const Object*>(object)->weak_from_this();
            // An object not owned by the engine (a stack value in a test) cannot be tracked: treat as null.
            if (token_.expired()) ptr_ = nullptr;
        } else {
            token_.reset();
        }
    }

private:
    T* Checked() const {
        if (T* p = get()) return p;
        if (ptr_)
            Assert::FailFatal("ref.get() != nullptr",
                              "dereferenced a Ref whose object has been destroyed (or whose engine is gone)",
                              __FILE__, __LINE__);
        Assert::FailFatal("ref.get() != nullptr", "dereferenced an empty Ref (never set, or set to null)",
                          __FILE__, __LINE__);
    }

    std::weak_ptr<const Object> token_;
    T* ptr_ = nullptr;
};

}  // namespace platform
