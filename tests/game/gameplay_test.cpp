#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "core/global_constant.h"
#include "game/autoplay.h"
#include "game/gameplay_scene.h"
#include "game/scenes.h"
#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/walker.h"
#include "progression/enhanced_store_manager.h"
#include "progression/game_manager.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_delivered_panel.h"
#include "progression/order_manager.h"
#include "tests/game/shipped_scene_fixture.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using testing_support::World;

/// The shipped gameplay scene with a returning player's save, played by the autoplayer.
class GameplayTest : public testing_support::ShippedGameplayScene {
protected:
    /// Lets the autoplayer bring the first order to the result panel, then stops it, so that the test
    /// takes over as the player. Returns the panel (null when it never showed).
    OrderDeliveredPanel* BringTheFirstResult(AutoPlayer** playerOut = nullptr) {
        auto* player = w.e().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
        auto* panel = w.e().FindObjectOfType<OrderDeliveredPanel>(true);
        if (!panel) return nullptr;
        // The panel hides itself when the scene starts, so look only after the first frame.
        w.Step();
        for (int i = 0; i < 60 * 60 && !(panel->panelObject && panel->panelObject->activeInHierarchy()); ++i)
            w.Step();
        player->SetEnabled(false);
        if (playerOut) *playerOut = player;
        return panel->panelObject && panel->panelObject->activeInHierarchy() ? panel : nullptr;
    }

    bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    /// What an autoplayed run left: the player, whether it finished, and its notes.
    struct Run {
        AutoPlayer* player = nullptr;
        bool done = false;
        std::vector<std::string> notes;
        /// The failure message of a run that did not finish.
        std::string Why() const {
            return "deliveries: " + std::to_string(player->deliveries()) +
                   (notes.empty() ? "" : "; last: " + notes.back());
        }
    };
    /// Lets the autoplayer play `deliveries` orders, for five minutes of game time at most.
    std::unique_ptr<Run> Autoplay(int deliveries) {
        auto run = std::make_unique<Run>();
        run->player = w.e().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
        run->player->deliveriesWanted = deliveries;
        run->player->onDone = [r = run.get()] { r->done = true; };
        run->player->note = [r = run.get()](const std::string& line) { r->notes.push_back(line); };
        for (int i = 0; i < 60 * 300 && !run->done; ++i) w.Step();
        return run;
    }

};

TEST_F(GameplayTest, TheFirstOfferComesTwoSecondsAfterTheSceneStarts) {
    ASSERT_TRUE(UiManager::instance);
    w.Seconds(1.9f);
    EXPECT_FALSE(UiManager::instance->_OrderDetailCanvas->activeInHierarchy());
    w.Seconds(0.2f);
    EXPECT_TRUE(UiManager::instance->_OrderDetailCanvas->activeInHierarchy());
    EXPECT_EQ(UiManager::instance->OrderText->text, "Accept the order");
}

TEST_F(GameplayTest, TheHudsStoreButtonOpensTheStoreAndItsCloseButtonRestoresTheCashBar) {
    w.Step();
    UiManager* ui = UiManager::instance.get();
    ASSERT_TRUE(ui && ui->storeBtn && ui->storepanel && ui->CashBar);
    ASSERT_TRUE(ui->storeBtn->activeInHierarchy()) << "a returning player sees the store button";
    auto* open = ui->storeBtn->GetComponent<platform::Button>();
    ASSERT_TRUE(open) << "the store button takes taps";
    auto* close =
        EnhancedStoreManager::instance ? EnhancedStoreManager::instance->closeButton.get() : nullptr;
    ASSERT_TRUE(close);
    for (int closing = 1; closing <= 2; ++closing) {
        SCOPED_TRACE(closing);
        ASSERT_TRUE(open->Press());
        EXPECT_TRUE(ui->storepanel->activeInHierarchy());
        EXPECT_FALSE(ui->CashBar->activeSelf());
        w.Step();
        ASSERT_TRUE(close->Press());
        EXPECT_FALSE(ui->storepanel->activeInHierarchy());
        EXPECT_TRUE(ui->CashBar->activeSelf());
        EXPECT_EQ(ui->storeCloseCount, closing);
        w.Step();
    }
}

