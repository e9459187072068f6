#pragma once

#include "platform/object.h"

namespace platform {
class Joystick;
class Rigidbody;
}

namespace courier {

class IVehicleInput;
class ISprintable;
class IBhopable;
class IWheelieCapable;
class IBoostable;

/// The drive buttons' router: presses and releases become held flags, and every frame each held action
/// is sent again to the current vehicle's handler through the capabilities it has.
class InputManager : public platform::Behaviour {
public:
    // The current vehicle's handler, looked up by SetVehicle; each may be missing. Lent: they live on
    // `vehicle_`, which is checked before every use.
    IVehicleInput* vehicleInput = nullptr;
    ISprintable* sprintable = nullptr;
    IBhopable* bhopable = nullptr;
    IWheelieCapable* wheelieCapable = nullptr;
    IBoostable* boostable = nullptr;

    bool isMovingForward = false;
    bool isMovingReverse = false;
    bool isTurningLeft = false;
    bool isTurningRight = false;
    bool isStopVehicle = false;
    bool isStopVehicleOnReverse = false;
    bool isStopWheelie = false, isWheelie = false;  // not used

    /// Takes the five capabilities from the vehicle's components (a missing one is none).
    void SetVehicle(platform::GameObject* vehicle);

    void StartMoveForward();
    void StartMoveReverse();
    void StopVehicle();
    void StopVehicleOnReverse();
    void StartTurnLeft();
    void StartTurnRight();
    void StopTurn();
    void StopTurnRight();
    void StopWheelie();
    void OnSprint();
    /// The hop button's press charges the hop, its release lets it go.
    void OnBhop();
    void OnBhopRelease();
    void OnWheelie();
    void OnBoost();

    void Update() override;

private:
    /// False (and every capability cleared) once the vehicle the handlers live on is gone.
    bool VehicleAlive();
    platform::Ref<platform::GameObject> vehicle_;
};

/// The riding controls' thumb stick, for a player who steers with one thumb: pushed up it holds forward,
/// down reverse, sideways the turn, each through the router's own press and release operations, so a
/// push is one press (one refill-gate check) however long it is held. Hidden, it lets go of everything.
class DriveStick : public platform::Behaviour {
public:
    platform::Ref<platform::Joystick> stick;
    platform::Ref<InputManager> input;
    float threshold = 0.3f;

    void Update() override;
    void OnDisable() override;

private:
    void Hold(int drive, int turn);
    int drive_ = 0, turn_ = 0;  // -1, 0 or 1 as held now
};

/// Damps its vehicle's forward motion to a stop while braking. The brake enabled last is the one the
/// brake button and the parking points reach.
class BrakeController : public platform::Behaviour {
public:
    static inline platform::Ref<BrakeController> activeBrakeController;

    platform::Ref<platform::Rigidbody> rb;
    float lerpSpeed = 5;
    bool forceStopCycle = true;
    bool isBraking = false;

    void SetBrakeOnPoint(bool braking, float newLerpSpeed);
    void SetBrake(bool braking, float newLerpSpeed);

    void OnEnable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
};

/// The brake button: holds the active brake on while pressed.
class BrakeButton : public platform::Behaviour {
public:
    void OnBrakePressed();
    void OnBrakeReleased();
};

/// A press-and-hold button that remembers its direction while pressed; nothing reads it.
class MobileButtonHandler : public platform::Behaviour {
public:
    int direction = 0;
    int buttonPressed = 0;
    void OnPointerDown() { buttonPressed = direction; }
    void OnPointerUp() { buttonPressed = 0; }
};

}  // namespace courier
