#pragma once

#include "game/game_data.h"
#include "platform/engine.h"

namespace courier {

/// Assembles the gameplay scene: the city ground, the on-foot player and camera, the vehicle roster, the
/// HUD hub with its phone, buttons, hands, toasts and panels, the order desk, the level sequence with one
/// template factory per level, the result and reward panels, and the managers they reach.
void BuildGameplayScene(platform::Engine& engine, const GameData& data);

}  // namespace courier