TEST_F(GameplayTest, AutoplayDeliversThreeOrdersThroughTheButtons) {
    auto run = Autoplay(3);
    ASSERT_TRUE(run->done) << run->Why();
    w.Step();
    EXPECT_EQ(w.SavedInt("taskStatus"), 4);
    EXPECT_EQ(w.SavedInt("LEVEL"), 3);
    EXPECT_EQ(w.SavedInt("TempTaskNumber", -1), 0);
    EXPECT_EQ(w.SavedInt("Day"), 2);  // the third delivery ends the day when its result panel closes
    EXPECT_GT(w.SavedInt("PlayerMoney"), 100);
    auto progression = sdk.analytics->Names("progression");
    auto design = sdk.analytics->Names("design");
    EXPECT_TRUE(Has(progression, "accepted_order_1"));
    EXPECT_TRUE(Has(design, "received_order_1"));
    EXPECT_TRUE(Has(progression, "delivered_order_3"));
    EXPECT_FALSE(Has(progression, "failed_order_1"));
}

/// The same, with the player two templates short of the last one.
class GameplayNearTheLastTemplateTest : public GameplayTest {
protected:
    void SetUp() override {
        platform::PlayerPrefs::SetInt("LEVEL", 3);
        GameplayTest::SetUp();
    }
};

TEST_F(GameplayNearTheLastTemplateTest, TheDayEndsWithTheThirdDeliveryAcrossTheWrapPastTheLastTemplate) {
    ASSERT_EQ(LevelSequenceManager::instance->levelData.size(), 5u) << "the shipped templates changed";
    auto run = Autoplay(3);  // templates 3, 4 and, after the wrap, 0
    ASSERT_TRUE(run->done) << run->Why();
    w.Step();
    EXPECT_EQ(w.SavedInt("LEVEL"), 1);
    EXPECT_EQ(w.SavedInt("TempTaskNumber", -1), 0);
    EXPECT_EQ(UiManager::instance->TaskNumberText->text, "0/3");
    EXPECT_EQ(w.SavedInt("Day"), 2);
}


/// The same, with a fuelled vehicle bought, equipped and selected.
class GameplayOnAFuelledVehicleTest : public GameplayTest {
protected:
    void Equip(int rosterIndex, const std::string& name) {
        platform::PlayerPrefs::SetInt("SelectedVehicle", rosterIndex);
        platform::PlayerPrefs::SetString("EquippedVehicle", name);
        platform::PlayerPrefs::SetInt("Item_" + name + "_State", 2);
        GameplayTest::SetUp();
    }
};

class GameplayOnAMotorbikeTest : public GameplayOnAFuelledVehicleTest {
protected:
    void SetUp() override { Equip(3, "Scooter"); }
};

TEST_F(GameplayOnAMotorbikeTest, AutoplayRidesTheMotorbikeToADeliveryAndBurnsTheSharedTank) {
    auto run = Autoplay(1);
    ASSERT_TRUE(run->done) << run->Why();
    EXPECT_TRUE(Has(run->notes, "autoplay: gets on the Scooter"));
    w.Step();
    // Idling alone for the whole run burns far less: the tank went down by riding.
    EXPECT_LT(w.SavedFloat("SharedFuel_CurrentFuel", 500), 480.0f);
}

class GameplayInACarTest : public GameplayOnAFuelledVehicleTest {
protected:
    void SetUp() override { Equip(7, "Car"); }
};

