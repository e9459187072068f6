/*
 * Drains one vehicle's tank every frame by time, distance, speed and terrain, and announces level
 * changes, a low tank and an empty one. The class's fuel fields are references into the tank, so
 * both names see the same numbers. Awake finds the body first, because OnEnable already reads its
 * speed.
 */
#include "vehicles/vehicle_fuel_consumption.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace courier {

void VehicleFuelConsumption::Awake() {
    vehicleRigidbody = GetComponent<platform::Rigidbody>();
    if (!vehicleRigidbody) platform::Debug::LogWarning("VehicleFuelConsumption: No Rigidbody found on " + name());
    lastPosition = transform().position();
}

void VehicleFuelConsumption::OnEnable() {
    // Put somewhere else while it was off is not a distance driven.
    lastPosition = transform().position();
    lastSpeed = CurrentSpeed();
}

void VehicleFuelConsumption::Start() {
    tank.ClampAndAnnounce();
}

float VehicleFuelConsumption::CurrentSpeed() const {
    return vehicleRigidbody ? vehicleRigidbody->velocity.Magnitude() : 0.0f;
}

void VehicleFuelConsumption::Update() {
    if (infiniteFuel) return;
    const platform::Vec3 position = transform().position();
    const float speed = CurrentSpeed();
    if (currentFuel > 0.0f) {
        // lastPosition and lastSpeed still hold the previous frame's values here, so they must be
        // updated after this call.
        const float amount = FuelBurned(tuning, efficiencyCurve, terrainModifier, platform::Time::deltaTime(),
                                        platform::Vec3::Distance(lastPosition, position), speed, lastSpeed);
        currentFuel = std::max(0.0f, currentFuel - amount);
        OnFuelChanged.Invoke(currentFuel, maxFuel);
    }
    // Followed on dry frames too, so a refill is not charged for the way driven empty.
    lastPosition = position;
    lastSpeed = speed;

    // The flag limits the event to once per dry spell; any fuel at all re-arms it below.
    if (currentFuel <= 0.0f && !hasTriggeredEmptyFuel) {
        hasTriggeredEmptyFuel = true;
        OnFuelEmpty.Invoke();
    }
    // A tank that runs dry in one frame raises only the empty event.
    if (currentFuel > 0.0f && FuelPercentage() <= 0.25f && !hasTriggeredLowFuel) {
        hasTriggeredLowFuel = true;
        OnFuelLow.Invoke();
    }
    if (currentFuel > 0.0f) hasTriggeredEmptyFuel = false;
    // With a capacity of 100, the warning comes at 25, stays silent at 24, and can come again only
    // after the level has risen above 25.
    if (currentFuel > maxFuel * 0.25f) hasTriggeredLowFuel = false;

    if (showDebugInfo && vehicleRigidbody)
        platform::Debug::Log(platform::Format("Fuel: {0:F1}/{1:F1} ({2:P1}) | ", currentFuel, maxFuel, FuelPercentage()) +
                             platform::Format("Speed: {0:F1} | ", speed) +
                             platform::Format("Terrain: {0:F2}x", terrainModifier));
}

float VehicleFuelConsumption::AddFuel(float amount) {
    // Written as a negation so that NaN is turned away along with zero and negative amounts; no
    // event is raised then.
    if (!(amount > 0.0f)) return 0.0f;
    const float old = currentFuel;
    currentFuel = std::min(maxFuel, currentFuel + amount);
    OnFuelChanged.Invoke(currentFuel, maxFuel);
    // Adding 10 to 95 of 100 returns 5.
    return currentFuel - old;
}

void VehicleFuelConsumption::SetFuel(float amount) {
    // maxFuel must not be negative, as std::clamp requires ordered bounds.
    currentFuel = std::clamp(amount, 0.0f, maxFuel);
    OnFuelChanged.Invoke(currentFuel, maxFuel);
}

void VehicleFuelConsumption::SetInfiniteFuel(bool infinite) {
    infiniteFuel = infinite;
    // Switching it off again leaves the tank at its current level.
    if (infinite) SetFuel(maxFuel);
}

void VehicleFuelConsumption::SetTerrainModifier(float modifier) {
    // With the arguments in this order, NaN also ends up as 0.1.
    terrainModifier = std::max(0.1f, modifier);
}

}  // namespace courier
