#include "vehicles/bicycle_camera.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/cyclist_anim_controller.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Quat;
using platform::Vec3;
namespace mathf = platform::mathf;

void CameraController::Start() {
    perfectMouseLook = GetComponent<MouseLook>();
}

void CameraController::LateUpdate() {
    if (!target || !perfectMouseLook) return;
    const float dt = platform::Time::deltaTime();
    platform::Transform& t = transform();
    const platform::Transform& goal = target->transform();
    wantedHeight = goal.position().y + height;
    currentHeight = t.position().y;
    wantedRotationAngle = goal.rotation().EulerAngles().y;
    currentRotationAngle = t.rotation().EulerAngles().y;
    if (!perfectMouseLook->isMoving)
        currentRotationAngle =
            mathf::SmoothDampAngle(currentRotationAngle, wantedRotationAngle, yVelocity, rotationSnapTime, dt);
    // The height eases by the physics step, so it follows the bicycle at the pace the bicycle moves.
    currentHeight = mathf::Lerp(currentHeight, wantedHeight, mathf::Clamp01(heightDamping * platform::Time::fixedDeltaTime()));
    usedDistance = mathf::SmoothDampAngle(usedDistance, distance, zVelocity, 0.1f, dt);
    const Vec3 p = goal.position();
    wantedPosition = Vec3{p.x, currentHeight, p.z} + Quat::Euler(0, currentRotationAngle, 0) * Vec3{0, 0, -usedDistance};
    t.SetPosition(wantedPosition);
    t.LookAt(p + lookAtVector);
    lookAtVector = {0, lookAtHeight, 0};
}

void BicycleCamera::Start() {
    CameraController::Start();
    if (!stuntCamera) return;
    BicycleController* bike = platform::Engine::current().FindObjectOfType<BicycleController>();
    if (!bike) return;
    const auto* box = bike->gameObject()->GetComponent<platform::BoxCollider>();
    const Vec3 centre = box ? box->center : Vec3::Zero();
    platform::GameObject* follow = platform::Engine::current().CreateObject("Follow");
    follow->transform().SetParent(&bike->transform(), false);
    follow->transform().SetPosition(bike->transform().position() + centre);  // not turned with the frame
    target = follow;
    height -= centre.y;
    lookAtHeight -= centre.y;
}

void RigCameraSwitch::LateUpdate() {
    BicycleCamera* camera = bicycleCamera.get();
    if (!camera) return;
    platform::GameObject* hips = crash && crash->isThrownOff ? crash->RagdollHips() : nullptr;
    if (hips)
        camera->target = hips;
    else if (externalCharacter && externalCharacter->activeInHierarchy())
        camera->target = externalCharacter;
    else
        camera->target = cyclistRoot;
    // The chase camera follows whichever vehicle is ridden: the bicycle's rig may only take it while the
    // bicycle is that vehicle, or the motorbike's and the car's chase view would swing to a parked bicycle.
    VehicleCameraController* chase = chaseCamera.get();
    const VehicleManager* roster = VehicleManager::instance.get();
    const bool ridden = bicycle && roster && roster->currentVehicle.get() == bicycle->gameObject();
    if (chase && ridden) chase->target = camera->target;
}

}  // namespace courier
