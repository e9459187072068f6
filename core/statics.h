#pragma once

namespace courier {

/// Every static field of core/ back to the value it starts with (scene singletons null, static events
/// without listeners, flags and counters at their defaults). Test fixtures call it before and after
/// each test; a new static in this layer joins it (a test checks the headers for one it misses).
void ResetCoreStatics();

}  // namespace courier
