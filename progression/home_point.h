#pragma once

#include "platform/object.h"
#include "platform/physics.h"

namespace courier {

/// The trigger that ends the day when the player's vehicle arrives: the vehicle is frozen, the HUD's
/// day-end sequence runs (it starts the new day), the minimap route points back at the player and the
/// trigger switches itself off. Scene data switches it on when the shop closes.
class homePoint : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider* other) override;
};

}  // namespace courier
