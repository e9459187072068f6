/*
 * Turns a world direction into stick axes by projecting it onto the camera's flat right and
 * forward vectors.
 */
#include "game/stick.h"

#include <cmath>

#include "platform/walker.h"
#include "vehicles/camera_manager.h"

namespace courier {

using platform::Vec3;

Vec3 StickToward(const Vec3& from, const Vec3& to) {
    Vec3 d{to.x - from.x, 0, to.z - from.z};
    if (d.Magnitude() <= 0.0f) return Vec3::Zero();
    d = d.Normalized();
    float yaw = 0.0f;
    if (CameraManager::instance && CameraManager::instance->playerCamera)
        yaw = CameraManager::instance->playerCamera->yaw * 3.14159265f / 180.0f;
    // At yaw 90 degrees forward is +x, so a target along +x gives (0, 1).
    Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
    Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
    return Vec3{Vec3::Dot(d, right), Vec3::Dot(d, forward), 0};
}

}  // namespace courier
