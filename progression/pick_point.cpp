/*
 * Reads the current order's parcel kind and, for one carried in one hand, moves the parcel model
 * to the hand anchor and sets the animator's flag.
 */
#include "progression/pick_point.h"

#include "progression/order_manager.h"

namespace courier {

void PickPoint::OrderSpecifics() {
    OrderManager* orders = OrderManager::instance.get();
    if (orders && orders->currentOrderData && IsCarriedInOneHand(orders->currentOrderData->_pickupType))
        PickUpBagInHand();
}

void PickPoint::PickUpBagInHand() {
    if (_parcle && inHandPoint) {
        platform::Transform& parcel = _parcle->transform();
        // Parenting comes first, since the pose set below is relative to the parent.
        parcel.SetParent(&inHandPoint->transform(), false);
        parcel.localPosition = platform::Vec3::Zero();
        parcel.localRotation = platform::Quat::Identity();
        parcel.localScale = platform::Vec3::One();
    }
    if (animator) animator->SetBool("parcle", true);
}

}  // namespace courier
