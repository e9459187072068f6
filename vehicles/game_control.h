#pragma once

#include "platform/event.h"
#include "platform/object.h"

namespace courier {

/// Behind the HUD's get-in and get-out buttons: each press checks its refusals, runs its side effects
/// and sets the mount request `driving`, which the walker's mount machine reads.
class GameControl : public platform::Behaviour {
public:
    enum class ControlMode { simple = 1, touch = 2 };

    static inline platform::Ref<GameControl> manager;
    static inline bool driving = false;          // the mount request: true rides, false walks
    static inline bool slowDownVehicle = false;  // the ridden vehicle moves faster than a dismount allows
    /// Raised by the get-out button; the parking points listen.
    static inline platform::Event<> checkPointEvent;
    // Drive inputs of a generic vehicle controller; the game's own vehicles do not read them.
    static inline float accelFwd = 0, accelBack = 0, steerAmount = 0;
    static inline bool shift = false, brake = false, jump = false;

    ControlMode controlMode = ControlMode::simple;  // the scene sets touch: mounting needs it
    bool isTut = false;  // the first get-out of the first run has happened
    /// The vehicle pack's switchable camera, as its number of views and the current one.
    int vehicleCameraViews = 0;
    int vehicleCameraIndex = 0;
    float drivingTimer = 0;

    void Awake() override;
    void Start() override { driving = false; }

    void GetInVehicle();
    void GetOutVehicle();
    /// The store's forced dismount before it switches the player to another vehicle.
    void GetOutVehicleForcefully();

    void VehicleAccelForward(float v) { accelFwd = v; }
    void VehicleAccelBack(float v) { accelBack = v; }
    void VehicleSteer(float v) { steerAmount = v; }
    void VehicleHandBrake(bool v) { brake = v; }
    void VehicleShift(bool v) { shift = v; }
    void Jumping() { jump = true; }
    void CameraSwitch();

private:
    void SetDriving(bool value);
};

}  // namespace courier
