#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace courier {

/// What the two car-door walks share: taking the on-foot player's control for the walk and handing it
/// back, the eased progress of a straight leg, facing the car at the end, and a collider's world box.
namespace car_door {

/// Ease in and out from (0, 0) to (1, 1) with flat ends.
float EaseInOut(float t);

/// A world-aligned box: centre and half sizes.
struct Bounds {
    platform::Vec3 center, extents;
};
/// The world-aligned box around `collider`'s shape, turned and scaled by its object.
Bounds WorldBounds(const platform::Collider& collider);

/// True for the player's scripts a walk switches off: the class name, in lower case, holds
/// "controller", "movement", "input" or "walker" (the third-person walker is the player's controller).
bool TakesPlayerControl(const platform::Behaviour& script);

/// The player's control, taken for a walk: the matching scripts that were on are switched off and
/// remembered, and only those are switched on again when it is handed back.
class PlayerControl {
public:
    /// Switches off the player's control scripts that are on; `makeKinematic` also holds its body still.
    void Take(platform::GameObject& player, bool makeKinematic);
    /// Switches on exactly what Take switched off, and gives the body back its own kinematic state.
    void Give();
    const std::vector<platform::Ref<platform::Behaviour>>& disabled() const { return disabled_; }

private:
    std::vector<platform::Ref<platform::Behaviour>> disabled_;
    platform::Ref<platform::Rigidbody> body_;
    bool wasKinematic_ = false;
};

/// A point as the log lines show it: "(x.xx, y.yy, z.zz)".
std::string Text(platform::Vec3 p);

/// Turns `player` to look along the level direction from it to `carOrigin`; a zero direction does nothing.
void FaceCar(platform::Transform& player, platform::Vec3 carOrigin);

}  // namespace car_door
}  // namespace courier
