#pragma once

#include "platform/animator.h"
#include "platform/object.h"

namespace courier {

/// Puts a one-hand parcel into the delivery boy's hand whenever his pick point is switched on; a
/// both-arms parcel keeps the placement the scene gave it.
class PickPoint : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> inHandPoint;  // the boy's hand anchor
    platform::Ref<platform::Animator> animator;       // the boy's animator
    platform::Ref<platform::GameObject> _parcle;      // the boy's parcel model

    void OnEnable() override { OrderSpecifics(); }

    /// PickUpBagInHand when the current order's parcel is carried in one hand.
    void OrderSpecifics();
    /// The parcel into the hand (zero pose, unit scale) and the boy's "parcle" bool on.
    void PickUpBagInHand();
};

}  // namespace courier
