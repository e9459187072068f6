#pragma once

#include <memory>

#include "game/game_data.h"
#include "platform/engine.h"

namespace courier {

/// Build indexes of the scene list.
inline constexpr int kStartupScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;

/// Registers the build list (start-up 0, "MainMenu" 1, "GamePlay" 2) built from `data`.
void RegisterScenes(platform::Engine& engine, std::shared_ptr<const GameData> data);

}  // namespace courier
