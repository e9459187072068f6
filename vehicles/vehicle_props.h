#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace courier {

/// Per-vehicle parts: the headlight and the mount of the shared delivery bag. The vehicle work
/// completes it (bag mounting, collider size, outlines).
class VehicleProps : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> _bag;       // anchor the shared bag is parented to
    platform::Ref<platform::GameObject> headLight;  // shown or hidden
    platform::Vec3 _colliderSize;

    /// Shows the headlight exactly when the hub's `GameManager::headlightStatus` is set; the argument
    /// is not consulted (the hub's switch is the one truth).
    void HeadLightStatus(bool status);
};

}  // namespace courier
