/*
 * Moves the hub's one bag onto this vehicle a short while after it is enabled, then brings the
 * headlight and the bag collider up to date. The outlines are switched separately by whoever calls
 * OutlineStatus.
 */
#include "vehicles/vehicle_props.h"

#include "core/game_hub.h"
#include "platform/physics.h"
#include "vehicles/vehicle_bag.h"

namespace courier {

void VehicleProps::OnEnable() {
    Invoke("ActiveNewBag", kBagDelay, [this] { ActiveNewBag(); });
}

void VehicleProps::OutlineStatus(bool status) {
    for (auto& outline : _outline)
        if (outline) outline->SetEnabled(status);
}

void VehicleProps::HeadLightStatus(bool /*status*/) {
    if (!headLight) return;
    headLight->SetActive(GameHub::instance && GameHub::instance->headlightStatus);
}

void VehicleProps::ActiveNewBag() {
    platform::GameObject* bag = GameHub::instance ? GameHub::instance->_vhicleBag.get() : nullptr;
    if (bag && _bag) {
        // The bag stays off while it changes parent and comes on again only once it sits exactly
        // on the anchor.
        bag->SetActive(false);
        if (auto* contents = bag->GetComponent<VehicleBag>()) contents->BoxStatus();
        platform::Transform& t = bag->transform();
        t.SetParent(&_bag->transform(), false);
        t.localScale = platform::Vec3::One();
        t.localPosition = platform::Vec3::Zero();
        t.localRotation = platform::Quat::Identity();
        bag->SetActive(true);
    }
    HeadLightStatus(true);
    // Applied even when there is no bag to mount.
    if (_vehicleBagCollider) _vehicleBagCollider->size = _colliderSize;
}

}  // namespace courier
