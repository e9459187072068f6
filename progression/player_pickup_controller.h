#pragma once

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "progression/order_manager.h"

namespace courier {

/// Puts the order's parcel into the on-foot player's hand or arms and takes it away again: from the
/// delivery boy, out of and back into the vehicle bag, and to the customer. Blends the carry layer
/// (animator layer 1), picks the one-hand or both-arms pose and keeps the camera-view button and the
/// carried flags of the flag board in step. One per gameplay scene.
class PlayerPickupController : public platform::Behaviour {
public:
    /// The scene's controller, set when it is created (no duplicate check).
    static inline platform::Ref<PlayerPickupController> instance;

    // ---- scene references ----
    platform::Ref<platform::Animator> animator;              // layer 1 is the carry layer
    platform::Ref<platform::GameObject> _parcle;             // the parcel model the player carries
    platform::Ref<platform::GameObject> _cycleHandPosition;  // hand anchor of the cyclist look
    platform::Ref<platform::GameObject> _bikerHandPosition;  // hand anchor of the biker look
    platform::Ref<platform::GameObject> furniturePickPoint;  // anchor for a both-arms parcel

    // ---- settings and state ----
    /// The current parcel is carried in one hand (set by DecideParclePick).
    bool canPickInHand = false;
    /// A drop-off first turns the player toward the vehicle bag; the customer clears it for its own.
    bool RotatePlayer = true;
    /// Real-time milliseconds before a drop-off clears `isItemInHand`.
    int delayTime = 250;

    void Awake() override;
    /// Joins the HUD's pick-up and drop-off bag events and the order manager's completed and failed
    /// events, exactly once per enable; `RotatePlayer` back to true.
    void OnEnable() override;
    /// Leaves all four.
    void OnDisable() override;

    /// Takes `tempParcle` (the delivery boy's parcel model) into the player's hand or arms; the caller
    /// sets the carried flags.
    void ParclePickedUpOnDeliveryBoy(platform::GameObject* tempParcle);
    /// The pick-up press away from a delivery boy: takes the parcel out of the vehicle bag.
    void ParclePickedUp();
    /// Puts the carried parcel away (into the bag, or to the customer when `RotatePlayer` is false).
    void ParcleDropOff();
    /// Pose, anchor, `canPickInHand` and the camera-view button for the current order's parcel.
    void DecideParclePick();
    void OnOrderComplete(OrderData* record);
    void OnOrderFailed(OrderData* record);

private:
    platform::Routine ShowParcelAsync(platform::Ref<platform::GameObject> tempParcle);
    platform::Routine DropOffAsync();
    /// The take step of ParclePickedUp once the player faces the bag; `fromBag` is step A.
    void TakeFromBag(bool fromBag);
    void AttachParcel();
    platform::GameObject* HandAnchor() const;

    platform::Ref<OrderManager> subscribedOrders_;
};

}  // namespace courier