// The car is driven with its own pedals and wheel, and the parcel rides in its bag both ways: a car that
// cannot be driven to the places still "delivers" by the courier walking, which this must not pass for.
TEST_F(GameplayInACarTest, AutoplayDrivesTheCarToADeliveryWithTheParcelInItsBagAndBurnsTheSharedTank) {
    auto run = Autoplay(1);
    ASSERT_TRUE(run->done) << run->Why();
    ASSERT_TRUE(VehicleManager::instance && VehicleManager::instance->isCar);
    for (const char* step : {"autoplay: gets on the Car", "autoplay: put the parcel in the bag",
                             "autoplay: pressed get-out at the customer", "autoplay: took the parcel out of the bag"})
        EXPECT_TRUE(Has(run->notes, step)) << step;
    w.Step();
    EXPECT_LT(w.SavedFloat("SharedFuel_CurrentFuel", 500), 480.0f);
}

TEST_F(GameplayTest, AutoplayHeldInPlaceGivesUpOnceItGetsNoNearerForItsStallTime) {
    auto* player = w.e().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    player->stallSeconds = 10.0f;
    std::vector<std::string> reasons;
    player->onGiveUp = [&reasons](const std::string& why) { reasons.push_back(why); };
    // Nothing in the scene frees a walker that is held: the player can press, but never walk.
    auto* walker = GameManager::instance->_Player->GetComponent<platform::ThirdPersonWalker>();
    ASSERT_TRUE(walker);
    walker->movementEnabled = false;
    w.Seconds(2.5f);  // the offer is accepted: a step forward
    float gaveUpAt = -1.0f;
    for (int i = 0; i < 60 * 30 && reasons.empty(); ++i) {
        w.Step();
        walker->movementEnabled = false;
        if (!reasons.empty()) gaveUpAt = platform::Time::unscaledTime();
    }
    ASSERT_EQ(reasons.size(), 1u);
    // A returning player first goes for the vehicle, so the stall is on the way to it.
    EXPECT_TRUE(reasons[0].find("no nearer to the pick point") != std::string::npos ||
                reasons[0].find("no nearer to the vehicle") != std::string::npos)
        << reasons[0];
    EXPECT_GT(gaveUpAt, 12.0f);
    EXPECT_LT(gaveUpAt, 13.5f);
    EXPECT_TRUE(player->gaveUp());
    // It said so once and now leaves the game alone, even when the order later runs out.
    w.Seconds(70.0f);
    EXPECT_EQ(reasons.size(), 1u);
}

TEST_F(GameplayTest, TheBagLaysItsParcelsFridgeAndRackOutForTheVehicleKind) {
    auto* bag = w.e().FindObjectOfType<courier::VehicleBag>();
    courier::VehicleManager* roster = courier::VehicleManager::instance.get();
    ASSERT_TRUE(bag && roster);
    ASSERT_TRUE(bag->fridge && bag->rack1) << "the bag's parcel carries no bulky items to lay out";
    EXPECT_EQ(bag->fridge->transform().parent(), &bag->_parcle->transform());
    w.Seconds(1.5f);  // the bag is mounted a second after its vehicle is enabled
    EXPECT_EQ(bag->fridge->transform().localPosition, bag->cycle_fridgePosition);
    EXPECT_EQ(bag->rack1->transform().localPosition, bag->cycle_rackPosition);

    int car = -1;
    for (int i = 0; i < roster->GetVehicleCount(); ++i)
        if (roster->vehicle[static_cast<std::size_t>(i)].vehicleType == courier::VehicleType::Car) car = i;
    ASSERT_GE(car, 0);
    roster->SelectVehicle(car);
    w.Seconds(1.5f);
    EXPECT_EQ(bag->fridge->transform().localPosition, platform::Vec3{}) << "on a car the items keep their own poses";
    EXPECT_EQ(bag->rack1->transform().localPosition, platform::Vec3{});
}

