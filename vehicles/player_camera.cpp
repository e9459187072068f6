#include "vehicles/player_camera.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace courier {

using platform::Quat;
using platform::Vec3;
namespace mathf = platform::mathf;

namespace {

// The distance eases toward its own rest value in this many seconds.
constexpr float kDistanceSmoothTime = 0.2f;
// A camera pulled in by a wall stays this far in front of it, and never closer to the look point.
constexpr float kWallGap = 0.1f;

}  // namespace

void PlayerCamera::Start() {
    camera_ = gameObject()->GetComponent<platform::Camera>();
    platform::Cursor::SetVisible(visibleMouseCursor);
    const Vec3 angles = transform().rotation().EulerAngles();
    x_ = xSmooth_ = angles.y;
    y_ = ySmooth_ = mathf::DeltaAngle(0, angles.x);
    distance_ = cameraDistance;
}

void PlayerCamera::LateUpdate() {
    const platform::GameObject* followed = target.get();
    if (!followed) return;
    const float dt = platform::Time::deltaTime();

    if (!followMode)
        if (const platform::TouchPad* pad = touchpad.get()) {
            x_ += pad->Horizontal() * xSpeed * inputSensitivityMultiplier;
            y_ -= pad->Vertical() * ySpeed * inputSensitivityMultiplier;
        }
    y_ = mathf::Clamp(mathf::DeltaAngle(0, y_), yMinLimit, yMaxLimit);

    // Tilting up (a negative tilt) brings the camera in, so it does not sink into the ground behind.
    const float restDistance = cameraDistance + mathf::Clamp(y_ / 30.0f, -100.0f, 0.0f);
    distance_ = mathf::SmoothDamp(distance_, restDistance, distanceVelocity_, kDistanceSmoothTime, dt);

    const auto* body = followed->GetComponent<platform::Rigidbody>();
    const float lead = body ? 0.1f * body->velocity.Magnitude() : 0.0f;
    xSmooth_ = mathf::SmoothDamp(xSmooth_, x_ + lead, xVelocity_, smoothTime, dt);
    ySmooth_ = mathf::SmoothDamp(ySmooth_, y_ + lead, yVelocity_, smoothTime, dt);

    const Vec3 wanted = followed->transform().position() + targetOffset;
    if (!hasLook_) {
        look_ = wanted;
        hasLook_ = true;
    }
    look_ = mathf::SmoothDamp(look_, wanted, lookVelocity_, smoothRotate, dt);

    const Quat rotation = Quat::Euler(ySmooth_, xSmooth_, 0);
    const Vec3 back = rotation * Vec3{0, 0, -1};
    // The ray reaches the gap past the camera: a camera easing out toward a wall is held in front of it
    // rather than let through to the wall's face and pulled back each time it arrives there.
    platform::RaycastHit hit;
    if (lineOfSightMask != 0 &&
        platform::Physics::Raycast(look_, back, hit, distance_ + kWallGap, lineOfSightMask))
        distance_ = std::max(hit.distance - kWallGap, kWallGap);
    transform().SetRotation(rotation);
    transform().SetPosition(look_ + back * distance_);

    // Switch only when the distance crosses the limit, so a ManualToggle holds until the next crossing.
    const bool close = distance_ <= toggleDistance;
    if (close != close_) {
        close_ = close;
        if (close)
            ForceHideLayer();
        else
            ForceShowEverything();
    }
}

void PlayerCamera::ResetCamera() {
    const platform::GameObject* followed = target.get();
    if (followed) x_ = xSmooth_ = followed->transform().rotation().Yaw();
    y_ = ySmooth_ = 0;
    xVelocity_ = yVelocity_ = 0;
    distance_ = cameraDistance;
    distanceVelocity_ = 0;
    ForceShowEverything();
}

void PlayerCamera::ManualToggle() {
    if (showingAll_)
        ForceHideLayer();
    else
        ForceShowEverything();
}

void PlayerCamera::ForceShowEverything() {
    showingAll_ = true;
    if (platform::Camera* cam = camera_.get()) cam->cullingMask = ~0;
}

void PlayerCamera::ForceHideLayer() {
    showingAll_ = false;
    if (platform::Camera* cam = camera_.get()) cam->cullingMask = ~playerLayers;
}

void PlayerCamera::UpdateXandY() {
    if (const platform::GameObject* followed = target.get())
        x_ = xSmooth_ = followed->transform().localRotation.Yaw();
}

}  // namespace courier
