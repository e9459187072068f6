#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace platform {

/// Pool slots are aligned to this; over-aligned types come from the heap instead.
inline constexpr std::size_t kPoolAlignment = 8;

/// Memory for one engine's components, packed by size apart from their objects, so that an update pass
/// walks behaviours that sit next to each other instead of one per object scattered through the heap.
/// Freed slots are reused by later components of the same size. The pool lives until both its engine and
/// the last component memory are gone (a weak handle may keep a component's memory past its engine).
/// Single-threaded, as the engine is.
class ComponentPool {
public:
    /// A pool held by its creator; drop that hold with Release.
    static ComponentPool* Create() { return new ComponentPool(); }
    void Release() { Drop(); }

    void* Allocate(std::size_t bytes);
    void Free(void* memory, std::size_t bytes);

private:
    ComponentPool() = default;
    ~ComponentPool();
    void Drop() {
        if (--holds_ == 0) delete this;
    }

    static constexpr std::size_t kGrain = kPoolAlignment;  // size classes step by this many bytes
    static constexpr std::size_t kLargest = 1024;      // larger components come from the heap
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    struct FreeSlot {
        FreeSlot* next;
    };
    struct SizeClass {
        FreeSlot* free = nullptr;
        std::byte* cursor = nullptr;
        std::byte* end = nullptr;
    };
    SizeClass classes_[kLargest / kGrain];
    std::vector<std::byte*> slabs_;
    std::size_t holds_ = 1;  // the creator's, plus one per live allocation
};

/// Allocator handing out pool memory, for std::allocate_shared (the shared block lands in the pool too).
template <class T>
struct PoolAllocator {
    using value_type = T;
    explicit PoolAllocator(ComponentPool* p) : pool(p) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}
    T* allocate(std::size_t n) {
        if constexpr (alignof(T) > kPoolAlignment)
            return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
        else
            return static_cast<T*>(pool->Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if constexpr (alignof(T) > kPoolAlignment)
            ::operator delete(p, std::align_val_t{alignof(T)});
        else
            pool->Free(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const PoolAllocator<U>& other) const {
        return pool == other.pool;
    }
    ComponentPool* pool;
};

}  // namespace platform
