/*
 * Places the camera once per physics step, either easing it along behind the target or pinning it
 * to the vehicle's fixed anchor. SetTarger copies the current vehicle's anchors and distances;
 * FixedUpdate does not read the roster again, so a change of vehicle needs another call.
 */
#include "vehicles/vehicle_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "core/global_constant.h"
#include "platform/engine.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_view_config.h"

namespace courier {

using platform::Vec3;

namespace {

// NaN passes through std::clamp and would spoil the camera's transform for good, so a non-finite
// factor becomes 0, meaning no movement this step.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

constexpr float kDegrees = 57.29577951308232f;

}  // namespace

void VehicleCameraController::Awake() {
    instance = this;
}

void VehicleCameraController::Start() {
    m_orbitDistance = orbitSettings.distance;
    m_orbitX = m_orbitY = 0;
    SetTarger();
}

void VehicleCameraController::SetTarger() {
    if (VehicleManager::instance && VehicleManager::instance->currentVehicle)
        vehicleView = VehicleManager::instance->currentVehicle->GetComponent<VehicleViewConfig>();
    // With no view config, the previous target and distances stay in use.
    if (!vehicleView) return;
    target = vehicleView->Com;
    targetFixedPosition = vehicleView->FixedPos;
    smoothFollowSettings.distance = vehicleView->viewDistance;
    smoothFollowSettings.height = vehicleView->viewHeight;
    smoothFollowSettings.viewHeightRatio = vehicleView->viewHeight_Ratio;
}

void VehicleCameraController::ResetCamera() {
    if (!target) return;
    m_smoothLastPos = target->transform().position();
    // The forward push gives the smoothed velocity a direction before the target has moved.
    m_smoothVelocity = target->transform().forward() * 2.0f;
    m_smoothTargetAngle = target->transform().rotation().Yaw();
}

void VehicleCameraController::FixedUpdate() {
    if (mode != m_prevMode) {
        ResetCamera();
        m_prevMode = mode;
    }
    if (mode == Mode::SmoothFollow) {
        SmoothFollow(platform::Time::fixedDeltaTime());
        GlobalConstant::isFrontCameraView = false;
        // Undoes the parenting made by the fixed view.
        transform().SetParent(nullptr, true);
        return;
    }
    platform::GameObject* anchor = targetFixedPosition ? targetFixedPosition.get() : target.get();
    if (!anchor) return;
    transform().SetPosition(anchor->transform().position());
    transform().SetRotation(anchor->transform().rotation());
    GlobalConstant::isFrontCameraView = true;
    if (vehicleView && vehicleView->FixedPos) transform().SetParent(&vehicleView->FixedPos->transform(), true);
}

void VehicleCameraController::SmoothFollow(float dt) {
    if (!target || !(dt > 0)) return;
    const CameraSmoothFollowSettings& s = smoothFollowSettings;
    const Vec3 p = target->transform().position();
    // Height is left out, so bumps and slopes do not count as travel.
    const Vec3 v{(p.x - m_smoothLastPos.x) / dt, 0, (p.z - m_smoothLastPos.z) / dt};
    m_smoothLastPos = p;
    // At or below 1 unit per second the last heading is kept, because the direction of such a
    // small movement is unreliable.
    if (v.Magnitude() > 1.0f) {
        const float k = Clamp01(s.velocityDamping * dt);
        m_smoothVelocity = m_smoothVelocity + (v - m_smoothVelocity) * k;
        m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * kDegrees;
    }
    if (!s.followVelocity) m_smoothTargetAngle = target->transform().rotation().Yaw();

    platform::Transform& t = transform();
    const float yaw = t.rotation().Yaw();
    // Turns the short way round: from yaw 350 to 10 the raw difference is -340, which becomes 20.
    float diff = std::fmod(m_smoothTargetAngle - yaw, 360.0f);
    if (diff < 0) diff += 360.0f;
    if (diff > 180.0f) diff -= 360.0f;
    const float newYaw = yaw + diff * Clamp01(s.rotationDamping * dt);

    const float y0 = t.position().y;
    Vec3 placed = p - (platform::Quat::Euler(0, newYaw, 0) * Vec3::Forward()) * s.distance;
    // Only height and yaw are eased; the horizontal distance is exact. With the default damping of
    // 2 and a step of 0.02, 4% of the height gap closes per step.
    placed.y = y0 + ((p.y + s.height) - y0) * Clamp01(s.heightDamping * dt);
    t.SetPosition(placed);
    t.LookAt(p + Vec3::Up() * (s.height * s.viewHeightRatio));
}

}  // namespace courier
