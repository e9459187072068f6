#include "vehicles/shared_vehicle_fuel_consumer.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "vehicles/shared_fuel_manager.h"

namespace courier {

void SharedVehicleFuelConsumer::Awake() {
    vehicleRigidbody = GetComponent<platform::Rigidbody>();
    if (!vehicleRigidbody) platform::Debug::LogWarning("SharedVehicleFuelConsumer: No Rigidbody found on " + name());
    lastPosition = transform().position();
    if (vehicleID.empty()) vehicleID = platform::Format("{0}_{1}", name(), static_cast<long long>(sequence()));
}

void SharedVehicleFuelConsumer::OnEnable() {
    // A vehicle switched back on may have been put somewhere else while it was off (the roster sets a
    // newly chosen vehicle where the previous one stood): that jump is not a distance it drove.
    lastPosition = transform().position();
    lastSpeed = CurrentSpeed();
}

void SharedVehicleFuelConsumer::Start() {
    fuelManager = SharedFuelManager::Instance ? SharedFuelManager::Instance.get()
                                              : engine().FindObjectOfType<SharedFuelManager>();
    if (!fuelManager) {
        platform::Debug::LogError("SharedVehicleFuelConsumer: No SharedFuelManager found for " + name() + "!");
        return;
    }
    fuelManager->RegisterVehicle(this);
    registered_ = true;
}

void SharedVehicleFuelConsumer::OnDestroy() {
    if (!registered_ || !fuelManager) return;
    // The tank's own last save (at quit it goes after the vehicles) would no longer list this vehicle,
    // and its total since the last periodic save would be lost: the exit save comes now, while it is.
    fuelManager->SaveIfChanged();
    fuelManager->UnregisterVehicle(this);
}

void SharedVehicleFuelConsumer::Update() {
    if (!isActive || !fuelManager) {
        currentConsumptionRate = 0;
        // Switched off it burns nothing; switched on again it is charged from here, not for the way
        // driven meanwhile.
        lastPosition = transform().position();
        lastSpeed = CurrentSpeed();
        return;
    }
    Burn();
}

void SharedVehicleFuelConsumer::Burn() {
    const platform::Vec3 position = transform().position();
    const float speed = CurrentSpeed();
    if (!SharedHasFuel()) {
        if (canMove) {
            canMove = false;
            OnVehicleOutOfFuel.Invoke();
        }
        currentConsumptionRate = 0;
        // Follow the vehicle while the tank is dry, so the first frame after a refill is charged for its
        // own stretch and not for the whole way driven on an empty tank.
        lastPosition = position;
        lastSpeed = speed;
        return;
    }
    if (!canMove) {
        canMove = true;
        OnVehicleRefueled.Invoke();
    }
    const float dt = platform::Time::deltaTime();
    const float distance = platform::Vec3::Distance(lastPosition, position);
    const float amount = FuelBurned(tuning, efficiencyCurve, terrainModifier * vehicleEfficiency, dt, distance, speed,
                                    lastSpeed);
    // A frame of no time (the game paused) burns nothing and reads a rate of 0.
    currentConsumptionRate = dt > 0.0f ? amount / dt : 0.0f;
    if (fuelManager->ConsumeFuel(amount, this)) totalFuelConsumed += amount;
    lastPosition = position;
    lastSpeed = speed;
}

const std::string& SharedVehicleFuelConsumer::VehicleID() const {
    return vehicleID.empty() ? name() : vehicleID;
}

float SharedVehicleFuelConsumer::SharedCurrentFuel() const {
    return fuelManager ? fuelManager->currentFuel : 0.0f;
}

float SharedVehicleFuelConsumer::SharedMaxFuel() const {
    return fuelManager ? fuelManager->maxFuel : 0.0f;
}

float SharedVehicleFuelConsumer::SharedFuelPercentage() const {
    return fuelManager ? fuelManager->FuelPercentage() : 0.0f;
}

bool SharedVehicleFuelConsumer::SharedHasFuel() const {
    return fuelManager && fuelManager->HasFuel();
}

float SharedVehicleFuelConsumer::CurrentSpeed() const {
    return vehicleRigidbody ? vehicleRigidbody->velocity.Magnitude() : 0.0f;
}

void SharedVehicleFuelConsumer::SetActive(bool active) {
    isActive = active;
    if (!active) currentConsumptionRate = 0;
}

void SharedVehicleFuelConsumer::DisableVehicle() {
    isActive = false;
    currentConsumptionRate = 0;
    canMove = false;
}

void SharedVehicleFuelConsumer::EnableVehicle() {
    isActive = true;
    canMove = SharedHasFuel();
}

void SharedVehicleFuelConsumer::SetTerrainModifier(float modifier) {
    terrainModifier = std::max(0.1f, modifier);
}

void SharedVehicleFuelConsumer::SetVehicleEfficiency(float efficiency) {
    vehicleEfficiency = std::max(0.1f, efficiency);
}

void SharedVehicleFuelConsumer::LoadSavedData(float savedTotalConsumed, bool savedIsActive) {
    totalFuelConsumed = savedTotalConsumed;
    isActive = savedIsActive;
    if (!savedIsActive) currentConsumptionRate = 0;
}

void SharedVehicleFuelConsumer::OnSharedFuelEmpty() {
    canMove = false;
    OnVehicleOutOfFuel.Invoke();
}

}  // namespace courier
