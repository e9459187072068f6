#pragma once

#include "core/vehicle_type.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace courier {

/// A vehicle parked in the city that the player may take for a rewarded ad: walking into it on foot
/// with no order running offers the HUD's rewarded-vehicle button. `ActiveVeicle` turns the parked model
/// into a rideable vehicle and `ResetVehicle` parks it again where it stood.
class RewardedVehicle : public platform::Behaviour {
public:
    int VehicleNumber = 8;
    VehicleType vehicleType = VehicleType::Motorcycle;
    platform::Ref<platform::GameObject> _pickPoint;
    platform::Ref<platform::GameObject> HandleTriggerLeft, HandleTriggerRight;
    bool canEnter = false;
    platform::Vec3 initialPosition, initialRotation;  // world position and Euler angles when enabled
    platform::Ref<platform::GameObject> MainBody, FakeBody;

    /// Makes the vehicle rideable: its triggers, phone, props and fuel on, its marker off, the rideable
    /// model shown; a car becomes the player's car.
    void ActiveVeicle();
    /// Parks it again at its recorded pose; `shouldOffTheVehicle` also switches its object off.
    void ResetVehicle(bool shouldOffTheVehicle);

    void OnEnable() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

private:
    void SwitchParts(bool on);
};

}  // namespace courier
