/*
 * Exercises the invariant checks and the random-touch player that relies on them. The fixture
 * loads the gameplay scene, and its tests step one frame at a time and ask the checks what they
 * found, an empty answer meaning that everything held. Honest changes to the wallet must stay
 * silent, while each deliberate breakage must be named. The last test drives the same machinery
 * through RunGame, without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

#include "app/monkey.h"
#include "app/run.h"
#include "core/global_constant.h"
#include "game/game_data.h"
#include "game/scenes.h"
#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/sdk/sdk_registry.h"
#include "progression/coins_generator.h"
#include "progression/enhanced_store_manager.h"
#include "progression/level_sequence_manager.h"
#include "tests/game/shipped_scene_fixture.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using testing_support::World;

/// The shipped gameplay scene of a returning player, with the invariant checks watching it.
class InvariantsTest : public testing_support::ShippedGameplayScene {
protected:
    // A failed ASSERT in the base SetUp only returns from that function, so the failure is looked
    // for here before the world is used.
    void SetUp() override {
        ShippedGameplayScene::SetUp();
        if (HasFatalFailure()) return;
        checks = std::make_unique<InvariantChecks>(w.e());
        // Two frames: the scene's behaviours start, then the checks have a settled wallet to compare.
        for (int i = 0; i < 2; ++i) {
            w.Step();
            ASSERT_EQ(checks->Check(), std::vector<std::string>{});
        }
    }
    // The checks were built on the world's engine, so they go before the base class takes the
    // scene down.
    void TearDown() override {
        checks.reset();
        ShippedGameplayScene::TearDown();
    }

    /// Everything the checks say after one more frame, joined.
    std::string AfterFrame() {
        // The frame has to pass before the checks are asked, so that they see the change the test
        // has just made. Each message gets its own line, which lets a caller search for one among
        // several.
        w.Step();
        std::string all;
        for (const std::string& line : checks->Check()) all += line + "\n";
        return all;
    }

    // Dereferences the scene's store without a null check, so it may be used only while a gameplay
    // scene is loaded.
    static EnhancedStoreManager& Store() { return *EnhancedStoreManager::instance; }

    std::unique_ptr<InvariantChecks> checks;
};

TEST_F(InvariantsTest, EveryNamedRoadOfMoneyKeepsThem) {
    CoinsGenerator::CreditWallet(37);  // what every payer's count-up ends in
    EXPECT_EQ(AfterFrame(), "");
    UiManager::instance->AddFuelOnCash();
    UiManager::instance->AddStaminaOnCash();
    EXPECT_EQ(AfterFrame(), "");
    // The purchase below takes the entry at index 1, so the list needs at least two.
    ASSERT_TRUE(Store().bagItems.size() > 1);
    // The large credit makes sure the item can be paid for. Credit and purchase fall in the same
    // frame, so the checks have to account for two named movements at once.
    Store().AddMoney(100000, "reward");
    ASSERT_TRUE(Store().PurchaseItem(Store().bagItems[1]->id));
    EXPECT_EQ(AfterFrame(), "");
}

// Each case makes one change in breakIt and gives in said a fragment of the message expected after
// the next frame.
TEST_F(InvariantsTest, EachBrokenInvariantIsNamed) {
    struct Case {
        const char* name;
        std::function<void(World&)> breakIt;
        const char* said;
    } cases[] = {
        {"a second live level",
         [](World& world) {
             // The loaded scene already has its one live level, so building another from the first
             // prefab makes two.
             auto* levels = LevelSequenceManager::instance.get();
             platform::BuildScope scope(world.e());
             levels->levelData[0].levelPrefab(world.e());
         },
         "2 live level templates"},
        {"a second vehicle switched on",
         [](World&) {
             // Stops at the first vehicle that is switched off: with the current one already on,
             // that makes exactly 2. Entries without an object are passed over.
             for (Vehicle& v : VehicleManager::instance->vehicle)
                 if (v._vehicleObj && !v._vehicleObj->activeSelf()) {
                     v._vehicleObj->SetActive(true);
                     return;
                 }
         },
         "2 active vehicles"},
        {"no vehicle at all", [](World&) { VehicleManager::instance->currentVehicle->SetActive(false); },
         "0 active vehicles"},
        {"money written behind the roads' back",
         [](World&) {
             // The field is changed and saved without AddMoney or DeductMoney, so the saved wallet
             // moves by 50 while the named roads account for 0.
             Store().playerMoney += 50;
             Store().SavePlayerData();
         },
         "moved it by 0"},
        {"a credit that does not say who pays", [](World&) { Store().AddMoney(5); }, "a road nobody named"},
        {"a refund through a spending road", [](World&) { Store().AddMoney(5, "fuel refill"); },
         "the wrong way"},
        {"the shown wallet parting from the save", [](World&) { Store().playerMoney = 7; },
         "the wallet holds 7 but the save holds"},
        {"a purchase past the balance", [](World&) { Store().DeductMoney(1000000, "store purchase"); },
         "the saved wallet is negative"},
        // No case for a NaN or infinite saved float: the store refuses both before they reach the save.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a scene of its own: a fresh gameplay scene and fresh checks.
        checks.reset();
        // Written before the load so that the new scene starts from a known 100 and not from the
        // balance the previous case left.
        platform::PlayerPrefs::SetInt("PlayerMoney", 100);
        w.e().LoadSceneNow(kGameplayScene);
        checks = std::make_unique<InvariantChecks>(w.e());
        for (int i = 0; i < 2; ++i) {
            w.Step();
            ASSERT_EQ(checks->Check(), std::vector<std::string>{});
        }
        c.breakIt(w);
        std::string said = AfterFrame();
        // Searches for the fragment and does not compare the whole text, because one breakage may
        // set off more than one message.
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST_F(InvariantsTest, TheMonkeyStopsAtABrokenInvariantAndShowsTheTouchesBeforeIt) {
    std::ostringstream out;
    Monkey monkey(w.e(), 1000, 5, out);
    // The clean frames come first: they show that touches alone break nothing, and they build up
    // the history of touches that the report must print later.
    for (int i = 0; i < 200; ++i) {
        monkey.BeforeFrame();
        w.Step();
        ASSERT_TRUE(monkey.AfterFrame()) << out.str();
    }
    EXPECT_GT(monkey.presses(), 0);
    // Set between two frames, so the next AfterFrame is the first to see it; it must return false
    // and leave broken() true.
    Store().playerMoney = -3;
    monkey.BeforeFrame();
    w.Step();
    EXPECT_FALSE(monkey.AfterFrame());
    EXPECT_TRUE(monkey.broken());
    EXPECT_NE(out.str().find("INVARIANT BROKEN"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("the wallet is negative: -3"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("touch 1: "), std::string::npos) << out.str();
}

TEST(MonkeyRun, ARunOfTouchesEndsWithEveryInvariantKept) {
    namespace fs = std::filesystem;
    // RunGame builds its own world here, so this test clears the static state itself, before the
    // run and again after it.
    GlobalConstant::ResetAll();
    const fs::path dir = fs::temp_directory_path() / "courier-monkey-run";
    fs::remove_all(dir);
    Options options;
    options.dataDir = dir;
    options.assetsDir = DefaultDataFolder();
    options.fast = true;
    options.monkeyPresses = 800;
    // A fixed seed keeps the choice of touches repeatable when a failure has to be run again.
    options.seed = 11;
    std::ostringstream out;
    EXPECT_EQ(RunGame(options, out), 0) << out.str();
    // Exit code 0 alone would not show how far the run got, so the transcript must also report all
    // 800 touches.
    EXPECT_NE(out.str().find("800 touches"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("every invariant held"), std::string::npos) << out.str();
    fs::remove_all(dir);
    GlobalConstant::ResetAll();
}

}  // namespace
}  // namespace courier
