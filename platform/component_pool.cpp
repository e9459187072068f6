/*
 * Serves component memory from per-size free lists first, then from slabs, and sends sizes above
 * kLargest to the heap. Slabs go back only when the pool dies, which happens when the last hold is
 * dropped.
 */
#include "platform/component_pool.h"

#include <cstdlib>

namespace platform {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
}

ComponentPool::~ComponentPool() {
    for (std::byte* slab : slabs_) ::operator delete(slab, std::align_val_t{kAlign});
}

void* ComponentPool::Allocate(std::size_t bytes) {
    ++holds_;
    // 20 bytes round up to 24, which is class index 2.
    std::size_t rounded = (bytes + kGrain - 1) / kGrain * kGrain;
    if (rounded == 0 || rounded > kLargest) return ::operator new(bytes, std::align_val_t{kAlign});
    SizeClass& c = classes_[rounded / kGrain - 1];
    if (c.free) {
        FreeSlot* slot = c.free;
        c.free = slot->next;
        return slot;
    }
    // A new class has null pointers, so its first request gets a slab.
    if (static_cast<std::size_t>(c.end - c.cursor) < rounded) {
        auto* slab = static_cast<std::byte*>(::operator new(kSlabBytes, std::align_val_t{kAlign}));
        slabs_.push_back(slab);
        c.cursor = slab;
        c.end = slab + kSlabBytes;
    }
    void* memory = c.cursor;
    c.cursor += rounded;
    return memory;
}

void ComponentPool::Free(void* memory, std::size_t bytes) {
    std::size_t rounded = (bytes + kGrain - 1) / kGrain * kGrain;
    if (rounded == 0 || rounded > kLargest) {
        ::operator delete(memory, std::align_val_t{kAlign});
    } else {
        SizeClass& c = classes_[rounded / kGrain - 1];
        // The link lives inside the freed slot itself.
        c.free = new (memory) FreeSlot{c.free};
    }
    // Must come last: it may delete the pool.
    Drop();
}

}  // namespace platform
