/*
 * Turns button and stick events into held flags and replays them to the current vehicle every
 * frame, so a handler sees a steady stream of calls rather than single presses. The stick drives
 * the same router operations as the buttons and acts only when its direction changes. Braking runs
 * apart from this: it works on the rigid body in the physics step, and the button reaches it
 * through one shared active brake.
 */
#include "vehicles/input_manager.h"

#include <algorithm>

#include "core/hud.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_input.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

namespace {

// Returns the first component, in list order, that implements I, or null. The vehicle must not be
// null, and the pointer is only borrowed from it.
template <class I>
I* Find(platform::GameObject* vehicle) {
    for (const auto& c : vehicle->components())
        if (auto* found = dynamic_cast<I*>(c.get())) return found;
    return nullptr;
}

}  // namespace

// The held flags survive a change of vehicle, so a forward press still held reaches the new one on
// the next Update.
void InputManager::SetVehicle(platform::GameObject* vehicle) {
    vehicle_ = vehicle;
    vehicleInput = vehicle ? Find<IVehicleInput>(vehicle) : nullptr;
    sprintable = vehicle ? Find<ISprintable>(vehicle) : nullptr;
    bhopable = vehicle ? Find<IBhopable>(vehicle) : nullptr;
    wheelieCapable = vehicle ? Find<IWheelieCapable>(vehicle) : nullptr;
    boostable = vehicle ? Find<IBoostable>(vehicle) : nullptr;
}

// The capability pointers are raw and die with the vehicle, so callers run this before testing or
// using one.
bool InputManager::VehicleAlive() {
    if (vehicle_) return true;
    vehicleInput = nullptr;
    sprintable = nullptr;
    bhopable = nullptr;
    wheelieCapable = nullptr;
    boostable = nullptr;
    return false;
}

// Both stop flags must fall here, or Update would send a stop after each move.
void InputManager::StartMoveForward() {
    isMovingForward = true;
    isStopVehicle = false;
    isStopVehicleOnReverse = false;
    // The refill gate: a forward press with nothing left opens the matching dialog; the flag stays set.
    const bool cycle = VehicleManager::instance && VehicleManager::instance->isCycle;
    // A cycle never falls through to the fuel check, even when there is no stamina instance.
    if (cycle) {
        if (SimpleCycleStamina::Instance && SimpleCycleStamina::Instance->currentStamina <= 0 && Hud::instance)
            Hud::instance->ShowOutOffStaminaDial();
    } else if (SharedFuelManager::Instance && SharedFuelManager::Instance->currentFuel <= 0 && Hud::instance) {
        Hud::instance->ShowOutOffFuelDial();
    }
}

void InputManager::StartMoveReverse() {
    isMovingReverse = true;
    isStopVehicle = false;
    isStopVehicleOnReverse = false;
}

// The stop flag stays set until the next drive press, so the stop is repeated every frame.
void InputManager::StopVehicle() {
    isStopVehicle = true;
    isMovingForward = false;
    isMovingReverse = false;
}

// Sets both stop flags, so the vehicle gets StopVehicle and then StopVehicleOnReverse each frame.
void InputManager::StopVehicleOnReverse() {
    isStopVehicle = true;
    isStopVehicleOnReverse = true;
    isMovingForward = false;
    isMovingReverse = false;
}

void InputManager::StartTurnLeft() {
    isTurningLeft = true;
}

void InputManager::StartTurnRight() {
    isTurningRight = true;
}

// Unlike the drive stops, this one is sent once and at once; no flag repeats it.
void InputManager::StopTurn() {
    isTurningLeft = false;
    isTurningRight = false;
    if (VehicleAlive() && vehicleInput) vehicleInput->StopTurn();
}

void InputManager::StopTurnRight() {
    isTurningRight = false;
    if (VehicleAlive() && vehicleInput) vehicleInput->StopTurn();
}

void InputManager::StopWheelie() {
    if (VehicleAlive() && wheelieCapable) wheelieCapable->StopWheelie();
}

void InputManager::OnSprint() {
    if (VehicleAlive() && sprintable) sprintable->Sprint();
}

void InputManager::OnBhop() {
    if (VehicleAlive() && bhopable) bhopable->Bhop();
}

void InputManager::OnBhopRelease() {
    if (VehicleAlive() && bhopable) bhopable->ReleaseBhop();
}

void InputManager::OnWheelie() {
    if (VehicleAlive() && wheelieCapable) wheelieCapable->Wheelie();
}

