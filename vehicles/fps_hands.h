#pragma once

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

/// On the first-person hands: each time they are shown while a parcel is in hand, they take the pose
/// for the current order's parcel, "pickbox" for the boxes and furniture carried in both arms, "parcle"
/// for the food and small items.
class FpsHands : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> animator;

    void OnEnable() override;
};

}  // namespace courier
