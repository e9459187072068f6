#pragma once

#include "platform/object.h"
#include "platform/physics.h"

namespace courier {

/// A trigger on a detour template's way: when the player's vehicle passes it, the route leads to the
/// live level's real drop point, and the trigger switches itself off (once per template).
class ChangePath : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider* other) override;
};

}  // namespace courier
