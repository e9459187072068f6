/*
 * Exercises the seven day gifts end to end: a test asks for a gift's ad, delivers the reward by
 * hand, and checks the result in the store, the roster, the coin count-up, the panels and the
 * save. Start builds a new world from `seed` and runs one frame, so a test fills `seed` before
 * calling it and touches the scene pointers after it. A request alone grants nothing; EarnReward
 * completes it, and the cash then arrives over simulated time. Progression state lives in statics
 * that outlast a world, so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/ui.h"
#include "progression/coins_generator.h"
#include "progression/day_complete_panels.h"
#include "progression/enhanced_store_manager.h"
#include "core/global_constant.h"
#include "progression/statics.h"
#include "progression/store_item.h"
#include "services/adjust_tracking_manager.h"
#include "services/max_ads_manager.h"
#include "services/rewarded_ads_controller.h"
#include "tests/support/world.h"
#include "vehicles/game_control.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using platform::GameObject;
using testing_support::World;

/// The gameplay scene's gift panels with a store of `vehicles` vehicles ("Ride0".."Ride9", roster entry i)
/// and two bags, the vehicle roster, the coin pipeline and the rewarded-ad entry (no network has an ad,
/// so a request only waits; `EarnReward` delivers it as a network's per-frame step would). Scene 0 is
/// the game, scene 1 an empty menu.
class DayGiftsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
    }
    // The world is destroyed before the statics are reset, so whatever its objects write to them
    // while going away cannot leak into the next test.
    void TearDown() override {
        world.reset();
        ResetStatics();
    }
    static void ResetStatics() { ResetProgressionStatics(); }

    /// A fresh engine whose save holds `seed` (the returning player's), then the scene built and started.
    void Start(int vehicles = 10) {
        vehicleCount = vehicles;
        // The seed enters the committed prefs before any scene exists, so the components meet it
        // as an earlier session's save.
        world = std::make_unique<World>([this](platform::MemoryPrefsBackend& b) {
            for (auto& [key, value] : seed) b.committed[key] = value;
        });
        sdk = platform::sdk::SdkRegistry::InstallRecording();
        // Scenes are indexed in the order they are added: LoadSceneNow(0) below and LoadScene(1)
        // in the scene-change test depend on it.
        world->e().AddScene("GamePlay", [this](platform::Engine& e) { BuildGameplay(e); });
        world->e().AddScene("MainMenu", [](platform::Engine&) {});
        world->e().LoadSceneNow(0);
        world->Step();
    }

    // The raw pointers stored here point at scene objects and end with the scene, so a test that
    // leaves scene 0 may read only the save afterwards.
    void BuildGameplay(platform::Engine& e) {
        GameObject* managers = e.CreateObject("Managers");
        roster = e.CreateObject("Vehicles", managers)->AddComponent<VehicleManager>();
        for (int i = 0; i < vehicleCount; ++i) {
            Vehicle v;
            v._name = "Ride" + std::to_string(i);
            v._vehicleObj = e.CreateObject(v._name, managers);
            roster->vehicle.push_back(v);
        }
        e.CreateObject("GameControl", managers)->AddComponent<GameControl>();

        GameObject* storeObject = e.CreateObject("Store", managers);
        store = storeObject->AddComponent<EnhancedStoreManager>();
        store->vehicleManager = roster;
        for (int i = 0; i < vehicleCount; ++i) {
            auto record = std::make_shared<StoreItemData>();
            record->itemName = "Ride" + std::to_string(i);
            // Prices run from 0 for Ride0 to 900 for Ride9, while the player starts with 100
            // money; a gift that charged its price would show up in the money checks.
            record->price = 100 * i;
            store->vehicleItemsData.push_back(record);
            // Store position, name suffix and roster entry are the same number i, so one index in
            // a test identifies the vehicle in all three places.
            store->vehicleMappings.push_back({record->itemName, i});
        }
        // Of the two bags, day seven unlocks one: its message counts 10 items, which is Ride1 to
        // Ride9 plus Bag1.
        for (int i = 0; i < 2; ++i) {
            auto record = std::make_shared<StoreItemData>();
            record->itemName = "Bag" + std::to_string(i);
            record->itemType = ItemType::Bag;
            record->price = 50;
            store->bagItemsData.push_back(record);
            store->bagMappings.push_back({record->itemName, i});
        }
        store->errorMessagePanel = e.CreateObject("StoreMessage", storeObject);
        store->errorMessageText = store->errorMessagePanel->AddComponent<platform::Text>();
        store->errorMessagePanel->SetActive(false);

        GameObject* bar = e.CreateObject("CashBar");
        coins = bar->AddComponent<CoinsGenerator>();
        coins->Cashtext = e.CreateObject("Cash", bar)->AddComponent<platform::Text>();

        gifts = e.CreateObject("DayGifts")->AddComponent<DayCompletePanels>();
        // Days count from 1 and the list from 0, so day 7's panel is at index 6. Panels start
        // hidden, as ActiveGiftPanel has to show them.
        for (int day = 1; day <= 7; ++day) {
            GameObject* panel = e.CreateObject("GiftDay" + std::to_string(day), gifts->gameObject());
            panel->SetActive(false);
            gifts->day_panels.emplace_back(panel);
        }

        // Both components are found through static pointers, so one is created only when its
        // pointer is empty and a repeated scene build adds no second one.
        if (!RewardedAdsController::Instance)
            e.CreateObject("RewardedAds")->AddComponent<RewardedAdsController>();
        if (!MaxAdsManager::Insatance) e.CreateObject("MaxAds")->AddComponent<MaxAdsManager>();
    }

    // Raises the static completion event directly, without an ad having played; the day granted is
    // the one requested through WatchVideoToUnlockReward.
    void EarnReward() { RewardedAdsController::RewardedCompleteEvent("Max"); }
    bool Shown(int day) const { return gifts->day_panels[static_cast<std::size_t>(day - 1)]->activeSelf(); }
    ItemState StateOf(const std::string& id) const { return store->FindItem(id)->currentState; }
    std::string Message() const { return store->errorMessageText->text; }

    std::map<std::string, platform::PrefValue> seed;
    std::unique_ptr<World> world;
    platform::sdk::RecordingSdk sdk;
    int vehicleCount = 10;
    VehicleManager* roster = nullptr;
    EnhancedStoreManager* store = nullptr;
    CoinsGenerator* coins = nullptr;
    DayCompletePanels* gifts = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// One day at a time

struct VehicleDay {
    int day;
    int vehicle;  // store position, also its roster entry here
    int cash;     // added through the count-up
};

void PrintTo(const VehicleDay& c, std::ostream* os) {
    *os << "day " << c.day;
}

class DayGiftVehicleTest : public DayGiftsTest, public ::testing::WithParamInterface<VehicleDay> {};

// Walks one gift through its three stages: requested, rewarded, paid. On day 5 Ride9 goes from not
// owned to equipped at once, while the money stays at 100 for half a second and reaches 1100
// within two.
TEST_P(DayGiftVehicleTest, TheRewardEquipsTheDaysVehicleHidesThePanelAndPaysItsCash) {
    const VehicleDay& c = GetParam();
    Start();
    const std::string ride = "Ride" + std::to_string(c.vehicle);
    gifts->ActiveGiftPanel(c.day);
    ASSERT_TRUE(Shown(c.day));

    gifts->WatchVideoToUnlockReward(c.day);
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "dayReward" + std::to_string(c.day));
    world->Seconds(1.0f);
    EXPECT_EQ(StateOf(ride), ItemState::NotOwned) << "nothing before the reward";
    EXPECT_TRUE(Shown(c.day)) << "no ad: the panel stays open";

    EarnReward();
    EXPECT_EQ(StateOf(ride), ItemState::Equipped);
    // Equipping the gift takes the place of Ride0, which was equipped at the start and falls back
    // to owned.
    EXPECT_EQ(StateOf("Ride0"), ItemState::Owned);
    EXPECT_EQ(store->currentEquippedVehicle, ride);
    EXPECT_EQ(roster->_currentVehicle, c.vehicle) << "the player is put on it in the roster";
    EXPECT_FALSE(Shown(c.day));
    EXPECT_EQ(world->SavedString("EquippedVehicle"), ride);
    // States are saved as numbers: 0 not owned, 1 owned, 2 equipped.
    EXPECT_EQ(world->SavedInt("Item_" + ride + "_State"), 2);
    EXPECT_EQ(world->SavedInt("RemoveAdsPurchased"), 0);

    world->Seconds(0.5f);
    EXPECT_EQ(store->playerMoney, 100) << "the cash arrives with the count-up";
    world->Seconds(1.5f);
    EXPECT_EQ(store->playerMoney, 100 + c.cash);
    EXPECT_EQ(world->SavedInt("PlayerMoney"), 100 + c.cash);
    EXPECT_EQ(coins->cashBursts, c.cash > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Days, DayGiftVehicleTest,
                         ::testing::Values(VehicleDay{1, 4, 0}, VehicleDay{2, 1, 0}, VehicleDay{3, 7, 0},
                                           VehicleDay{4, 3, 0}, VehicleDay{5, 9, 1000}, VehicleDay{6, 8, 0}),
                         [](const ::testing::TestParamInfo<VehicleDay>& param) {
                             return "day" + std::to_string(param.param.day);
                         });

TEST_F(DayGiftsTest, DaySevenUnlocksEverythingRemovesAdsAndPays2000) {
    Start();
    // A banner is put up first, so that its absence later proves the gift took it down.
    platform::sdk::SdkRegistry::primaryAds().ShowView(platform::sdk::AdFormat::Banner);
    gifts->ActiveGiftPanel(7);
    gifts->WatchVideoToUnlockReward(7);
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "dayReward7");
    EarnReward();

    for (int i = 1; i < 10; ++i) EXPECT_EQ(StateOf("Ride" + std::to_string(i)), ItemState::Owned) << i;
    EXPECT_EQ(StateOf("Bag1"), ItemState::Owned);
    EXPECT_EQ(store->currentEquippedVehicle, "Ride0") << "unlocking all equips nothing";
    EXPECT_EQ(Message(), "Successfully unlocked 10 items!");
    EXPECT_EQ(world->SavedInt("RemoveAdsPurchased"), 1) << "flushed at once";
    EXPECT_FALSE(platform::sdk::SdkRegistry::primaryAds().IsViewVisible(platform::sdk::AdFormat::Banner));
    EXPECT_FALSE(Shown(7));

    world->Seconds(2.0f);
    EXPECT_EQ(store->playerMoney, 2100);
    EXPECT_EQ(world->SavedInt("PlayerMoney"), 2100);
}

// Ride0 and Bag0 need no seed, as a new save already owns them. With nothing left to unlock, the
// ad removal and the 2000 cash must still follow.
TEST_F(DayGiftsTest, DaySevenForAPlayerWhoOwnsEverythingStillRemovesAdsAndPays) {
    for (int i = 1; i < 10; ++i)
        seed["Item_Ride" + std::to_string(i) + "_State"] = platform::PrefValue::Int(1);
    seed["Item_Bag1_State"] = platform::PrefValue::Int(1);
    Start();
    gifts->WatchVideoToUnlockReward(7);
    EarnReward();
    EXPECT_EQ(Message(), "All items are already unlocked!");
    EXPECT_EQ(world->SavedInt("RemoveAdsPurchased"), 1);
    world->Seconds(2.0f);
    EXPECT_EQ(store->playerMoney, 2100);
}

// "RemoveAds....." is one of the game's own diagnostic lines: error level, but silent with the game's log
// switch off like every other diagnostic.
TEST_F(DayGiftsTest, TheRemoveAdsLineIsAnErrorLevelDiagnosticThatObeysTheLogSwitch) {
    Start();
    for (bool logs : {true, false}) {
        SCOPED_TRACE(logs);
        platform::Debug::SetEnabled(logs);
        platform::LogCapture log;
        gifts->RemoveAds();
        EXPECT_EQ(log.Contains("RemoveAds.....", platform::LogLevel::Error), logs);
        EXPECT_EQ(world->SavedInt("RemoveAdsPurchased"), 1);
    }
}

// State 1 is owned, so there is nothing to unlock here; equipping must not depend on the unlock
// having changed anything.
TEST_F(DayGiftsTest, AnAlreadyOwnedGiftVehicleIsStillEquipped) {
    seed["Item_Ride1_State"] = platform::PrefValue::Int(1);
    Start();
    gifts->WatchVideoToUnlockReward(2);
    EarnReward();
    EXPECT_EQ(StateOf("Ride1"), ItemState::Equipped);
    EXPECT_EQ(roster->_currentVehicle, 1);
    EXPECT_FALSE(Shown(2));
}

// The store changes at once, but the roster switch is held back while the riding flag is up: still
// 0 after three frames, then 4 within two frames of the flag going down.
TEST_F(DayGiftsTest, AGiftTakenWhileRidingWaitsForThePlayerToGetOffBeforeSwitchingTheRoster) {
    Start();
    GlobalConstant::isPlayerOnVehicle = true;
    gifts->WatchVideoToUnlockReward(1);
    EarnReward();
    EXPECT_EQ(StateOf("Ride4"), ItemState::Equipped);
    world->Frames(3);
    EXPECT_EQ(roster->_currentVehicle, 0) << "the ridden vehicle is not switched off under the rider";

    GlobalConstant::isPlayerOnVehicle = false;
    world->Frames(2);
    EXPECT_EQ(roster->_currentVehicle, 4);
}

// ---------------------------------------------------------------------------------------------------------
// Refusals

TEST_F(DayGiftsTest, PassingOrNoRewardGrantsNothing) {
    Start();
    // Day 5 gives both a vehicle and cash, so one run can show that neither arrives.
    gifts->ActiveGiftPanel(5);
    gifts->MissOutGift();
    gifts->WatchVideoToUnlockReward(5);
    world->Seconds(3.0f);
    EXPECT_TRUE(Shown(5));
    EXPECT_EQ(StateOf("Ride9"), ItemState::NotOwned);
    EXPECT_EQ(store->playerMoney, 100);
    EXPECT_EQ(coins->cashBursts, 0);
}

TEST_F(DayGiftsTest, ARewardArrivingAfterTheSceneWasLeftGrantsNothing) {
    Start();
    gifts->WatchVideoToUnlockReward(5);
    world->e().LoadScene(1);
    // The step completes the scene change, so the reward event arrives when the gift panels are
    // already gone.
    world->Step();
    EarnReward();
    world->Seconds(3.0f);
    EXPECT_EQ(world->SavedInt("Item_Ride9_State"), 0);
    EXPECT_EQ(world->SavedInt("PlayerMoney", 100), 100);
}

TEST_F(DayGiftsTest, ADayOutsideOneToSevenGrantsAndHidesNothing) {
    Start();
    platform::LogCapture log;
    for (int day : {0, 8, -1}) {
        gifts->ActiveGiftPanel(day);
        // Setting the pending day and calling UnlockReward goes straight to the grant, without an
        // ad request.
        gifts->temprewardNum = day;
        gifts->UnlockReward();
    }
    EXPECT_TRUE(gifts->shownPanels.empty());
    EXPECT_TRUE(log.Contains("no gift for day 8", platform::LogLevel::Error));
    world->Seconds(3.0f);
    EXPECT_EQ(store->playerMoney, 100);
    EXPECT_EQ(store->currentEquippedVehicle, "Ride0");
}

// The player watched the ad: a catalogue smaller than the gift table must still give a vehicle.
TEST_F(DayGiftsTest, AGiftVehicleBeyondASmallCatalogueGivesItsHighestVehicleNotOwnedYet) {
    // Day 3 asks for vehicle 7, but the store holds 0 to 4. The highest one not owned is given
    // instead: with 4 owned that is 3, and with all owned it falls back to 4.
    struct Case {
        const char* what;
        std::vector<int> owned;  // besides Ride0
        int given;
    } cases[] = {
        {"none owned", {}, 4},
        {"the last owned", {4}, 3},
        {"all owned: the last is equipped", {1, 2, 3, 4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed.clear();
        for (int i : c.owned) seed["Item_Ride" + std::to_string(i) + "_State"] = platform::PrefValue::Int(1);
        Start(5);
        platform::LogCapture log;
        gifts->ActiveGiftPanel(3);
        gifts->WatchVideoToUnlockReward(3);  // vehicle 7 of 5
        EarnReward();
        EXPECT_TRUE(log.Contains(
            "the store has no vehicle 7 (5 vehicles); giving vehicle " + std::to_string(c.given) + " instead",
            platform::LogLevel::Error));
        const std::string ride = "Ride" + std::to_string(c.given);
        EXPECT_EQ(StateOf(ride), ItemState::Equipped);
        EXPECT_EQ(store->currentEquippedVehicle, ride);
        EXPECT_EQ(roster->_currentVehicle, c.given);
        EXPECT_EQ(world->SavedInt("Item_" + ride + "_State"), 2);
        EXPECT_FALSE(Shown(3));
        // Destroys this case's world before the next Start, which would otherwise build its new
        // world while the old one is still alive.
        world.reset();
    }
}

}  // namespace
}  // namespace courier
