#pragma once

#include <cstdint>
#include <future>
#include <memory>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/sdk/device_memory.h"

namespace courier {

/// Answers whether the device has enough free memory for ads: the available memory from the platform,
/// or, while that cannot be asked (before the engine's first frames, while paused, after a failed call),
/// a rule on the device's total memory. Nothing in the game asks it yet; its host object is made on first
/// use. The checks may be called from any thread.
class AdMemoryManager {
public:
    static constexpr std::int64_t MINIMUM_MEMORY_MB = 300;
    static constexpr std::int64_t HIGH_END_DEVICE_MEMORY_MB = 2048;
    static constexpr std::int64_t FALLBACK_AVAILABLE_MEMORY_MB = 512;
    static constexpr const char* kHostName = "AdMemoryManager_Helper";

    /// Makes the semaphore and, with an engine running, the host object, whose routine waits two frames and
    /// 0.1 s of game time before the platform is asked. Refused after Dispose, skipped when done already.
    static void Initialize();
    /// Available memory ≥ 300 MB; the total-memory rule before the engine is ready, while paused, and when
    /// the platform call fails. False after Dispose.
    static bool CheckAvailableMemory();
    /// The same answer, worked out after waiting for the one check that may run at a time.
    static std::future<bool> CheckAvailableMemoryAsync();
    /// Available memory in MB; 512 when disposed, not initialised or on an error.
    static std::future<std::int64_t> GetAvailableMemoryMB();
    /// Total device memory ≥ 2048 MB.
    static bool IsHighEndDevice();
    /// The app paused (platform objects dropped) or resumed (acquired again 0.5 s of game time later).
    static void OnApplicationPause(bool paused);
    /// Drops the platform objects; the next check acquires them again.
    static void Cleanup();
    /// Once only: no check is answered from the platform again.
    static void Dispose();

    /// Where the memory figures come from (the system's by default); tests script a device.
    static void SetDeviceMemory(std::shared_ptr<platform::sdk::DeviceMemory> device);
    static bool isInitialized();
    static bool engineReady();
    static bool isDisposed();
    /// Back to the state before first use, with the system's memory; for tests.
    static void Reset();
};

/// The host of the memory check's routines; forwards the app's pause and resume.
class AdMemoryManagerHelper : public platform::Behaviour {
public:
    void OnApplicationPause(bool paused) override { AdMemoryManager::OnApplicationPause(paused); }
    platform::Routine WarmUp();
    platform::Routine ReacquireAfterResume();
};

}  // namespace courier
