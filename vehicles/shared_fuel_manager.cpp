/*
 * Keeps one fuel level that registered vehicles draw down through ConsumeFuel, and carries it
 * between runs in PlayerPrefs. Awake settles which tank is live, then Start loads the saved level
 * and announces it. From then on Update polls the level for the empty and low events and asks
 * whether a periodic save is due. Draws and refills go through the tank meter, whose dataChanged
 * flag drives the automatic saves and is cleared by SaveFuelData. Per-vehicle totals and switches
 * are saved and restored by walking the registry, so a vehicle has to be registered for its values
 * to be handled.
 */
#include "vehicles/shared_fuel_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"

namespace courier {

using platform::PlayerPrefs;

void SharedFuelManager::Awake() {
    // A tank whose destruction is already under way is no longer the live one: the new tank takes over
    // rather than leave the game without any once the old one goes at the end of the frame.
    if (Instance && Instance.get() != this && !Instance->gameObject()->destroyRequested()) {
        engine().Destroy(gameObject());
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(gameObject());
}

void SharedFuelManager::OnDestroy() {
    SaveIfChanged();
    // A replacement tank may have claimed Instance in its Awake while this one was waiting to go,
    // so only its own claim is cleared.
    if (Instance.get() == this) Instance = nullptr;
}

void SharedFuelManager::Start() {
    // Destroy takes effect later, so Start can still run on a rejected tank; returning here keeps
    // it from loading the save or counting a session.
    if (Instance.get() != this) return;  // a second tank on its way out
    LoadFuelData();
    // Must follow the load, so that listeners hear the restored level and not the default one.
    tank.ClampAndAnnounce();
    const int sessions = PlayerPrefs::GetInt(Key("TotalSessions"), 0) + 1;
    PlayerPrefs::SetInt(Key("TotalSessions"), sessions);
    DebugLog(platform::Format("Shared Fuel System loaded. Session #{0}, Fuel: {1:F1}/{2:F1}", sessions,
                              currentFuel, maxFuel));
}

void SharedFuelManager::Update() {
    if (Instance.get() != this) return;
    CheckEvents();
    if (PeriodicSaveDue(enableAutoSave, dataChanged, platform::Time::time(), lastSaveTime, autoSaveInterval))
        SaveFuelData();
}

// Polls the level once a frame, so several draws in one frame raise an event at most once. The
// flags are set before the listeners run and re-armed at the end from the level as it then stands,
// so a listener that refills the tank re-arms them in the same pass.
void SharedFuelManager::CheckEvents() {
    if (currentFuel <= 0.0f && !hasTriggeredEmptyFuel) {
        hasTriggeredEmptyFuel = true;
        OnFuelEmpty.Invoke();
        for (auto vehicle : registeredVehicles) {  // a copy: a listener may unregister one
            if (!vehicle) continue;
            vehicle->canMove = false;
            vehicle->OnVehicleOutOfFuel.Invoke();
        }
    }
    // An empty tank is excluded: a drop from 130 straight to 0 raises only the empty event. A
    // later refill to 100 of 500 then raises the low one, since 0.2 is under the default 0.25.
    if (FuelPercentage() <= lowFuelThreshold && currentFuel > 0.0f && !hasTriggeredLowFuel) {
        hasTriggeredLowFuel = true;
        OnFuelLow.Invoke();
        for (auto vehicle : registeredVehicles)
            if (vehicle) vehicle->OnVehicleLowFuel.Invoke();
    }
    // With a maximum of 500 and a threshold of 0.25, the low event is re-armed above 125; at
    // exactly 125 it stays spent.
    if (currentFuel > maxFuel * lowFuelThreshold) hasTriggeredLowFuel = false;
    if (currentFuel > 0.0f) hasTriggeredEmptyFuel = false;
}

int SharedFuelManager::ActiveVehicleCount() const {
    int count = 0;
    for (const auto& vehicle : registeredVehicles)
        if (vehicle && vehicle->isActiveAndEnabled() && vehicle->IsActive()) ++count;
    return count;
}

void SharedFuelManager::RegisterVehicle(SharedVehicleFuelConsumer* vehicle) {
    if (!vehicle) return;
    for (const auto& listed : registeredVehicles)
        if (listed.get() == vehicle) return;
    registeredVehicles.emplace_back(vehicle);
}

void SharedFuelManager::UnregisterVehicle(SharedVehicleFuelConsumer* vehicle) {
    const auto before = registeredVehicles.size();
    std::erase_if(registeredVehicles, [&](const auto& listed) { return listed.get() == vehicle; });
    // Also drops entries whose vehicle no longer exists, so a call with null simply prunes the
    // list.
    std::erase_if(registeredVehicles, [](const auto& listed) { return !listed; });
    if (before != registeredVehicles.size() && vehicle)
        DebugLog(platform::Format("Unregistered vehicle: {0}. Total vehicles: {1}", vehicle->name(),
                                  static_cast<int>(registeredVehicles.size())));
}

bool SharedFuelManager::ConsumeFuel(float amount, SharedVehicleFuelConsumer* requestingVehicle) {
    // Written as a negated comparison so that NaN, too, counts as nothing to draw and never
    // reaches the level.
    if (!(amount > 0.0f) || infiniteFuel) return true;
    if (currentFuel <= 0.0f) return false;
    if (equalDistribution) {
        const int running = ActiveVehicleCount();
        // With three vehicles running, a request of 0.9 draws 0.3. A count of 0 or 1 leaves the
        // amount whole, which also avoids dividing by zero.
        if (running >= 2) amount /= static_cast<float>(running);
    }
    tank.Drain(amount);
    if (requestingVehicle)
        DebugLog(platform::Format("{0} consumed {1:F3} fuel. Remaining: {2:F1}", requestingVehicle->name(), amount,
                                  currentFuel));
    // Tells whether fuel is left after the draw, so the draw that takes the last of it returns
    // false although it was made.
    return currentFuel > 0.0f;
}

float SharedFuelManager::AddFuel(float amount) {
    const float added = tank.Add(amount);
    if (amount > 0.0f)
        DebugLog(platform::Format("Added {0:F1} fuel. Total: {1:F1}/{2:F1}", added, currentFuel, maxFuel));
    return added;
}

std::vector<VehicleFuelInfo> SharedFuelManager::GetVehicleFuelInfo() const {
    std::vector<VehicleFuelInfo> info;
    for (const auto& vehicle : registeredVehicles)
        if (vehicle)
            info.push_back({vehicle->name(), vehicle->IsActive(), vehicle->currentConsumptionRate,
                            vehicle->totalFuelConsumed});
    return info;
}

// The prefix, the vehicle's id and the value's name make one key: id "Van_7" gives
// "SharedFuel_Vehicle_Van_7_TotalConsumed". Changing an id or the prefix cuts a vehicle off from
// its saved values.
std::string SharedFuelManager::VehicleKey(const SharedVehicleFuelConsumer& vehicle, std::string_view name) const {
    return saveKeyPrefix + "Vehicle_" + vehicle.VehicleID() + "_" + std::string(name);
}

void SharedFuelManager::SaveFuelData() {
    PlayerPrefs::SetFloat(Key("CurrentFuel"), currentFuel);
    PlayerPrefs::SetFloat(Key("MaxFuel"), maxFuel);
    PlayerPrefs::SetInt(Key("InfiniteFuel"), infiniteFuel ? 1 : 0);
    PlayerPrefs::SetFloat(Key("LowFuelThreshold"), lowFuelThreshold);
    PlayerPrefs::SetString(Key("LastSaveTime"), SaveStamp());
    for (const auto& vehicle : registeredVehicles) {
        if (!vehicle) continue;
        PlayerPrefs::SetFloat(VehicleKey(*vehicle, "TotalConsumed"), vehicle->totalFuelConsumed);
        // The consumer's own switch only: its fuel flag is off whenever the tank ran dry, and saving that
        // as "inactive" would leave the vehicle burning nothing in every later run.
        PlayerPrefs::SetInt(VehicleKey(*vehicle, "IsActive"), vehicle->isActive ? 1 : 0);
    }
    PlayerPrefs::Save();
    // Restarts the autosave interval, so a forced save also puts off the next periodic one.
    lastSaveTime = platform::Time::time();
    dataChanged = false;
    DebugLog(platform::Format("Fuel data saved: {0:F1}/{1:F1}", currentFuel, maxFuel));
}

void SharedFuelManager::LoadFuelData() {
    if (!HasSavedData()) {
        DebugLog("No saved fuel data found, using default values");
        return;
    }
    tank.Load(Key("CurrentFuel"), Key("MaxFuel"), "fuel");
    // Set directly and not through SetInfiniteFuel, which would fill the tank and lose the level
    // just loaded.
    infiniteFuel = PlayerPrefs::GetInt(Key("InfiniteFuel"), 0) == 1;
    const float threshold = PlayerPrefs::GetFloat(Key("LowFuelThreshold"), lowFuelThreshold);
    // NaN fails both comparisons and so is rejected along with values such as 1.5.
    if (threshold >= 0.0f && threshold <= 1.0f)
        lowFuelThreshold = threshold;
    else
        platform::Log::Error("Saved low-fuel fraction under \"" + Key("LowFuelThreshold") +
                             "\" is outside 0..1; keeping " + std::to_string(lowFuelThreshold));
    LoadVehicleData();
}

void SharedFuelManager::LoadVehicleData() {
    StartCoroutine(DelayedVehicleLoad());
}

platform::Routine SharedFuelManager::DelayedVehicleLoad() {
    co_await platform::NextFrame{};
    for (auto vehicle : registeredVehicles) {
        if (!vehicle) continue;
        const float total = PlayerPrefs::GetFloat(VehicleKey(*vehicle, "TotalConsumed"), 0.0f);
        // A vehicle without saved keys gets a total of 0 and is switched on.
        const int active = PlayerPrefs::GetInt(VehicleKey(*vehicle, "IsActive"), 1);
        if (std::isfinite(total) && total >= 0.0f) {
            vehicle->LoadSavedData(total, active == 1);
        } else {
            platform::Log::Error("Saved fuel total under \"" + VehicleKey(*vehicle, "TotalConsumed") +
                                 "\" is not an amount of fuel; keeping " + std::to_string(vehicle->totalFuelConsumed));
            // A bad total, such as -3 or NaN, does not cost the vehicle its saved switch.
            vehicle->LoadSavedData(vehicle->totalFuelConsumed, active == 1);
        }
    }
}

bool SharedFuelManager::HasSavedData() const {
    // CurrentFuel is the mark of a real save; TotalSessions cannot be, because Start writes it
    // even when nothing was loaded.
    return PlayerPrefs::HasKey(Key("CurrentFuel"));
}

void SharedFuelManager::ClearSavedData() {
    for (const char* name :
         {"CurrentFuel", "MaxFuel", "InfiniteFuel", "LowFuelThreshold", "TotalSessions", "LastSaveTime"})
        PlayerPrefs::DeleteKey(Key(name));
    for (const auto& vehicle : registeredVehicles) {
        if (!vehicle) continue;
        PlayerPrefs::DeleteKey(VehicleKey(*vehicle, "TotalConsumed"));
        PlayerPrefs::DeleteKey(VehicleKey(*vehicle, "IsActive"));
    }
    PlayerPrefs::Save();
    DebugLog("All saved fuel data cleared");
}

void SharedFuelManager::SetAutoSave(bool enabled) {
    enableAutoSave = enabled;
    // Marks the data as changed so that the next automatic save writes the present state, even if
    // nothing has moved since.
    if (enabled) dataChanged = true;
}

FuelSaveStats SharedFuelManager::GetSaveStats() const {
    return {HasSavedData(), PlayerPrefs::GetInt(Key("TotalSessions"), 0),
            PlayerPrefs::GetString(Key("LastSaveTime"), "Never"), enableAutoSave, dataChanged};
}

void SharedFuelManager::OnApplicationPause(bool paused) {
    if (paused) SaveIfChanged();
}

void SharedFuelManager::OnApplicationFocus(bool focused) {
    if (!focused) SaveIfChanged();
}

void SharedFuelManager::SaveIfChanged() {
    if (enableAutoSave && dataChanged) SaveFuelData();
}

void SharedFuelManager::DebugLog(const std::string& line) const {
    if (showDebugInfo) platform::Debug::Log(line);
}

std::string SharedFuelManager::SaveStamp() {
    // 100 ns ticks from 0001-01-01 to 1970-01-01.
    constexpr std::int64_t kEpochTicks = 621355968000000000LL;
    // The engine's calendar clock, not the machine's: a run on the fake clock stamps the same instants.
    const std::int64_t ticks = platform::Time::utcMicros() * 10 + kEpochTicks;
    // Keeps the low 62 bits for the ticks, leaves bit 62 clear and sets bit 63. At 1970-01-01 the
    // result reads -8602016068854775808, which is 621355968000000000 minus 2^63.
    const std::uint64_t stamp = (static_cast<std::uint64_t>(ticks) & ((1ULL << 62) - 1)) | (1ULL << 63);
    return std::to_string(static_cast<std::int64_t>(stamp));
}

}  // namespace courier