void InputManager::OnBoost() {
    if (VehicleAlive() && boostable) boostable->UseBooster();
}

// Moves go out before stops, and opposite directions held together are both sent.
void InputManager::Update() {
    if (!VehicleAlive() || !vehicleInput) return;
    if (isMovingForward) vehicleInput->MoveForward();
    if (isMovingReverse) vehicleInput->MoveReverse();
    if (isTurningLeft) vehicleInput->TurnLeft();
    if (isTurningRight) vehicleInput->TurnRight();
    if (isStopVehicle) vehicleInput->StopVehicle();
    if (isStopVehicleOnReverse) vehicleInput->StopVehicleOnReverse();
}

void DriveStick::Update() {
    if (!stick) return;
    // With the threshold at 0.3, 0.5 gives 1, -0.5 gives -1, and exactly 0.3 still counts as
    // centred.
    auto side = [this](float v) { return v > threshold ? 1 : v < -threshold ? -1 : 0; };
    Hold(side(stick->Vertical()), side(stick->Horizontal()));
}

void DriveStick::OnDisable() {
    Hold(0, 0);
}

// Compares the wanted direction with the one held, so an unchanged push does nothing. Flipping
// drive from 1 to -1 takes two calls: the first sends StopVehicle and stores 0, the second sends
// StartMoveReverse and stores -1.
void DriveStick::Hold(int drive, int turn) {
    InputManager* router = input.get();
    if (!router) return;
    if (drive != drive_) {
        if (drive_ > 0) router->StopVehicle();
        if (drive_ < 0) router->StopVehicleOnReverse();
        // Straight from one way to the other, the stick lets go for a frame first: the new press
        // would clear the router's stop before it reached the vehicle, and the motorbike would keep
        // the old throttle (still driving forward while the stick is held back).
        const bool flipped = drive_ != 0 && drive != 0;
        if (!flipped && drive > 0) router->StartMoveForward();
        if (!flipped && drive < 0) router->StartMoveReverse();
        drive_ = flipped ? 0 : drive;
    }
    // A turn can flip within one call, because StopTurn reaches the vehicle directly instead of
    // waiting for Update.
    if (turn != turn_) {
        if (turn_ != 0) router->StopTurn();
        if (turn < 0) router->StartTurnLeft();
        if (turn > 0) router->StartTurnRight();
        turn_ = turn;
    }
}

void BrakeController::SetBrakeOnPoint(bool braking, float newLerpSpeed) {
    isBraking = braking;
    lerpSpeed = newLerpSpeed;
}

void BrakeController::SetBrake(bool braking, float newLerpSpeed) {
    SetBrakeOnPoint(braking, newLerpSpeed);
}

void BrakeController::OnEnable() {
    rb = GetComponent<platform::Rigidbody>();
    activeBrakeController = this;
}

void BrakeController::OnDestroy() {
    // The scene that held it is going: the next scene's brake takes over, none dangles meanwhile.
    if (activeBrakeController.get() == this) activeBrakeController = nullptr;
}

void BrakeController::FixedUpdate() {
    if (!forceStopCycle || !isBraking || !rb) return;
    platform::Vec3 v = rb->velocity;
    // Standing still or rolling backwards is left alone; only motion along the forward axis is
    // braked.
    if (platform::Vec3::Dot(v, transform().forward()) <= 0) return;
    // The damping below removes a fraction per step and would never quite reach zero, so the last
    // 1 m/s is cut off.
    if (v.Magnitude() <= 1.0f) {
        rb->velocity = platform::Vec3::Zero();
        return;
    }
    // With lerpSpeed 5 and a 0.02 s step, k is 0.1 and 10 m/s becomes 9. The clamp keeps a large
    // product from reversing the motion.
    const float k = std::clamp(platform::Time::fixedDeltaTime() * lerpSpeed, 0.0f, 1.0f);
    rb->velocity = v + (platform::Vec3::Zero() - v) * k;
}

void BrakeButton::OnBrakePressed() {
    if (BrakeController* brake = BrakeController::activeBrakeController.get()) {
        brake->isBraking = true;
        brake->lerpSpeed = 2;
    }
}

// Ends braking whoever began it, and leaves the rate at 2 until another call sets it.
void BrakeButton::OnBrakeReleased() {
    if (BrakeController* brake = BrakeController::activeBrakeController.get()) {
        brake->isBraking = false;
        brake->lerpSpeed = 2;
    }
}

}  // namespace courier
