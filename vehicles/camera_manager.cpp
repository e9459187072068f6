#include "vehicles/camera_manager.h"

namespace courier {

void CameraManager::Awake() {
    instance = this;
}

}  // namespace courier
