/*
 * Moves the walker over the ground from stick input and places the camera around the object it
 * follows. FixedUpdate turns the stick into a speed through SpeedFor, rotates the input by the
 * rig's yaw, advances the position and then drops it onto the ground found by a ray cast. Place
 * builds the camera's view from the same yaw, so an orbit tweened by TweenYaw also bends the
 * walking direction while the stick is held.
 */
#include "platform/walker.h"

#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace platform {

namespace {
constexpr float kRunThreshold = 0.9f;
constexpr float kCarryInputCap = 0.5f;
constexpr float kCarryRunCap = 2.0f;
constexpr float kNoInput = 1e-4f;  // stick magnitudes below this are a centred stick
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ThirdPersonCamera

void ThirdPersonCamera::SetFirstPerson(bool value) {
    if (value == firstPerson_) return;
    firstPerson_ = value;
    Place();
    onViewChanged.Invoke(value);
}

void ThirdPersonCamera::Place() {
    GameObject* followed = target.get();
    if (!followed) return;
    // One non-finite value would spread through the whole position or rotation, so the camera
    // keeps its last placement instead.
    if (!std::isfinite(yaw) || !std::isfinite(pitch) || !std::isfinite(distance)) {
        Log::Error("ThirdPersonCamera on '" + name() + "': yaw, pitch or distance is not finite; not moved");
        return;
    }
    Vec3 base = followed->transform().position();
    Quat turn = Quat::AngleAxis(yaw, Vec3::Up());
    Transform& t = transform();
    if (firstPerson_) {
        t.SetPosition(base + Vec3::Up() * eyeHeight);
        t.SetRotation(turn);
        return;
    }
    // Pitch is applied inside yaw, about the already turned right axis, which keeps the horizon
    // level. With yaw 0, pitch 0, distance 3, lookHeight 1.5 and the target at the origin, the
    // camera stands at (0, 1.5, -3).
    Quat view = turn * Quat::AngleAxis(pitch, Vec3::Right());
    Vec3 look = base + Vec3::Up() * lookHeight;
    t.SetPosition(look - (view * Vec3::Forward()) * distance);
    t.SetRotation(view);
}

// ---------------------------------------------------------------------------------------------------------
// ThirdPersonWalker

float ThirdPersonWalker::SpeedFor(float inputMagnitude, bool isCarrying) const {
    // A non-finite magnitude counts as a centred stick. With the default speeds, 0.9 still walks
    // at 1.8 and 0.95 runs at 4; while carrying, 0.6 walks at 2 * 0.5 = 1 and 0.95 runs at 2.
    float m = std::isfinite(inputMagnitude) ? mathf::Clamp01(inputMagnitude) : 0.0f;
    if (m < kNoInput) return 0.0f;
    // The run decision reads the stick itself, so a full stick still runs while carrying, capped.
    if (m > kRunThreshold) return isCarrying ? std::min(runSpeed, kCarryRunCap) : runSpeed;
    return walkSpeed * (isCarrying ? std::min(m, kCarryInputCap) : m);
}

void ThirdPersonWalker::FixedUpdate() {
    // Cleared first, so a frozen walker or a centred stick reads as zero velocity without further
    // code.
    velocity_ = {};
    if (!movementEnabled) return;
    Transform& t = transform();
    float dt = engine().fixedDeltaTime();

    Vec3 input;
    if (Joystick* stick = joystick.get()) input = {stick->Horizontal(), 0, stick->Vertical()};
    float magnitude = input.Magnitude();
    bool isCarrying = carrying && carrying();
    float speed = SpeedFor(magnitude, isCarrying);

    Vec3 position = t.position();
    if (speed > 0) {
        float yawDegrees = 0;
        if (ThirdPersonCamera* rig = cameraRig.get()) yawDegrees = std::isfinite(rig->yaw) ? rig->yaw : 0.0f;
        // Normalized because the stick's magnitude is already in the speed; otherwise a
        // half-pushed stick would slow the walker twice.
        Vec3 direction = (Quat::AngleAxis(yawDegrees, Vec3::Up()) * input).Normalized();
        velocity_ = direction * speed;
        position += velocity_ * dt;

        Quat facing = Quat::LookRotation(direction);
        Quat now = t.rotation();
        float angle = Quat::Angle(now, facing);
        float step = turnSpeed * dt;
        // Slerp takes a fraction of the remaining angle: at 720 degrees per second and a 0.02 s
        // step, 14.4 of 90 degrees gives 0.16. The test for a small angle comes first, so a walker
        // already facing its way never divides by zero.
        t.SetRotation(turnSpeed <= 0 || angle <= step ? facing : Quat::Slerp(now, facing, step / angle));
    }

    RaycastHit ground;
    // The ray starts above the position already moved to, so it finds the ground at the
    // destination, and its length adds stepHeight back to reach groundProbeDepth below the feet:
    // 0.5 + 2 = 2.5 by default. It is cast without input too, so a standing walker follows ground
    // that rises or sinks.
    Vec3 probe = position + Vec3::Up() * stepHeight;
    if (Physics::RaycastIgnoring(gameObject(), probe, -Vec3::Up(), ground, stepHeight + groundProbeDepth,
                                 groundMask))
        position.y = ground.point.y;
    t.SetPosition(position);
}

TweenPtr ThirdPersonCamera::TweenYaw(float targetYaw, float seconds) {
    // The closures hold a Ref rather than the raw pointer, so a call after the rig is gone reads 0
    // or writes nothing.
    Ref<ThirdPersonCamera> self(this);
    return tweens::To(
        this, [self] { return self ? self->yaw : 0.0f; },
        [self](float value) {
            if (self) self->yaw = value;
        },
        targetYaw, seconds);
}

}  // namespace platform
