#pragma once

#include "platform/object.h"
#include "platform/physics.h"
#include "progression/tutorial_manager.h"

namespace courier::characters {

/// Small steps the delivery characters share; each skips a missing reference.
void SetActive(const platform::Ref<platform::GameObject>& object, bool on);
void SetColliderEnabled(const platform::Ref<platform::Collider>& collider, bool on);
/// The on-foot player of the scene hub, or null.
platform::GameObject* Player();
/// Turns `body` about the vertical axis toward the on-foot player; standing on top of him keeps it.
void FacePlayer(platform::GameObject* body);
/// Shows or hides one of the first-run hints, when the tutorial exists.
void SetTutorialHint(platform::Ref<platform::GameObject> TutorialManager::*hint, bool on);

}  // namespace courier::characters
