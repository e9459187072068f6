#pragma once

#include <memory>
#include <string_view>

#include "game/game_data.h"
#include "platform/engine.h"

namespace courier {

/// The build list: the launch opens index 0; restart and home load index 1; the menu's play button
/// loads index 2, and its tutorial button "GamePlay" by name.
inline constexpr int kStartupScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;
inline constexpr std::string_view kStartupSceneName = "StartupScene";
inline constexpr std::string_view kMenuSceneName = "MainMenu";
inline constexpr std::string_view kGameplaySceneName = "GamePlay";

/// Registers the build list built from `data`.
void RegisterScenes(platform::Engine& engine, std::shared_ptr<const GameData> data);

/// The start-up scene: the consent panel, the loading screen with its bar and phrases, and the two ad
/// networks' host objects, switched on after consent.
void BuildStartupScene(platform::Engine& engine, const GameData& data);
/// The menu: its buttons, the legacy cash store, and the one-time intro video over it.
void BuildMenuScene(platform::Engine& engine, const GameData& data);

}  // namespace courier
