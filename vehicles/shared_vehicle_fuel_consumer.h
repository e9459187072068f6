#pragma once

#include <string>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "vehicles/fuel_burn.h"

namespace platform {
class Rigidbody;  // platform/physics.h
}

namespace courier {

class SharedFuelManager;

/// On each fuelled vehicle: every frame its object is active it works out what the vehicle burned (idle,
/// distance grown more than linearly with speed, a penalty for hard speed changes, scaled by an
/// efficiency curve and two multipliers) and draws it from the shared tank. It never stops the vehicle:
/// `canMove` and the out-of-fuel event are for the tank and for scene bindings.
class SharedVehicleFuelConsumer : public platform::Behaviour {
public:
    bool isActive = true;
    /// The save id; when the scene leaves it empty it becomes the object's name and a number unique to
    /// this run, so its saved values are found again only within the run.
    std::string vehicleID;
    FuelBurnTuning tuning;
    float& idleConsumption = tuning.idleConsumption;
    float& baseMovementConsumption = tuning.baseMovementConsumption;
    float& speedMultiplier = tuning.speedMultiplier;
    float& accelerationPenalty = tuning.accelerationPenalty;
    SpeedCurve efficiencyCurve;
    float terrainModifier = 1;
    float vehicleEfficiency = 1;
    platform::Event<> OnVehicleOutOfFuel;
    platform::Event<> OnVehicleLowFuel;
    platform::Event<> OnVehicleRefueled;
    bool showDebugInfo = false;

    platform::Ref<platform::Rigidbody> vehicleRigidbody;
    platform::Vec3 lastPosition;
    float lastSpeed = 0;
    float currentConsumptionRate = 0;
    float totalFuelConsumed = 0;
    bool canMove = true;
    platform::Ref<SharedFuelManager> fuelManager;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- queries ----
    bool IsActive() const { return isActive && canMove; }
    float CurrentConsumptionRate() const { return currentConsumptionRate; }
    float TotalFuelConsumed() const { return totalFuelConsumed; }
    bool CanMove() const { return canMove; }
    const std::string& VehicleID() const;
    const std::string& GetSaveKey() const { return VehicleID(); }
    float SharedCurrentFuel() const;
    float SharedMaxFuel() const;
    float SharedFuelPercentage() const;
    bool SharedHasFuel() const;
    /// The rigid body's speed, 0 without one.
    float CurrentSpeed() const;

    // ---- operations ----
    void SetActive(bool active);
    void DisableVehicle();
    void EnableVehicle();
    void SetTerrainModifier(float modifier);
    void SetVehicleEfficiency(float efficiency);
    void ResetFuelCounter() { totalFuelConsumed = 0; }
    void LoadSavedData(float savedTotalConsumed, bool savedIsActive);
    void OnSharedFuelEmpty();
    void OnSharedFuelLow() { OnVehicleLowFuel.Invoke(); }

private:
    void Burn();
    bool registered_ = false;
};

}  // namespace courier
