#pragma once

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "vehicles/capped_meter.h"

namespace courier {

class SharedVehicleFuelConsumer;

/// (current fuel, maximum fuel).
using SharedFuelEvent = platform::Event<float, float>;

/// One fuelled vehicle as the fuel bar lists it.
struct VehicleFuelInfo {
    std::string vehicleName;
    bool isActive = false;  // the consumer's own switch and its fuel flag both on
    float currentConsumptionRate = 0;
    float totalConsumed = 0;
};

/// What the saved tank says about itself.
struct FuelSaveStats {
    bool hasSavedData = false;
    int totalSessions = 0;
    std::string lastSaveTime;
    bool autoSaveEnabled = false;
    bool dataChanged = false;
};

/// The one fuel tank every fuelled vehicle draws from. It survives scene loads, saves itself under keys
/// beginning with "SharedFuel_", and raises its empty and low events once each until the level leaves
/// their zone again. It never stops a vehicle: at empty it clears each consumer's move flag and raises
/// the consumers' out-of-fuel events, and scene bindings decide the rest.
class SharedFuelManager : public platform::Behaviour {
public:
    /// The live tank; only a tank sets it.
    static inline platform::Ref<SharedFuelManager> Instance;

    CappedMeter tank{500.0f};
    float& maxFuel = tank.max;
    float& currentFuel = tank.current;
    bool& infiniteFuel = tank.infinite;
    bool& dataChanged = tank.dataChanged;
    /// (current, max) at start and after a change.
    SharedFuelEvent& OnFuelChanged = tank.changed;
    platform::Event<> OnFuelEmpty;
    platform::Event<> OnFuelLow;

    bool equalDistribution = true;  // divide each draw among the consumers running now
    float lowFuelThreshold = 0.25f;  // fraction of maxFuel
    bool enableAutoSave = true;
    float autoSaveInterval = 5;  // seconds of game time
    std::string saveKeyPrefix = "SharedFuel_";
    bool showDebugInfo = false;
    bool showRegisteredVehicles = false;

    std::vector<platform::Ref<SharedVehicleFuelConsumer>> registeredVehicles;
    bool hasTriggeredLowFuel = false;
    bool hasTriggeredEmptyFuel = false;
    float lastSaveTime = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

    // ---- queries ----
    float CurrentFuel() const { return currentFuel; }
    float MaxFuel() const { return maxFuel; }
    float FuelPercentage() const { return tank.Fraction(); }
    bool IsEmpty() const { return currentFuel <= 0.0f; }
    bool IsLow() const { return FuelPercentage() <= lowFuelThreshold; }
    bool HasFuel() const { return currentFuel > 0.0f || infiniteFuel; }
    /// Consumers that are running now: their vehicle object active, the component enabled, and their own
    /// switch and fuel flag on. A parked vehicle (another one selected) does not count, so the running
    /// vehicle's draw is not divided by vehicles that burn nothing.
    int ActiveVehicleCount() const;
    bool AutoSaveEnabled() const { return enableAutoSave; }
    const std::string& SaveKeyPrefix() const { return saveKeyPrefix; }

    // ---- the registry ----
    /// Appends `vehicle` unless it is null or already listed.
    void RegisterVehicle(SharedVehicleFuelConsumer* vehicle);
    void UnregisterVehicle(SharedVehicleFuelConsumer* vehicle);

    // ---- the level ----
    /// Draws `amount` (shared out among the running consumers when equal distribution is on); true while
    /// fuel is left. Nothing to draw, or infinite fuel, is true without drawing; an empty tank is false.
    bool ConsumeFuel(float amount, SharedVehicleFuelConsumer* requestingVehicle);
    /// Adds up to capacity; returns the amount added (0 for zero or less).
    float AddFuel(float amount);
    void SetFuel(float amount) { tank.Set(amount); }
    void FillTank() { SetFuel(maxFuel); }
    /// Switching on fills the tank.
    void SetInfiniteFuel(bool infinite) { tank.SetInfinite(infinite); }
    /// One entry per registered consumer that still exists, in registry order.
    std::vector<VehicleFuelInfo> GetVehicleFuelInfo() const;

    // ---- saving ----
    void SaveFuelData();
    void ForceSave() { SaveFuelData(); }
    /// Saves when autosave is on and something changed since the last save: the rule of the saves at
    /// pause, focus loss and destruction.
    void SaveIfChanged();
    void LoadFuelData();
    /// Hands every registered consumer its saved total and switch, one frame from now, so the consumers
    /// that start with the tank have registered by then.
    void LoadVehicleData();
    bool HasSavedData() const;
    /// Deletes the saved keys; the values in memory stay.
    void ClearSavedData();
    void SetAutoSave(bool enabled);
    FuelSaveStats GetSaveStats() const;

    /// The moment of a save as the save keeps it, from the engine's calendar clock: the decimal text of
    /// the UTC instant in 100 ns ticks since year 1 with the top bit set, the mark of a local time (so the
    /// text is negative).
    static std::string SaveStamp();

private:
    std::string Key(std::string_view name) const { return saveKeyPrefix + std::string(name); }
    std::string VehicleKey(const SharedVehicleFuelConsumer& vehicle, std::string_view name) const;
    void CheckEvents();
    platform::Routine DelayedVehicleLoad();
    void DebugLog(const std::string& line) const;
};

}  // namespace courier
