#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace platform {
class Collider;  // platform/physics.h
}

namespace courier {

class BrakeController;  // vehicles/input_manager.h

/// The parking trigger at a pick point or a drop point. When the player's vehicle (tag "MyVehicle") rolls
/// in it brakes the vehicle, marks a drop point, turns the walker camera toward the delivery boy or the
/// customer, and in the first run stops the vehicle and points at the get-out button; once the player
/// gets out here it swaps the checkpoint marker for the parking marker and turns the camera again.
class VehiclePoint : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Parking_point;  // shown after the player gets out here
    platform::Ref<platform::GameObject> checkpoint;     // hidden after the player gets out here
    bool isPickPoint = true;                            // pick point, or drop point
    platform::Ref<platform::Image> bike_renderer;       // the marker's vehicle icon
    platform::Sprite car_spr, bike_spr;
    platform::Vec3 _offset;  // its y is added to the camera's yaw, in degrees
    bool canActive = false;  // the player's vehicle is inside
    // Declared by the scene; nothing reads them.
    platform::Ref<platform::Collider> _collider;
    float camValue = 0;
    bool isTut = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

    /// The get-out button was accepted.
    void GetOutFromVehicle();
    /// Turns the walker camera toward the current pick point (pick points only).
    void ChangeCamRotation();
    /// Turns the walker camera toward the live level's customer.
    void ChangeCamRotationDropPoint();
    /// Yaw in degrees, in [0, 360), of the direction from `player` to `target`; 0 when they coincide.
    static float RotateTowardsTarget(const platform::Transform& player, platform::Vec3 target);
    /// Brakes the current vehicle hard for 1.2 s of real time.
    void BrakeOne();

private:
    void TurnCameraToward(platform::Vec3 target);
    platform::Routine ReleaseBrakeAfterPulse(platform::Ref<BrakeController> brake);
};

}  // namespace courier
