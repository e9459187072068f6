// The shipped start-up scene and menu: from launch through consent, loading and the menu into play, and
// back through the menu after restart and home.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "core/global_constant.h"
#include "game/game_data.h"
#include "game/scenes.h"
#include "interface/intro_video_player.h"
#include "interface/main_menu_script.h"
#include "interface/sound_manager.h"
#include "interface/splash.h"
#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/ui.h"
#include "progression/data_gp.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::GameObject;
using testing_support::World;

// Each test calls Launch to make `world`, then drives it frame by frame through the helpers. What
// the scenes put into process-wide statics outlives the world, so TearDown has to clear both.
class StartupFlowTest : public ::testing::Test {
protected:
    // The intro test also calls this by hand to stand for the end of a process. The order matters:
    // the SDK registry is reset while the engine still exists, then the world goes, and only then
    // are the statics cleared, so that nothing written while the world dies is left for the next
    // launch.
    void TearDown() override {
        platform::sdk::SdkRegistry::Reset();  // the services live in the engine
        world.reset();
        GlobalConstant::ResetAll();
        Data_GP::ResetStatics();
        MaxAdsManager::ResetStatics();
        GoogleAdMobController::instance = nullptr;
        ResetInterfaceStatics();
    }
    /// A launch on `save` (a returning player's tutorial done), at build index 0; the remote values' server
    /// answers with `remote` when it is given.
    void Launch(std::map<std::string, platform::PrefValue> save = {}, std::string_view remote = {}) {
        // emplace leaves an existing key alone, so a save that brings its own "tutorial" value
        // keeps it.
        save.emplace("tutorial", platform::PrefValue::Int(1));
        // The callback holds `save` by reference, so it is valid only while Launch runs.
        world = std::make_unique<World>([&save](platform::MemoryPrefsBackend& b) {
            for (auto& [key, value] : save) b.committed[key] = value;
        });
        auto data = LoadGameData(DefaultDataFolder());
        // A fatal assertion in a helper returns from the helper alone. The test body goes on after
        // a failed Launch, and later failures may only be its echo.
        ASSERT_TRUE(data);
        // Reads data->sdk before the data is moved into RegisterScenes below.
        platform::sdk::SdkRegistry::InstallRecording(data->sdk);
        if (!remote.empty()) {
            auto values = RemoteValues::Parse(remote, "test");
            ASSERT_TRUE(values);
            // Published before the start-up scene loads, so the scene's scripts find the values
            // from their first frame.
            values->Publish();
        }
        RegisterScenes(world->e(), std::make_shared<const GameData>(std::move(*data)));
        world->e().LoadSceneNow(kStartupScene);
    }
    /// Taps the button at `path` (from a root), as a finger would.
    bool Tap(const std::string& root, const std::string& path) {
        // A wrong root, a wrong path, an object without a Button and a button that refuses the
        // press all give false, so callers assert on the result.
        GameObject* r = world->e().Find(root);
        platform::Transform* t = r ? r->transform().Find(path) : nullptr;
        auto* button = t ? t->gameObject()->GetComponent<platform::Button>() : nullptr;
        return button && button->Press();
    }
    // Asks `done` before each frame, so a condition that already holds costs no frame, and once
    // more after the last one. The budget is counted at 1/60 s per Step: 5.0 allows about 300
    // frames.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            if (done()) return true;
            world->Step();
        }
        return done();
    }
    bool In(int scene) const { return world->e().activeSceneIndex() == scene; }
    // Works from the start-up scene and from play that has been sent home or restarted, since it
    // first waits for the menu to be the active scene. The menu gets one frame of its own before
    // its button is pressed.
    bool FromMenuIntoPlay() {
        if (!RunUntil([this] { return In(kMenuScene); }, 10.0f)) return false;
        world->Step();
        if (!Tap("MenuCanvas", "PlayButton")) return false;
        // Waits for the instance as well as the scene index, because callers dereference
        // UiManager::instance right away.
        return RunUntil([this] { return In(kGameplayScene) && UiManager::instance; }, 5.0f);
    }
    int Count(const char* name) const {
        int n = 0;
        // Objects already marked for destruction are left out, so a duplicate that is on its way
        // out does not count.
        world->e().ForEachObject([&](const GameObject& o) { n += o.name == name && !o.destroyRequested(); });
        return n;
    }

    std::unique_ptr<World> world;
};

// The save holds no "policy" key, which is what makes this launch a fresh one. After three frames
// the start-up scene is still active, waiting for the consent button.
TEST_F(StartupFlowTest, AFreshInstallAcceptsConsentLoadsTheMenuAndPlays) {
    Launch();
    world->Frames(3);
    EXPECT_EQ(world->e().activeSceneName(), "StartupScene");
    ASSERT_TRUE(Tap("StartupCanvas", "PrivacyPolicyPanel/AcceptButton"));
    EXPECT_TRUE(MaxAdsManager::Insatance) << "the ad networks come on with the consent";
    EXPECT_TRUE(GoogleAdMobController::instance);
    ASSERT_TRUE(FromMenuIntoPlay());
    EXPECT_EQ(world->SavedInt("policy"), 1);
    EXPECT_EQ(world->SavedInt("startTut"), 1);
    const auto heard = SoundManager::instance->Played();
    EXPECT_NE(std::find(heard.begin(), heard.end(), SoundManager::instance->buttonClickClip), heard.end())
        << "the menu's play button clicks";
    EXPECT_EQ(Count("MaxAdsManager"), 1);
    EXPECT_EQ(Count("GoogleAdMobController"), 1);
}

