/*
 * Decides whether enough memory is free for ads, using one process-wide State behind static
 * methods. Initialize makes the semaphore and a host object whose WarmUp routine sets
 * `engineReady`; from then on Check asks the platform, and otherwise falls back to TotalRule.
 * Pausing releases the platform objects, and resuming acquires them again after a delay. Async
 * checks queue on the semaphore, while the synchronous one goes straight to Check, so the platform
 * mutex is what keeps their device calls apart.
 */
#include "services/ad_memory_manager.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <semaphore>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace courier {

namespace {

constexpr std::int64_t kMB = 1048576;

// The flags are atomic because several are read without a lock. `platform` guards `device` and its
// acquire and release calls. Where both mutexes are needed, `life` is taken first, as in Dispose
// and Reset; taking them the other way round could deadlock.
struct State {
    std::mutex life;      // initialise, dispose
    std::mutex platform;  // the device's platform objects
    std::unique_ptr<std::binary_semaphore> semaphore;
    std::atomic<bool> disposed{false};
    std::atomic<bool> initialized{false};
    std::atomic<bool> objectsReady{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> engineReady{false};
    std::shared_ptr<platform::sdk::DeviceMemory> device = std::make_shared<platform::sdk::SystemDeviceMemory>();
    platform::Ref<AdMemoryManagerHelper> host;
};

State& S() {
    static State state;
    return state;
}

// Returns a copy of the shared pointer, so the device stays alive for the caller even if
// SetDeviceMemory replaces it once the lock is released.
std::shared_ptr<platform::sdk::DeviceMemory> Device() {
    std::lock_guard lock(S().platform);
    return S().device;
}

bool TotalRule() {
    // Device takes the platform lock, so this must not run with that lock held: std::mutex is not
    // recursive. The limit is 2147483648 bytes, one more than a 32-bit int can hold, hence the
    // 64-bit constants.
    return Device()->TotalBytes() >= AdMemoryManager::HIGH_END_DEVICE_MEMORY_MB * kMB;
}

/// Under the platform lock.
bool AcquireLocked(State& s) {
    if (s.objectsReady) return true;
    std::string error;
    if (!s.device->Acquire(error)) {
        platform::Log::Error("AdMemoryManager: cannot reach the platform's memory information: " + error);
        return false;
    }
    s.objectsReady = true;
    return true;
}

void ReleaseLocked(State& s) {
    if (!s.objectsReady) return;
    s.device->Release();
    s.objectsReady = false;
}

/// The available bytes, or -1 when the platform cannot say (logged; the objects are dropped after a
/// failed call).
std::int64_t AvailableBytes() {
    State& s = S();
    std::lock_guard lock(s.platform);
    if (!AcquireLocked(s)) return -1;
    try {
        return s.device->AvailableBytes();
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Android memory API call failed: ") + e.what());
        // Clearing `objectsReady` makes the next check acquire afresh instead of reusing objects
        // whose call just failed.
        ReleaseLocked(s);
        return -1;
    }
}

bool Check() {
    State& s = S();
    if (s.disposed) {
        platform::Log::Warning("AdMemoryManager is disposed");
        return false;
    }
    if (!s.engineReady || s.paused) return TotalRule();
    const std::int64_t bytes = AvailableBytes();
    if (bytes < 0) return TotalRule();
    // The limit itself passes: 314572800 bytes is enough, one byte less is not.
    return bytes >= AdMemoryManager::MINIMUM_MEMORY_MB * kMB;
}

template <class T>
std::future<T> Ready(T value) {
    std::promise<T> p;
    p.set_value(value);
    return p.get_future();
}

/// Runs `work` once the one-slot semaphore is free; `fallback` when there is none.
template <class T, class Work>
std::future<T> UnderSemaphore(Work work, T fallback, bool warn) {
    State& s = S();
    std::binary_semaphore* semaphore = nullptr;
    {
        // Only the pointer is fetched under `life`. The wait happens on the async thread without
        // it, so a slow check does not hold up Initialize or Dispose.
        std::lock_guard lock(s.life);
        if (!s.disposed) semaphore = s.semaphore.get();
    }
    if (!semaphore) {
        if (warn) platform::Log::Warning("AdMemoryManager not initialized or disposed! Call Initialize() first.");
        return Ready(fallback);
    }
    // The semaphore lives until Reset, which tests call only once every check has been waited for.
    return std::async(std::launch::async, [semaphore, work] {
        semaphore->acquire();
        // Frees the slot on return and on an exception alike; without that, one throwing check
        // would leave later ones waiting forever.
        struct Release {
            std::binary_semaphore* s;
            ~Release() { s->release(); }
        } release{semaphore};
        return work();
    });
}

}  // namespace

platform::Routine AdMemoryManagerHelper::WarmUp() {
    co_await platform::NextFrame{};
    co_await platform::NextFrame{};
    co_await platform::WaitForSeconds{0.1f};
    State& s = S();
    // Set even if the acquire below fails, since AvailableBytes tries again by itself. The lock is
    // taken after the last wait, so it is not held while the routine is suspended.
    s.engineReady = true;
    std::lock_guard lock(s.platform);
    if (!s.disposed && !AcquireLocked(s))
        platform::Log::Warning("AdMemoryManager: platform memory objects not ready; retried at the next check");
}

platform::Routine AdMemoryManagerHelper::ReacquireAfterResume() {
    co_await platform::WaitForSeconds{0.5f};
    State& s = S();
    // The app may have paused again or been disposed during the wait, and acquiring then would
    // undo that release.
    if (s.disposed || s.paused) co_return;
    std::lock_guard lock(s.platform);
    AcquireLocked(s);
}

void AdMemoryManager::Initialize() {
    State& s = S();
    std::lock_guard lock(s.life);
    if (s.disposed) {
        platform::Log::Warning("AdMemoryManager is disposed, cannot initialize");
        return;
    }
    if (s.initialized) return;
    s.semaphore = std::make_unique<std::binary_semaphore>(1);
    s.initialized = true;
    // Without an engine only the semaphore is made; `engineReady` stays false, so Check keeps to
    // the total-memory rule.
    if (!platform::Engine::exists()) return;
    if (!s.host) {
        platform::GameObject* host = platform::Engine::current().CreateObject(kHostName);
        platform::DontDestroyOnLoad(host);
        s.host = host->AddComponent<AdMemoryManagerHelper>();
    }
    s.host->StartCoroutine(s.host->WarmUp());
}

bool AdMemoryManager::CheckAvailableMemory() {
    return Check();
}

std::future<bool> AdMemoryManager::CheckAvailableMemoryAsync() {
    State& s = S();
    if (s.disposed) {
        platform::Log::Warning("AdMemoryManager is disposed");
        return Ready(false);
    }
    // Answered at once, without starting a thread or waiting for the semaphore.
    if (s.paused) return Ready(TotalRule());
    return UnderSemaphore<bool>([] { return Check(); }, false, true);
}

std::future<std::int64_t> AdMemoryManager::GetAvailableMemoryMB() {
    return UnderSemaphore<std::int64_t>(
        [] {
            const std::int64_t bytes = S().disposed ? -1 : AvailableBytes();
            // Whole megabytes, rounded down: 314572799 bytes gives 299.
            return bytes < 0 ? FALLBACK_AVAILABLE_MEMORY_MB : bytes / kMB;
        },
        FALLBACK_AVAILABLE_MEMORY_MB, false);
}

bool AdMemoryManager::IsHighEndDevice() {
    return TotalRule();
}

void AdMemoryManager::OnApplicationPause(bool paused) {
    State& s = S();
    if (paused) {
        // Set before the release, so a check starting in between uses the total-memory rule
        // instead of acquiring the objects again.
        s.paused = true;
        std::lock_guard lock(s.platform);
        ReleaseLocked(s);
        return;
    }
    s.paused = false;
    if (s.host && !s.disposed) s.host->StartCoroutine(s.host->ReacquireAfterResume());
}

void AdMemoryManager::Cleanup() {
    State& s = S();
    std::lock_guard lock(s.platform);
    ReleaseLocked(s);
}

void AdMemoryManager::Dispose() {
    State& s = S();
    std::lock_guard lock(s.life);
    if (s.disposed) return;
    s.disposed = true;
    {
        std::lock_guard platformLock(s.platform);
        ReleaseLocked(s);
    }
    // A check waiting for the semaphore still holds it; it is dropped with the state at Reset.
}

void AdMemoryManager::SetDeviceMemory(std::shared_ptr<platform::sdk::DeviceMemory> device) {
    State& s = S();
    std::lock_guard lock(s.platform);
    // The old device is released before the swap, so each acquire is matched on the same object.
    // Passing null brings back the system's device.
    if (s.objectsReady) s.device->Release();
    s.objectsReady = false;
    s.device = device ? std::move(device) : std::make_shared<platform::sdk::SystemDeviceMemory>();
}

bool AdMemoryManager::isInitialized() {
    return S().initialized;
}
bool AdMemoryManager::engineReady() {
    return S().engineReady;
}
bool AdMemoryManager::isDisposed() {
    return S().disposed;
}

void AdMemoryManager::Reset() {
    State& s = S();
    std::lock_guard lock(s.life);
    std::lock_guard platformLock(s.platform);
    if (s.objectsReady) s.device->Release();
    s.objectsReady = false;
    s.semaphore.reset();
    s.disposed = false;
    s.initialized = false;
    s.paused = false;
    s.engineReady = false;
    s.device = std::make_shared<platform::sdk::SystemDeviceMemory>();
    s.host = nullptr;
}

}  // namespace courier
