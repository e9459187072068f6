#pragma once

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {
class Animator;  // platform/animator.h
class Collider;  // platform/physics.h
class Renderer;  // platform/render.h
}  // namespace platform

namespace courier {

struct OrderData;  // progression/order_data.h

/// The one delivery bag, mounted on whichever vehicle is selected. It shows the container for the order
/// (a closed box or an open carrier), lays the bulky items out for the vehicle kind, opens and closes
/// with the HUD's bag events, guides the player with the hint hands when the player walks up to it, and
/// clears itself when an order fails. Positions are in the bag's local frame, angles in degrees.
class VehicleBag : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> animator;       // the lid ("closeBag")
    platform::Ref<platform::GameObject> _parcle;      // the parcel inside the bag
    platform::Ref<platform::Renderer> boxRender, boxCapRender;
    platform::Ref<platform::GameObject> Carrier;      // the open carrier for bulky items
    platform::Vec3 cycle_rackPosition{0.737f, 0.126f, 0.086f};
    platform::Vec3 cycle_rackRotation{0, 0, 90};
    platform::Vec3 cycle_fridgePosition{0.75f, 0.127f, 0};
    platform::Vec3 cycle_fridgeRotation{0, 180, -90};
    /// The items' own poses in the parcel, used on a car; recorded when the bag is first enabled.
    platform::Vec3 origional_rackPosition, origional_rackRotation;
    platform::Vec3 origional_fridgePosition, origional_fridgeRotation;
    /// The parcel's fridge and rack models (the scene hands over those of the parcel's item switcher).
    platform::Ref<platform::GameObject> fridge, rack1;
    bool isReached = false;  // the player has reached the bag with the parcel once
    bool isDropOff = false;  // the drop hint has been shown once
    int delayTimeOpenBag = 250;   // ms of real time
    int delayTimeCloseBag = 10;   // ms of real time

    int boxStatusCalls = 0;  // for tests

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

    /// Chooses the container for the current order and vehicle.
    void BoxStatus();
    void ShowBoxRender(bool show);
    /// Lays the fridge and the rack out for the current vehicle kind.
    void DecideVehicleType();
    /// Reaction to the pick-up button's bag event, after `delayTimeOpenBag`.
    void OpenTheBag();
    /// Reaction to the drop and deliver buttons' bag event, after `delayTimeCloseBag`.
    void CloseBagWithParcle();
    void HideParcleOnOrderFailed(OrderData* order);

private:
    void ApplyContainer();
    void ListenForFailedOrders();
    void CloseLid();
    platform::Routine OpenAfterDelay();
    platform::Routine CloseAfterDelay();
    bool posesRecorded_ = false;
};

}  // namespace courier
