#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/game_data.h"
#include "game/scenes.h"
#include "interface/statics.h"
#include "platform/sdk/sdk_registry.h"
#include "tests/support/world.h"

namespace testing_support {

/// The shipped gameplay scene, built from data/ with the shipped SDK settings (so the stand-in networks
/// load ads for the game's ad units), on a returning player's save (or a first run's, `tutorial` 0).
class ShippedGameplayScene : public ::testing::Test {
protected:
    explicit ShippedGameplayScene(int tutorial = 1)
        : w([tutorial](platform::MemoryPrefsBackend& save) {
              save.committed["tutorial"] = platform::PrefValue::Int(tutorial);
          }) {}

    void SetUp() override {
        courier::ResetInterfaceStatics();
        auto data = courier::LoadGameData(courier::DefaultDataFolder());
        ASSERT_TRUE(data);
        sdk = platform::sdk::SdkRegistry::InstallRecording(data->sdk);
        courier::RegisterScenes(w.e(), std::make_shared<const courier::GameData>(std::move(*data)));
        w.e().LoadSceneNow(courier::kGameplayScene);
    }
    void TearDown() override {
        // A test may end its engine early; the SDK services went with it.
        if (platform::Engine::exists()) platform::sdk::SdkRegistry::Reset();
        courier::ResetInterfaceStatics();
    }

    World w;
    platform::sdk::RecordingSdk sdk;
};

}  // namespace testing_support
