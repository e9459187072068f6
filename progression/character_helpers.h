#pragma once

#include <functional>

#include "platform/object.h"
#include "platform/physics.h"

namespace courier::characters {

/// Small steps the delivery characters share; each skips a missing reference.
void SetColliderEnabled(const platform::Ref<platform::Collider>& collider, bool on);
/// The on-foot player of the scene hub, or null.
platform::GameObject* Player();
/// Turns `body` about the vertical axis toward the on-foot player; standing on top of him keeps it.
void FacePlayer(platform::GameObject* body);
/// Turns the on-foot player over `seconds` (scaled time) to face `point` at his own height, then calls
/// `then`; with no player, `then` runs at once. Callers guard `then` against their own destruction.
void TurnPlayerToward(platform::Vec3 point, float seconds, std::function<void()> then = {});

}  // namespace courier::characters