TEST_F(GameplayTest, AnUnattendedOrderFailsAndTheSameTemplateReturns) {
    w.Seconds(2.1f);
    ASSERT_TRUE(UiManager::instance->_OrderDetailCanvas->activeInHierarchy());
    ASSERT_TRUE(UiManager::instance->_OrderDetailCanvas->transform()
                    .Find("AcceptButton")
                    ->gameObject()
                    ->GetComponent<platform::Button>()
                    ->Press());
    w.Seconds(61.0f);
    auto progression = sdk.analytics->Names("progression");
    EXPECT_TRUE(Has(progression, "failed_order_1"));
    EXPECT_FALSE(GlobalConstant::orderAccpted);
    w.Seconds(2.5f);
    ASSERT_TRUE(LevelSequenceManager::instance->currentLevel);
    EXPECT_EQ(LevelSequenceManager::instance->currentLevelIndex, 0);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("taskStatus", 1), 1);
}

TEST_F(GameplayTest, DoublingTheIncomeWithTheSelfPlayingAdPaysTwiceTheTotal) {
    AutoPlayer* player = nullptr;
    OrderDeliveredPanel* panel = BringTheFirstResult(&player);
    ASSERT_TRUE(panel && panel->panelObject->activeInHierarchy());
    ASSERT_EQ(player->resultsTaken(), 0);
    ASSERT_TRUE(panel->doubleIncomeButton->interactable);
    ASSERT_TRUE(panel->doubleIncomeButton->IsReachable());
    ASSERT_TRUE(panel->currentResult);
    const int total = panel->currentResult->totalIncome;
    const int before = EnhancedStoreManager::instance->playerMoney;
    ASSERT_TRUE(panel->doubleIncomeButton->Press());
    w.Seconds(10.0f);  // the stand-in ad plays for 2 s of real time, earns its reward, then the count-up runs
    EXPECT_TRUE(panel->hasWatchedAd || !panel->panelObject->activeInHierarchy());
    EXPECT_EQ(EnhancedStoreManager::instance->playerMoney, before + 2 * total);
    EXPECT_EQ(w.SavedInt("PlayerMoney"), before + 2 * total);
}

TEST_F(GameplayTest, TwoPayersInsideOneCountUpAreEachPaidTheirOwnAmount) {
    w.Seconds(0.5f);
    ASSERT_TRUE(EnhancedStoreManager::instance);
    const int before = EnhancedStoreManager::instance->playerMoney;
    GlobalConstant::CoinsToAdd = 50;
    UiManager::instance->UpdateCashPanel(50);
    w.Seconds(0.5f);
    // The second payer writes the shared pending amount while the first payment is still counting up.
    GlobalConstant::CoinsToAdd = 70;
    UiManager::instance->UpdateCashPanel(70);
    w.Seconds(6.0f);
    EXPECT_EQ(EnhancedStoreManager::instance->playerMoney, before + 120);
    EXPECT_EQ(w.SavedInt("PlayerMoney"), before + 120);
}

TEST_F(GameplayTest, LeavingTheSceneWhileMoneyIsCountedKeepsIt) {
    w.Seconds(0.5f);
    const int before = EnhancedStoreManager::instance->playerMoney;
    GlobalConstant::CoinsToAdd = 40;
    UiManager::instance->UpdateCashPanel(40);
    w.Seconds(0.3f);
    UiManager::instance->LoadHomeScene();  // inside the count-up window
    w.Seconds(1.0f);
    EXPECT_EQ(w.SavedInt("PlayerMoney"), before + 40);
}

using Save = std::map<std::string, platform::PrefValue>;

/// Starts the shipped gameplay scene on `save` as a new run would, plays `seconds`, and returns what it
/// committed by then.
Save RunFrom(const Save& save, float seconds) {
    GlobalConstant::ResetAll();
    World w([&save](platform::MemoryPrefsBackend& b) { b.committed = save; });
    auto data = LoadGameData(DefaultDataFolder());
    EXPECT_TRUE(data);
    platform::sdk::SdkRegistry::InstallRecording(data->sdk);
    RegisterScenes(w.e(), std::make_shared<const GameData>(std::move(*data)));
    w.e().LoadSceneNow(kGameplayScene);
    w.Seconds(seconds);
    Save committed = w.prefsBackend->committed;
    platform::sdk::SdkRegistry::Reset();
    return committed;
}

