/*
 * Translates input actions into commands for the bike component that Awake looks up on the same
 * object; if there is none, the actions do nothing. The bicycle handler calls setters, while the
 * motorbike handler writes the controller's fields directly, and those values stay until another
 * action overwrites them.
 */
#include "vehicles/vehicle_input.h"

#include "platform/ride_controllers.h"
#include "vehicles/bicycle_controller.h"

namespace courier {

void CycleInputHandler::Awake() {
    bike = GetComponent<BicycleController>();
}
void CycleInputHandler::MoveForward() {
    if (bike) bike->SetAcceleration(1);
}
void CycleInputHandler::MoveReverse() {
    if (bike) bike->SetAcceleration(-1);
}
void CycleInputHandler::TurnLeft() {
    if (bike) bike->SetSteering(-1);
}
void CycleInputHandler::TurnRight() {
    if (bike) bike->SetSteering(1);
}
void CycleInputHandler::StopTurn() {
    if (bike) bike->SetSteering(0);
}
void CycleInputHandler::StopVehicle() {
    if (bike) bike->StopVehicle();
}
void CycleInputHandler::StopVehicleOnReverse() {
    if (bike) bike->StopVehicleOnReverse();
}
void CycleInputHandler::Wheelie() {
    if (bike) bike->SetWheelie(true);
}
void CycleInputHandler::StopWheelie() {
    if (bike) bike->SetWheelie(false);
}
void CycleInputHandler::Sprint() {
    if (bike) bike->SetSprint(true);
}
void CycleInputHandler::Bhop() {
    if (bike) bike->SetBhopState(1);
}
// The release is its own state, -1, and not a return to 0.
void CycleInputHandler::ReleaseBhop() {
    if (bike) bike->SetBhopState(-1);
}
// Takes the same path as Sprint, so the bicycle cannot tell the two apart.
void CycleInputHandler::UseBooster() {
    if (bike) bike->SetSprint(true);
}

void MotorcycleInputHandler::Awake() {
    bike = GetComponent<platform::MotorcycleController>();
}
void MotorcycleInputHandler::MoveForward() {
    if (!bike) return;
    bike->accelFwd = 1;
    // Driving forward also lifts a forced stop; reversing leaves it in place.
    bike->forceStopbike = false;
}
void MotorcycleInputHandler::MoveReverse() {
    if (bike) bike->accelBack = -1;
}
void MotorcycleInputHandler::TurnLeft() {
    if (bike) bike->steerAmount = -1;
}
void MotorcycleInputHandler::TurnRight() {
    if (bike) bike->steerAmount = 1;
}
void MotorcycleInputHandler::StopTurn() {
    if (bike) bike->steerAmount = 0;
}
// Forward and reverse live in separate fields, so both are cleared; steering and shift keep their
// values until their own stop actions.
void MotorcycleInputHandler::StopVehicle() {
    if (!bike) return;
    bike->accelFwd = 0;
    bike->accelBack = 0;
}
void MotorcycleInputHandler::Wheelie() {
    if (bike) bike->shift = true;
}
void MotorcycleInputHandler::StopWheelie() {
    if (bike) bike->shift = false;
}

}  // namespace courier
