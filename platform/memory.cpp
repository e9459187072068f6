/*
 * Keeps the usage event and two clean-up counters in one state object held by the current engine,
 * so each call reads or changes the counts of whichever engine is current at that moment.
 */
#include "platform/memory.h"

#include "platform/engine.h"
#include "platform/engine_internal.h"

namespace platform {
namespace {

struct MemoryState {
    Event<MemoryUsage> usageChanged;
    int unloads = 0;
    int collects = 0;
};

MemoryState& State() {
    return EngineInternals::Part<MemoryState>(Engine::current());
}

}  // namespace

Event<MemoryUsage>& MemoryPressure::usageChanged() {
    return State().usageChanged;
}
void MemoryPressure::UnloadUnusedAssets() {
    ++State().unloads;
}
void MemoryPressure::CollectGarbage() {
    ++State().collects;
}
int MemoryPressure::unloadCount() {
    return State().unloads;
}
int MemoryPressure::collectCount() {
    return State().collects;
}

}  // namespace platform
