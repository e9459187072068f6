#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

class BicycleController;
class BicycleCrashCompanion;
class VehicleCameraController;

/// The desktop mouse look beside a follow camera: while it reports movement the player turns the view
/// and the camera does not swing back behind the bicycle.
class MouseLook : public platform::Behaviour {
public:
    bool isMoving = false;
};

/// A follow camera of the bicycle rig: behind and above its target, swinging round to the target's
/// heading and easing its height, looking at the target. Needs a MouseLook on its object.
class CameraController : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> target;
    float distance = 20;
    float height = 5;
    float heightDamping = 2;
    float lookAtHeight = 0;
    float rotationSnapTime = 0.3f;
    platform::Vec3 lookAtVector;
    float usedDistance = 0;
    float wantedRotationAngle = 0, currentRotationAngle = 0;
    float wantedHeight = 0, currentHeight = 0;
    platform::Vec3 wantedPosition;
    float yVelocity = 0, zVelocity = 0;
    platform::Ref<MouseLook> perfectMouseLook;

    void Start() override;
    void LateUpdate() override;
};

/// The follow camera that may follow a point at the frame's box centre ("stunt camera").
class BicycleCamera : public CameraController {
public:
    bool stuntCamera = false;

    void Start() override;
};

/// On the vehicle camera's object: points the bicycle camera at the courier beside the bicycle when that
/// object is out, else at the rider's root (at the ragdoll's hips while the rider is thrown off), and
/// hands that target on to the chase camera while the bicycle is the vehicle being ridden.
class RigCameraSwitch : public platform::Behaviour {
public:
    platform::Ref<BicycleCamera> bicycleCamera;
    platform::Ref<VehicleCameraController> chaseCamera;
    platform::Ref<BicycleController> bicycle;
    platform::Ref<BicycleCrashCompanion> crash;
    platform::Ref<platform::GameObject> externalCharacter, cyclistRoot;

    void LateUpdate() override;
};

}  // namespace courier
