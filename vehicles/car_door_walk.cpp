/*
 * Gives a scripted walk its tools: an easing curve, a collider's world box, the final turn toward
 * the car, and a holder for the player's control. PlayerControl remembers between Take and Give
 * what it changed, so scripts that were already off stay off. Every Take therefore needs its Give
 * before the next Take.
 */
#include "vehicles/car_door_walk.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <typeinfo>

#include "platform/format.h"

namespace courier::car_door {

using platform::Vec3;

float EaseInOut(float t) {
    t = platform::mathf::Clamp01(t);
    // The smoothstep polynomial: 0.25 gives 0.0625 * 2.5 = 0.156, 0.5 gives 0.5, and the slope is
    // zero at both ends.
    return t * t * (3 - 2 * t);
}

Bounds WorldBounds(const platform::Collider& collider) {
    const platform::ColliderShape shape = collider.shape();
    Vec3 half;
    switch (shape.kind) {
        case platform::ColliderShape::Kind::Box: half = shape.size * 0.5f; break;
        case platform::ColliderShape::Kind::Sphere: half = {shape.radius, shape.radius, shape.radius}; break;
        case platform::ColliderShape::Kind::Capsule:
            // A capsule is never shorter than its two end caps, so a height below twice the radius
            // counts as a sphere.
            half = {shape.radius, std::max(shape.height * 0.5f, shape.radius), shape.radius};
            break;
    }
    const platform::Transform& t = collider.transform();
    // Starts inside out, so the first corner sets both limits. All eight corners are needed
    // because a turned box can have its extremes at any of them.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local = collider.center + Vec3{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                  corner & 4 ? half.z : -half.z};
        const Vec3 p = t.TransformPoint(local);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool TakesPlayerControl(const platform::Behaviour& script) {
    // The spelling of a type's name is up to the implementation and may carry extra characters,
    // hence a search for words inside it rather than an exact match.
    std::string name = typeid(script).name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"controller", "movement", "input", "walker"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

void PlayerControl::Take(platform::GameObject& player, bool makeKinematic) {
    // Forgets whatever an earlier Take recorded; without a Give in between, those scripts would
    // stay switched off.
    disabled_.clear();
    for (platform::Behaviour* script : player.GetComponents<platform::Behaviour>()) {
        if (!script->enabled() || !TakesPlayerControl(*script)) continue;
        script->SetEnabled(false);
        disabled_.emplace_back(script);
    }
    body_ = nullptr;
    if (!makeKinematic) return;
    if (auto* body = player.GetComponent<platform::Rigidbody>()) {
        body_ = body;
        // Remembered so that a body that was already kinematic is not made dynamic by Give.
        wasKinematic_ = body->isKinematic();
        body->SetKinematic(true);
    }
}

void PlayerControl::Give() {
    for (auto& script : disabled_)
        if (script) script->SetEnabled(true);
    disabled_.clear();
    if (body_) body_->SetKinematic(wasKinematic_);
    body_ = nullptr;
}

std::string Text(Vec3 p) {
    return platform::Format("({0:F2}, {1:F2}, {2:F2})", p.x, p.y, p.z);
}

void FaceCar(platform::Transform& player, Vec3 carOrigin) {
    Vec3 direction = carOrigin - player.position();
    // Dropping the height keeps the player upright when the car's origin lies higher or lower.
    direction.y = 0;
    if (direction.SqrMagnitude() < 1e-12f) return;
    player.SetRotation(platform::Quat::LookRotation(direction.Normalized()));
}

}  // namespace courier::car_door
