#include "game/scenes.h"

#include "game/gameplay_scene.h"
#include "progression/ads_ids.h"

namespace courier {

using platform::Engine;
using platform::GameObject;

namespace {

void BuildStartupScene(Engine& engine) {
    // The first-run defaults are written as soon as the game first starts.
    engine.CreateObject("AdsIds")->AddComponent<AdsIds>();
}

void BuildMenuScene(Engine& engine) {
    engine.CreateObject("MenuCanvas");
}

}  // namespace

void RegisterScenes(Engine& engine, std::shared_ptr<const GameData> data) {
    engine.AddScene("Startup", [](Engine& e) { BuildStartupScene(e); });
    engine.AddScene("MainMenu", [](Engine& e) { BuildMenuScene(e); });
    engine.AddScene("GamePlay", [data](Engine& e) { BuildGameplayScene(e, *data); });
}

}  // namespace courier
