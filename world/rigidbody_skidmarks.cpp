#include "world/rigidbody_skidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace courier {

using platform::Vec3;

void RigidbodySkidmarks::Start() {
    rb = GetComponent<platform::Rigidbody>();
    lastSkidIndex.assign(tirePoints.size(), -1);
    // The first step compares with how the body moves now, not with rest: a vehicle already under way
    // when its marks start has not braked.
    if (rb) lastVelocity = rb->velocity;
}

// The stronger cause wins; the two do not add up. A sideways speed of 6 against a threshold of 4
// gives (6 - 4) / 4 = 0.5, times skidIntensity. A zero threshold gives 0 and so never divides.
float RigidbodySkidmarks::IntensityFor(float side, float decel) const {
    auto term = [&](float value, float threshold) {
        if (threshold == 0 || value <= threshold) return 0.0f;
        return platform::mathf::Clamp01((value - threshold) / threshold) * skidIntensity;
    };
    return std::max(term(side, slipThreshold), term(decel, brakeThreshold));
}

void RigidbodySkidmarks::FixedUpdate() {
    if (!rb) return;
    if (lastSkidIndex.size() != tirePoints.size()) lastSkidIndex.resize(tirePoints.size(), -1);
    const Vec3 v = rb->velocity;
    const platform::Transform& body = rb->transform();
    const float side = std::fabs(Vec3::Dot(v, body.right()));
    // Braking is the loss of speed along the vehicle, whichever way it points in the world.
    const Vec3 forward = body.forward();
    // The floor keeps a zero step from dividing by zero. Slowing from 10 to 9.8 m/s in 0.02 s
    // gives 10 m/s².
    const float step = std::max(engine().deltaTime(), 0.001f);
    const float decel = std::fabs((Vec3::Dot(v, forward) - Vec3::Dot(lastVelocity, forward)) / step);
    lastVelocity = v;
    for (std::size_t i = 0; i < tirePoints.size(); ++i) {
        platform::GameObject* tire = tirePoints[i].get();
        const Vec3 down = tire ? -tire->transform().up() : Vec3{};
        platform::RaycastHit hit;
        // A tyre point whose up axis has collapsed casts no ray: it touches nothing.
        const bool grounded = down.Magnitude() >= 0.00001f &&
                              platform::Physics::Raycast(tire->transform().position(), down.Normalized(), hit,
                                                         rayLength, groundMask);
        if (!grounded || (side <= slipThreshold && decel <= brakeThreshold)) {
            lastSkidIndex[i] = -1;
            continue;
        }
        if (!skidmarks) {
            lastSkidIndex[i] = -1;
            continue;
        }
        lastSkidIndex[i] = skidmarks->AddSkidMark(hit.point, hit.normal, IntensityFor(side, decel), lastSkidIndex[i]);
    }
}

}  // namespace courier
