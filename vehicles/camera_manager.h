#pragma once

#include "platform/object.h"

namespace platform {
class ThirdPersonCamera;  // platform/walker.h
class Camera;             // platform/render.h
}  // namespace platform

namespace courier {

class VehicleCameraController;

/// Holds the main camera, the walker's camera and the chase camera. The vehicle work completes it
/// (view switch, layer toggle).
class CameraManager : public platform::Behaviour {
public:
    static inline platform::Ref<CameraManager> instance;

    float thirdPersonCameraDistance = 3.0f;
    float thirdPersonCameraheight = 1.5f;
    platform::Ref<platform::Camera> cam;                      // the main camera
    platform::Ref<platform::ThirdPersonCamera> playerCamera;  // the walker's camera (yaw is tweened)
    platform::Ref<VehicleCameraController> vehicleCamera;
    bool isCamChaned = false;  // the walker camera is in first person

    void Awake() override;
};

}  // namespace courier
