#pragma once

namespace courier {

/// Every static field of vehicles/ back to the value it starts with (scene singletons null, static events
/// without listeners, flags and counters at their defaults), and those of core/ below it. Test fixtures call
/// it before and after each test; a new static in this layer joins it (a test checks the headers for one it
/// misses).
void ResetVehiclesStatics();

}  // namespace courier
