#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace platform {
class BoxCollider;
}

namespace courier {

/// Per-vehicle parts: the headlight, the outline highlights and the mount of the one delivery bag.
class VehicleProps : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> _bag;       // anchor the shared bag is parented to
    platform::Ref<platform::GameObject> headLight;  // shown or hidden
    platform::Ref<platform::BoxCollider> _vehicleBagCollider;
    platform::Vec3 _colliderSize;
    /// Highlights: any behaviour switched on and off.
    std::vector<platform::Ref<platform::Behaviour>> _outline;

    /// The bag moves onto a vehicle a second after the vehicle is enabled.
    static constexpr float kBagDelay = 1.0f;

    void OnEnable() override;

    void OutlineStatus(bool status);
    /// Shows the headlight exactly when the hub's `GameManager::headlightStatus` is set; the argument
    /// is not consulted (the hub's switch is the one truth).
    void HeadLightStatus(bool status);
    /// Mounts the shared delivery bag on this vehicle.
    void ActiveNewBag();
};

}  // namespace courier
