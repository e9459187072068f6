#pragma once

#include "platform/event.h"

namespace platform {

/// How close the device is to running out of memory, as the operating system reports it.
enum class MemoryUsage { Low, Medium, High, Critical };

/// The current engine's memory-pressure notification and the two clean-ups a game may ask for when it
/// comes. The desktop has no pressure of its own: a port, a tool or a test raises it with `Report`. The
/// clean-ups free nothing here (no asset cache, no collector) and are counted, so the calls can be read.
struct MemoryPressure {
    /// Raised with each reported level, listeners in subscription order.
    static Event<MemoryUsage>& usageChanged();
    static void Report(MemoryUsage level) { usageChanged().Invoke(level); }
    /// Releases the assets nothing references any more.
    static void UnloadUnusedAssets();
    /// A full collection of the managed heap.
    static void CollectGarbage();
    static int unloadCount();
    static int collectCount();
};

}  // namespace platform
