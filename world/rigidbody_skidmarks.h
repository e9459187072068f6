#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "world/skidmarks.h"

namespace courier {

/// Lays skid marks under a rigid body's tyre points when it slides sideways or brakes hard: every
/// physics step, each tyre that touches the ground adds a segment to its strip while either speed is past
/// its threshold, darker the further past; a step without one ends the strip.
class RigidbodySkidmarks : public platform::Behaviour {
public:
    platform::Ref<Skidmarks> skidmarks;
    std::vector<platform::Ref<platform::GameObject>> tirePoints;
    int groundMask = -1;
    float skidIntensity = 1;
    float slipThreshold = 4;   // m/s sideways
    float brakeThreshold = 5;  // m/s² of slowing along the vehicle
    float rayLength = 0.3f;

    platform::Ref<platform::Rigidbody> rb;
    platform::Vec3 lastVelocity;
    std::vector<int> lastSkidIndex;

    void Start() override;
    void FixedUpdate() override;

    /// How dark a mark is at this sideways speed and deceleration (0 below both thresholds).
    float IntensityFor(float side, float decel) const;
};

}  // namespace courier
