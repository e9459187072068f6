/*
 * Returns the static state of the vehicle layer to its starting values, after the core layer it
 * builds on.
 */
#include "vehicles/statics.h"

#include "core/statics.h"
#include "vehicles/camera_manager.h"
#include "platform/ride_controllers.h"
#include "vehicles/game_control.h"
#include "vehicles/input_manager.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_nitro.h"

namespace courier {

void ResetVehiclesStatics() {
    ResetCoreStatics();
    // Singletons assigned in Awake, such as SkinManager and VehicleCameraController, stay null
    // until an instance wakes again, so code that runs in between has to check them.
    VehicleCameraController::instance = nullptr;
    SharedFuelManager::Instance = nullptr;
    SimpleCycleStamina::Instance = nullptr;
    CameraManager::instance = nullptr;
    SkinManager::instance = nullptr;
    GameControl::manager = nullptr;
    GameControl::driving = false;
    GameControl::slowDownVehicle = false;
    // Without this, a callback registered in an earlier run could still be invoked in the next.
    GameControl::checkPointEvent.Clear();
    GameControl::accelFwd = GameControl::accelBack = GameControl::steerAmount = 0;
    GameControl::shift = GameControl::brake = GameControl::jump = false;
    BrakeController::activeBrakeController = nullptr;
    platform::CarController::activePlayerCar = nullptr;
    VehicleNitro::isNitro = false;
    VehicleManager::instance = nullptr;
}

}  // namespace courier
