#pragma once

#include "platform/object.h"

namespace platform {
class ThirdPersonCamera;  // platform/walker.h
class Camera;             // platform/render.h
}  // namespace platform

namespace courier {

class VehicleCameraController;

/// Holds the main camera, the walker's camera and the chase camera; the HUD's camera buttons switch the
/// view and toggle the hidden layer through it.
class CameraManager : public platform::Behaviour {
public:
    static inline platform::Ref<CameraManager> instance;

    float thirdPersonCameraDistance = 3.0f;
    float thirdPersonCameraheight = 1.5f;
    platform::Ref<platform::Camera> cam;                      // the main camera
    platform::Ref<platform::ThirdPersonCamera> playerCamera;  // the walker's camera (yaw is tweened)
    platform::Ref<VehicleCameraController> vehicleCamera;
    bool isCamChaned = false;  // the walker camera is in first person
    int allLayers = ~0;
    bool showingAll = true;
    int ignoreLayer = 6;
    bool isviewChangeForTutorial = false;  // not used

    void Awake() override;

    /// Back to the walker's third-person view at the scene's distance and height.
    void ForceThirdPersonMode();
    /// The camera button: first / third person on foot, fixed / follow while riding.
    void ChangeCameraView();
    /// The layer button: hides `ignoreLayer`, or shows everything again.
    void Toggle();
};

}  // namespace courier
