#pragma once

#include "platform/object.h"

namespace platform {
class MotorcycleController;
}
namespace courier {

class BicycleController;

// What a vehicle's input handler can do; the input router sends each held action through these.
class IVehicleInput {
public:
    virtual ~IVehicleInput() = default;
    virtual void MoveForward() = 0;
    virtual void MoveReverse() = 0;
    virtual void TurnLeft() = 0;
    virtual void TurnRight() = 0;
    virtual void StopVehicle() = 0;
    virtual void StopVehicleOnReverse() = 0;
    virtual void StopTurn() = 0;
    virtual void StopWheelie() = 0;
};
class ISprintable {
public:
    virtual ~ISprintable() = default;
    virtual void Sprint() = 0;
};
class IBhopable {
public:
    virtual ~IBhopable() = default;
    /// Starts charging the hop; the charge grows until ReleaseBhop.
    virtual void Bhop() = 0;
    /// Lets the charged hop go: one push up, then the hop input is idle again.
    virtual void ReleaseBhop() = 0;
};
class IWheelieCapable {
public:
    virtual ~IWheelieCapable() = default;
    virtual void Wheelie() = 0;
    virtual void StopWheelie() = 0;
};
class IBoostable {
public:
    virtual ~IBoostable() = default;
    virtual void UseBooster() = 0;
};

/// The held-button state the bicycle's and the motorbike's handlers both carry.
struct VehicleButtonFlags {
    bool isMovingForward = false, isMovingReverse = false, isTurning = false, isSprinting = false,
         isWheelie = false;
    int bhopState = 0;
};

/// The bicycle's handler: forwards every action to the bicycle physics on its object.
class CycleInputHandler : public platform::Behaviour,
                          public IVehicleInput,
                          public ISprintable,
                          public IBhopable,
                          public IWheelieCapable,
                          public IBoostable,
                          public VehicleButtonFlags {
public:
    platform::Ref<BicycleController> bike;

    void Awake() override;
    void MoveForward() override;
    void MoveReverse() override;
    void TurnLeft() override;
    void TurnRight() override;
    void StopVehicle() override;
    void StopVehicleOnReverse() override;
    void StopTurn() override;
    void StopWheelie() override;
    void Sprint() override;
    void Bhop() override;
    void ReleaseBhop() override;
    void Wheelie() override;
    void UseBooster() override;
};

/// The motorbike's handler: writes the motorbike controller's input fields.
class MotorcycleInputHandler : public platform::Behaviour,
                               public IVehicleInput,
                               public IWheelieCapable,
                               public IBoostable,
                               public VehicleButtonFlags {
public:
    platform::Ref<platform::MotorcycleController> bike;

    void Awake() override;
    void MoveForward() override;
    void MoveReverse() override;
    void TurnLeft() override;
    void TurnRight() override;
    void StopVehicle() override;
    void StopVehicleOnReverse() override {}
    void StopTurn() override;
    void StopWheelie() override;
    void Wheelie() override;
    void UseBooster() override {}
};

/// The car's handler: the car drives on its own pedals, so every action is ignored.
class CarInputHandler : public platform::Behaviour, public IVehicleInput, public IBoostable {
public:
    void MoveForward() override {}
    void MoveReverse() override {}
    void TurnLeft() override {}
    void TurnRight() override {}
    void StopVehicle() override {}
    void StopVehicleOnReverse() override {}
    void StopTurn() override {}
    void StopWheelie() override {}
    void UseBooster() override {}
};

}  // namespace courier
