#pragma once

#include "game/scene_builder.h"
#include "platform/object.h"

namespace courier {

class CoinsGenerator;
class UiManager;

/// The HUD's settings panel (behind its button), the rating panel with its stars and the review prompt,
/// the coin burst and cash-note flight that play when the coin pipeline pays, and the self-hiding of the
/// bars the hub only ever shows. `hud` is the HUD's root, `coins` the scene's coin pipeline.
void BuildHudPanels(SceneBuilder& b, UiManager* ui, platform::GameObject* hud, CoinsGenerator* coins);

}  // namespace courier