TEST_F(StartupFlowTest, HomeAndRestartLeadThroughTheMenuBackIntoPlayWithNothingLost) {
    Launch({{"policy", platform::PrefValue::Int(1)}, {"PlayerMoney", platform::PrefValue::Int(750)},
            {"LEVEL", platform::PrefValue::Int(2)}, {"Cash", platform::PrefValue::Int(30)}});
    ASSERT_TRUE(FromMenuIntoPlay());
    // Rounds 0 and 2 leave through home, round 1 through restart.
    for (int round = 0; round < 3; ++round) {
        if (round % 2 == 0)
            UiManager::instance->LoadHomeScene();
        else
            UiManager::instance->RestartGame();
        ASSERT_TRUE(FromMenuIntoPlay()) << round;
        world->Seconds(1.0f);
        EXPECT_EQ(UiManager::instance->moneyText->text, "750") << round;
    }
    EXPECT_EQ(world->SavedInt("PlayerMoney"), 750);
    EXPECT_EQ(world->SavedInt("LEVEL"), 2);
    EXPECT_EQ(world->SavedInt("Cash"), 30);
    // The kept holders stay one each however often the menu comes back.
    EXPECT_EQ(Count("Data_GP"), 1);
    EXPECT_EQ(Count("MaxAdsManager"), 1);
    EXPECT_EQ(Count("AnalyticsManager"), 1);
}

// Two launches in one test: the first plays the intro and saves "videoPref", the second starts
// from that save and must skip it.
TEST_F(StartupFlowTest, TheRemoteSwitchBringsTheIntroOverTheMenuOnceWithTheMusicStoppedMeanwhile) {
    Launch({{"policy", platform::PrefValue::Int(1)}}, R"({"video_intro": 1})");
    ASSERT_TRUE(RunUntil([this] { return In(kMenuScene); }, 10.0f));
    auto* intro = world->e().FindObjectOfType<IntroVideoPlayer>();
    ASSERT_TRUE(intro);
    ASSERT_TRUE(SoundManager::instance) << "the sound hub comes with the start-up scene";
    ASSERT_TRUE(RunUntil([intro] { return intro->videoUI->activeInHierarchy(); }, 1.0f));
    EXPECT_TRUE(intro->skipPrompt->activeInHierarchy());
    EXPECT_FALSE(SoundManager::instance->MusicPlaying());
    world->Step();
    EXPECT_EQ(world->SavedInt("videoPref"), 1);
    // The clip runs its length, then the menu is the player's again, with the music back.
    ASSERT_TRUE(RunUntil([intro] { return !intro->videoUI->activeInHierarchy(); }, 9.0f));
    EXPECT_TRUE(intro->videoFinished);
    EXPECT_TRUE(SoundManager::instance->MusicPlaying());
    EXPECT_TRUE(In(kMenuScene)) << "the end of the video loads nothing";
    ASSERT_TRUE(FromMenuIntoPlay());

    // The next launch, with the switch still on, goes straight to the menu.
    auto save = world->prefsBackend->committed;
    // The save was copied out of the backend by value, which lets it outlive the world that
    // TearDown destroys next.
    std::map<std::string, platform::PrefValue> saved(save.begin(), save.end());
    TearDown();
    Launch(saved, R"({"video_intro": 1})");
    ASSERT_TRUE(RunUntil([this] { return In(kMenuScene); }, 10.0f));
    world->Seconds(1.0f);
    intro = world->e().FindObjectOfType<IntroVideoPlayer>();
    ASSERT_TRUE(intro);
    // The switch did arrive on the second launch, so the hidden panels below come from the saved
    // "videoPref" and not from missing remote values.
    EXPECT_EQ(GARemoteconfig::video_Intro, 1);
    EXPECT_FALSE(intro->loadingUI->activeInHierarchy());
    EXPECT_FALSE(intro->videoUI->activeInHierarchy());
}

// Passing the menu with the switch off must not use up the intro: "videoPref" reads 0 here,
// against the 1 the test above finds once the clip has come up.
TEST_F(StartupFlowTest, WithoutTheRemoteSwitchTheMenuShowsNoIntroAndKeepsTheOffer) {
    Launch({{"policy", platform::PrefValue::Int(1)}});
    ASSERT_TRUE(FromMenuIntoPlay());
    EXPECT_EQ(world->SavedInt("videoPref"), 0);
}

}  // namespace
}  // namespace courier
