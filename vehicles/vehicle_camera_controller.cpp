#include "vehicles/vehicle_camera_controller.h"

namespace courier {

void VehicleCameraController::Awake() {
    instance = this;
}

}  // namespace courier