int IntIn(const Save& save, const std::string& key, int def = 0) {
    auto it = save.find(key);
    return it == save.end() ? def : it->second.i;
}

TEST_F(GameplayTest, AKillBetweenADeliveryAndItsCreditCostsNoPayAndTheNextStartPaysItOnce) {
    // The run, with the save as committed after every frame: a kill after that frame leaves exactly it.
    auto* player = w.e().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    auto* panel = w.e().FindObjectOfType<OrderDeliveredPanel>(true);
    ASSERT_TRUE(panel);
    player->deliveriesWanted = 1;
    bool done = false;
    player->onDone = [&done] { done = true; };
    w.Step();
    const int before = w.SavedInt("PlayerMoney", 100);
    int pay = 0;
    std::vector<Save> afterFrame;
    for (int i = 0; i < 60 * 300 && !done; ++i) {
        w.Step();
        if (panel->currentResult) pay = panel->currentResult->totalIncome;
        if (w.SavedInt("taskStatus", 1) > 1) afterFrame.push_back(w.prefsBackend->committed);
    }
    w.Seconds(1.0f);
    ASSERT_TRUE(done);
    ASSERT_GT(pay, 0);
    ASSERT_EQ(w.SavedInt("PlayerMoney"), before + pay);
    afterFrame.push_back(w.prefsBackend->committed);
    // From the delivery's commit to the credit's: the result's second, the hand-over, the count-up.
    ASSERT_GT(afterFrame.size(), 120u);
    ASSERT_EQ(IntIn(afterFrame.front(), "taskStatus"), 2) << "the first snapshot is the delivery's commit";
    w.engine.reset();  // one engine at a time

    int killedBeforeTheCredit = 0;
    for (std::size_t k = 0; k < afterFrame.size(); k += k < 3 ? 1 : 7) {
        SCOPED_TRACE("killed " + std::to_string(k) + " frames after the delivery");
        const Save& atKill = afterFrame[k];
        killedBeforeTheCredit += IntIn(atKill, "PlayerMoney", 100) == before;
        const Save next = RunFrom(atKill, 1.0f);
        EXPECT_EQ(IntIn(next, "PlayerMoney", 100), before + pay);
        EXPECT_EQ(IntIn(next, "PendingDeliveryPay"), 0);
        EXPECT_EQ(IntIn(next, "taskStatus"), 2);
        // Once: the start after that pays nothing more.
        EXPECT_EQ(IntIn(RunFrom(next, 1.0f), "PlayerMoney", 100), before + pay);
    }
    EXPECT_GT(killedBeforeTheCredit, 10) << "the kills must fall inside the window, not only after it";
}

TEST_F(GameplayTest, AKillAfterTheDoublingWasGrantedPaysTheDoubledTotalAtTheNextStart) {
    OrderDeliveredPanel* panel = BringTheFirstResult();
    ASSERT_TRUE(panel && panel->currentResult);
    const int total = panel->currentResult->totalIncome;
    const int before = w.SavedInt("PlayerMoney", 100);
    EXPECT_EQ(w.SavedInt("PendingDeliveryPay"), total) << "owed from the delivery on";
    ASSERT_TRUE(panel->doubleIncomeButton->Press());
    for (int i = 0; i < 60 * 10 && !panel->hasWatchedAd; ++i) w.Step();
    ASSERT_TRUE(panel->hasWatchedAd);
    w.Step();
    ASSERT_EQ(w.SavedInt("PlayerMoney", 100), before) << "killed before the count-up credits it";
    const Save atKill = w.prefsBackend->committed;
    w.engine.reset();
    EXPECT_EQ(IntIn(RunFrom(atKill, 1.0f), "PlayerMoney", 100), before + 2 * total);
}

}  // namespace
}  // namespace courier
