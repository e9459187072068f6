#pragma once

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "vehicles/capped_meter.h"
#include "vehicles/fuel_burn.h"

namespace platform {
class Rigidbody;  // platform/physics.h
}

namespace courier {

/// (current fuel, maximum fuel).
using FuelEvent = platform::Event<float, float>;

/// A vehicle with a small tank of its own, burning by the same rule as the shared consumers (without the
/// vehicle-efficiency factor). Nothing in the game refers to it; it works where a scene attaches it.
class VehicleFuelConsumption : public platform::Behaviour {
public:
    CappedMeter tank{100.0f};
    float& maxFuel = tank.max;
    float& currentFuel = tank.current;
    bool& infiniteFuel = tank.infinite;
    FuelBurnTuning tuning;
    float& idleConsumption = tuning.idleConsumption;
    float& baseMovementConsumption = tuning.baseMovementConsumption;
    float& speedMultiplier = tuning.speedMultiplier;
    float& accelerationPenalty = tuning.accelerationPenalty;
    SpeedCurve efficiencyCurve;
    float terrainModifier = 1;
    /// (current, max) when it starts and on every frame that burns, changed or not.
    FuelEvent& OnFuelChanged = tank.changed;
    platform::Event<> OnFuelEmpty;
    platform::Event<> OnFuelLow;
    bool showDebugInfo = false;

    platform::Ref<platform::Rigidbody> vehicleRigidbody;
    platform::Vec3 lastPosition;
    float lastSpeed = 0;
    bool hasTriggeredLowFuel = false;
    bool hasTriggeredEmptyFuel = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    float CurrentFuel() const { return currentFuel; }
    float MaxFuel() const { return maxFuel; }
    float FuelPercentage() const { return tank.Fraction(); }
    bool IsEmpty() const { return currentFuel <= 0.0f; }
    bool IsLow() const { return FuelPercentage() <= 0.25f; }
    bool HasFuel() const { return currentFuel > 0.0f || infiniteFuel; }
    float CurrentSpeed() const;

    /// Adds up to capacity and returns the amount added; announces the level even when nothing fitted.
    float AddFuel(float amount);
    /// Clamps to 0..max and always announces the level.
    void SetFuel(float amount);
    void FillTank() { SetFuel(maxFuel); }
    void SetInfiniteFuel(bool infinite);
    void SetTerrainModifier(float modifier);
};

}  // namespace courier
