#pragma once

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "progression/order_manager.h"

namespace courier {

/// The character at the drop point who takes the parcel when the HUD's deliver button is pressed, thanks
/// the player in the level's customer voice, walks off with a one-hand parcel and reports the delivery.
/// A customer serves one drop-off; a new level template brings a fresh one.
class Customer : public platform::Behaviour {
public:
    /// The customer enabled last; cleared when that customer is disabled. Nothing reads it.
    static inline platform::Ref<Customer> activeCustomer;

    // ---- scene references ----
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::GameObject> _parcle;      // the customer's copy of the parcel
    platform::Ref<platform::GameObject> pickupPoint;  // the drop marker
    platform::Ref<platform::GameObject> endPoint;     // where he walks with a one-hand parcel
    platform::Ref<platform::Collider> _collider;      // his trigger; off once the parcel is taken
    platform::Ref<platform::GameObject> _person;      // the body that turns and walks
    platform::Ref<platform::GameObject> inHandPoint;  // hand anchor for a one-hand parcel
    platform::Ref<platform::GameObject> SimpleZoneEffect;
    platform::Ref<platform::GameObject> pickUpArrow;  // optional
    /// The parking point's collider beside the customer; off while the player stands in his trigger.
    platform::Ref<platform::Collider> _vehiclePointCollider;

    // ---- state ----
    /// Decided when the player's turn ends: true for a one-hand parcel (taken into the hand, walks off).
    bool canWalk = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerStay(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

    /// The drop-off. With nothing in hand only the "nothing in hand" toast shows. A press while this
    /// customer's drop-off is running is ignored, so one parcel is never delivered twice.
    void GiveBagToCustomer();
    /// One-hand parcel: PickUpBagInHand; otherwise `canWalk` false.
    void OrderSpecifics();
    /// The parcel copy into `inHandPoint` (zero pose, unit scale), "parclepicked", `canWalk` true.
    void PickUpBagInHand();
    /// The order manager's failure; nothing to do here.
    void OrderFailedOnCustomer(OrderData* record) {}

    /// From the accepted press until the 900 ms step ran.
    bool isDroppingOff() const { return droppingOff_; }

private:
    platform::Routine DropOffAsync();
    /// When the player's turn toward the customer ends: the parcel changes hands.
    void TakeParcel();

    platform::Ref<OrderManager> subscribedOrders_;
    bool droppingOff_ = false;
    bool parcelTaken_ = false;  // the drop-off switched the trigger off itself
};

}  // namespace courier
