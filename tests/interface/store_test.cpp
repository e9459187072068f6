/*
 * Checks the store against a player's save: what loads, what can be bought, equipped, won or
 * unlocked, and what is written back. A test builds the scene from chosen saved values, acts
 * through the store's methods, and compares item states with the roster, the bag look, events,
 * analytics, sounds and the save, so a change that updates one and forgets another is caught.
 * Building again from Committed stands for restarting the app. Time is stepped by hand, usually to
 * just before and just after a delay. Several tests loop over cases with a fresh scene for each
 * one.
 */
#include <climits>
#include <string>
#include <vector>

#include "tests/interface/store_fixture.h"

namespace courier::store_test {
namespace {

using V = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------------------
// Catalogue and persistence

TEST_F(StoreTest, FreshInstallOwnsTheFirstVehicleAndBagAndEquipsThemFromTheRosterAndBagIndex) {
    Build();
    // With no "PlayerMoney" in the save the wallet starts at 100.
    EXPECT_EQ(store->playerMoney, 100);
    EXPECT_EQ(store->moneyText->text, "100");
    EXPECT_EQ(State("Bicycle"), ItemState::Equipped);
    EXPECT_EQ(State("Starter Bag"), ItemState::Equipped);
    for (const char* id :
         {"Scooter", "Motorbike", "Car", "Van", "Insulated Bag", "Paper Bag", "Thermal Bag", "Ad Bag"})
        EXPECT_EQ(State(id), ItemState::NotOwned) << id;
    EXPECT_EQ(store->currentEquippedVehicle, "Bicycle");
    EXPECT_EQ(store->currentEquippedBag, "Starter Bag");
    EXPECT_EQ(store->GetEquippedVehicle(), Item("Bicycle"));
    // Starting saves nothing of the store: the ids come from "SelectedVehicle" and "CurrentBagIndex" again.
    EXPECT_FALSE(world->Saved("EquippedVehicle"));
    EXPECT_FALSE(world->Saved("Item_Bicycle_State"));
    // The bag look changes after a one-second delay, so the texture is read at 1.1 s.
    world->Seconds(1.1f);
    EXPECT_EQ(BagTexture(), "bag_texture_0");
}

TEST_F(StoreTest, EveryStoreKeySurvivesASaveAndAReload) {
    // The wallet goes 1000 - 100 - 50 - 500 + 25 = 375.
    Build({{"PlayerMoney", Int(1000)}});
    store->ConfirmPurchase(Item("Scooter"));        // 100, first purchase: "storeCloseButtonStatus"
    store->ConfirmPurchase(Item("Insulated Bag"));  // 50
    store->ConfirmPurchase(Item("Van"));            // 500
    // Buying the Van equipped it and left the Scooter merely owned, so this switch makes the last
    // vehicle bought differ from the one equipped.
    ASSERT_TRUE(store->EquipItem("Scooter"));
    store->AddMoney(25);
    world->Step();

    EXPECT_EQ(world->SavedInt("PlayerMoney"), 375);
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Scooter");
    EXPECT_EQ(world->SavedString("EquippedBag"), "Insulated Bag");
    // The default of -1 tells a missing key from a saved index 0.
    EXPECT_EQ(world->SavedInt("CurrentBagIndex", -1), 1);
    EXPECT_EQ(world->SavedInt("storeCloseButtonStatus"), 1);
    // One Equipped item per type, the former ones back to Owned, and the items not bought saved as
    // NotOwned too.
    const std::map<std::string, ItemState> expected = {{"Bicycle", ItemState::Owned},
                                                       {"Scooter", ItemState::Equipped},
                                                       {"Motorbike", ItemState::NotOwned},
                                                       {"Car", ItemState::NotOwned},
                                                       {"Van", ItemState::Owned},
                                                       {"Starter Bag", ItemState::Owned},
                                                       {"Insulated Bag", ItemState::Equipped},
                                                       {"Paper Bag", ItemState::NotOwned},
                                                       {"Thermal Bag", ItemState::NotOwned},
                                                       {"Ad Bag", ItemState::NotOwned}};
    for (const auto& [id, state] : expected)
        EXPECT_EQ(world->SavedInt("Item_" + id + "_State", -1), static_cast<int>(state)) << id;

    // The second world knows nothing but the committed values, so what matches below has been
    // through the save.
    Build(Committed());
    EXPECT_EQ(store->playerMoney, 375);
    EXPECT_EQ(store->currentEquippedVehicle, "Scooter");
    EXPECT_EQ(store->currentEquippedBag, "Insulated Bag");
    for (const auto& [id, state] : expected) EXPECT_EQ(State(id), state) << id;
    EXPECT_EQ(ActiveRosterObject(), "Scooter");
    EXPECT_EQ(roster->_currentVehicle, 1);
    EXPECT_EQ(bags->currentBag, 1);
    world->Seconds(1.1f);
    EXPECT_EQ(BagTexture(), "bag_texture_1");
    // The first purchase hint is not shown again.
    store->ConfirmPurchase(Item("Paper Bag"));
    // This is the first purchase of the second session, but the saved "storeCloseButtonStatus" of
    // 1 keeps the hint hidden.
    EXPECT_FALSE(store->storeCloseHand->activeSelf());
}

TEST_F(StoreTest, LoadingFollowsTheSavedStatesAndRepairsWhatCannotBe) {
    // Each case starts from a hand-written save. The saved state numbers are 0 for not owned, 1
    // for owned and 2 for equipped. The equipped vehicle comes from "EquippedVehicle" when that
    // names a catalogue item, and otherwise from the roster's "SelectedVehicle", provided the
    // player owns that vehicle.
    struct Case {
        const char* what;
        Save save;
        // Edits the catalogue before the scene is built. Left empty when the save alone makes the
        // case.
        std::function<void(Catalogue&)> author;
        V vehicles;  // the Equipped vehicles after loading
        std::map<std::string, ItemState> states;
        // Part of the warning the load must give. An empty text means the log is not checked, not
        // that it must be silent.
        const char* logged;
    } cases[] = {
        {"a saved 0 for the first vehicle leaves it owned",
         {{"Item_Bicycle_State", Int(0)},
          {"Item_Scooter_State", Int(2)},
          {"EquippedVehicle", Str("Scooter")}},
         {},
         {"Scooter"},
         {{"Bicycle", ItemState::Owned}},
         ""},
        {"an authored default-owned item has no lasting effect",
         {},
         [](Catalogue& c) { c.vehicles[2]->isDefaultOwned = true; },
         {"Bicycle"},
         {{"Motorbike", ItemState::NotOwned}},
         ""},
        {"a state that is no item state reads as not owned",
         {{"Item_Van_State", Int(7)}},
         {},
         {"Bicycle"},
         {{"Van", ItemState::NotOwned}},
         "\"Item_Van_State\" 7"},
        {"two saved equipped vehicles keep only the named one",
         {{"EquippedVehicle", Str("Van")}, {"Item_Van_State", Int(2)}, {"Item_Car_State", Int(2)}},
         {},
         {"Van"},
         {{"Car", ItemState::Owned}},
         "\"Car\" was saved as equipped"},
        {"no equipped id: the roster's saved vehicle is equipped when owned",
         {{"SelectedVehicle", Int(3)}, {"Item_Car_State", Int(1)}},
         {},
         {"Car"},
         {},
         ""},
        {"no equipped id: a roster vehicle the player does not own is not equipped",
         {{"SelectedVehicle", Int(3)}},
         {},
         {},
         {{"Car", ItemState::NotOwned}},
         ""},
        {"no equipped id: a roster index outside the roster is read as the first vehicle by the roster",
         {{"SelectedVehicle", Int(9)}},
         {},
         {"Bicycle"},
         {},
         ""},
        {"an equipped id the catalogue no longer has gives way to the roster's vehicle",
         {{"EquippedVehicle", Str("Rocket")}},
         {},
         {"Bicycle"},
         {},
         "saved \"EquippedVehicle\" \"Rocket\" is not in the catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes new records, because an edit by an earlier case's `author` would otherwise stay in
        // the shared ones.
        catalogue = Catalogue{};
        if (c.author) c.author(catalogue);
        // Opened before Build to catch the warnings of the load, and once per case so that an
        // earlier case's warning cannot satisfy a later one.
        platform::LogCapture log;
        Build(c.save);
        EXPECT_EQ(EquippedItems(ItemType::Vehicle), c.vehicles);
        for (const auto& [id, state] : c.states) EXPECT_EQ(State(id), state) << id;
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged, platform::LogLevel::Warning));
        }
    }
}

// An update may drop an item from the catalogue: the store must still agree with what the roster rides and
// the bag look shows.
TEST_F(StoreTest, AnEquippedIdTheCatalogueNoLongerHasGivesWayToWhatIsRiddenAndCarried) {
    // Neither saved id exists, so the older indices decide: vehicle 4 is the Van and bag 1 the
    // Insulated Bag. Both are saved as owned, which they must be to get equipped.
    Build({{"EquippedVehicle", Str("Rocket")},
           {"EquippedBag", Str("Crate")},
           {"SelectedVehicle", Int(4)},
           {"CurrentBagIndex", Int(1)},
           {"Item_Van_State", Int(1)},
           {"Item_Insulated Bag_State", Int(1)},
           {"Item_Scooter_State", Int(1)}});
    EXPECT_TRUE(quiet.Contains("\"EquippedVehicle\" \"Rocket\" is not in the catalogue",
                               platform::LogLevel::Warning));
    EXPECT_TRUE(
        quiet.Contains("\"EquippedBag\" \"Crate\" is not in the catalogue", platform::LogLevel::Warning));
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Van"});
    EXPECT_EQ(ActiveRosterObject(), "Van");
    EXPECT_EQ(EquippedItems(ItemType::Bag), V{"Insulated Bag"});
    EXPECT_EQ(bags->currentBag, 1);
    // Loading alone does not write the store's ids, so a small credit is used to trigger a save.
    // The replaced ids are then stored in place of the unknown ones.
    store->AddMoney(1);
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Van");
    EXPECT_EQ(world->SavedString("EquippedBag"), "Insulated Bag");
    EXPECT_EQ(world->SavedInt("Item_Scooter_State"), 1);  // nothing else is lost
}

// A scene that leaves the roster or the bag look unset relies on the store finding them; the saved items
// must reach them at load, not only the later switches.
TEST_F(StoreTest, UnsetRosterAndBagLookAreFoundBeforeTheSavedItemsAreSwitchedTo) {
    Build({{"EquippedVehicle", Str("Scooter")},
           {"EquippedBag", Str("Paper Bag")},
           {"Item_Scooter_State", Int(2)},
           {"Item_Paper Bag_State", Int(2)}},
          [this] {
              // Unset after the wiring but before the first frame, so the store has to find both
              // on its own while it starts.
              store->vehicleManager = nullptr;
              store->bagManager = nullptr;
          });
    EXPECT_EQ(store->vehicleManager.get(), roster);
    EXPECT_EQ(store->bagManager.get(), bags);
    // Were the references found after the saved items are applied, the states would be right but
    // the roster would still show another vehicle.
    EXPECT_EQ(ActiveRosterObject(), "Scooter");
    EXPECT_EQ(bags->currentBag, 2);
    world->Seconds(1.1f);
    EXPECT_EQ(BagTexture(), "bag_texture_2");
}

TEST_F(StoreTest, ASavedBagIndexOutsideTheListEquipsNoBagButStillAsksTheBagLook) {
    // There are five bags, so index 9 names none of them. The free first bag stays owned without
    // being equipped, and the bag look is still handed the 9 unchanged.
    Build({{"CurrentBagIndex", Int(9)}});
    EXPECT_EQ(EquippedItems(ItemType::Bag), V{});
    EXPECT_EQ(State("Starter Bag"), ItemState::Owned);
    EXPECT_EQ(bags->currentBag, 9);
}

TEST_F(StoreTest, ASaveWithAnUnmappedBagKeepsTheOlderBagIndex) {
    // The extra bag becomes entry 5, and BuildScene gives it a mapping like the others. The
    // callback below removes that last mapping again.
    catalogue.bags.push_back(Record("Loose Bag", ItemType::Bag, 0, PurchaseType::Free));
    Build({{"CurrentBagIndex", Int(0)}, {"Item_Insulated Bag_State", Int(1)}},
          [this] { store->bagMappings.pop_back(); });  // the loose bag has no bag index
    ASSERT_TRUE(store->EquipItem("Insulated Bag"));
    EXPECT_EQ(world->SavedInt("CurrentBagIndex", -1), 1);
    // Opened after the first switch, so the warning must come from the purchase of the unmapped
    // bag.
    platform::LogCapture log;
    ASSERT_TRUE(store->PurchaseItem("Loose Bag"));
    EXPECT_TRUE(log.Contains("No bag mapping found for store item: Loose Bag", platform::LogLevel::Warning));
    EXPECT_EQ(world->SavedString("EquippedBag"), "Loose Bag");
    // The unmapped bag is saved by id while the index keeps the last bag that had one. The two
    // keys may therefore name different bags, and code reading the index must allow for that.
    EXPECT_EQ(world->SavedInt("CurrentBagIndex", -1), 1);
}

TEST_F(StoreTest, ACreditBeforeTheStoreStartsNeverBlanksTheSavedCatalogue) {
    Save save = {{"PlayerMoney", Int(500)}, {"EquippedVehicle", Str("Van")}, {"Item_Van_State", Int(2)}};
    Build(save, [this] {
        // Both calls come before the first frame. The total of 500 + 10 = 510 shows that the
        // credit is kept, and the Van checks show that neither call wrote empty ids or states over
        // the save.
        store->AddMoney(10);
        store->SavePlayerData();
    });
    EXPECT_EQ(store->playerMoney, 510);
    EXPECT_EQ(store->currentEquippedVehicle, "Van");
    EXPECT_EQ(State("Van"), ItemState::Equipped);
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Van");
}

TEST_F(StoreTest, WithoutRosterOrBagLookTheStatesStillChangeAndAreSaved) {
    Build({{"PlayerMoney", Int(1000)}}, [this] {
        store->vehicleManager = nullptr;
        store->bagManager = nullptr;
        VehicleManager::instance = nullptr;  // no fallback either
        // Destroying the bag object leaves nothing for a search of the scene to find.
        platform::Destroy(bags->gameObject());
    });
    platform::LogCapture log;
    // Unset once more because the store looks for missing references when it starts. From here the
    // purchases must manage without them.
    store->vehicleManager = nullptr;
    store->bagManager = nullptr;
    // A missing roster or bag look is a warning, not a refusal: the purchase succeeds, and the
    // item is equipped and saved.
    ASSERT_TRUE(store->PurchaseItem("Scooter"));
    ASSERT_TRUE(store->PurchaseItem("Insulated Bag"));
    EXPECT_TRUE(log.Contains("VehicleManager not assigned to StoreManager!", platform::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("BagManager not assigned to StoreManager!", platform::LogLevel::Warning));
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Scooter");
    EXPECT_EQ(world->SavedString("EquippedBag"), "Insulated Bag");
}

TEST_F(StoreTest, AMappingPastTheRosterLeavesTheRosterOnAVehicleItHas) {
    Build({{"PlayerMoney", Int(1000)}});
    // Entry 1 is the Scooter's mapping, and 12 lies past the five roster entries.
    store->vehicleMappings[1].vehicleManagerIndex = 12;
    platform::LogCapture log;
    // The purchase itself still succeeds. What fails is the roster switch, which logs an error and
    // keeps entry 0 active, so the player is not left without a vehicle.
    ASSERT_TRUE(store->PurchaseItem("Scooter"));
    EXPECT_EQ(roster->_currentVehicle, 0);
    EXPECT_EQ(ActiveRosterObject(), "Bicycle");
    EXPECT_TRUE(log.Contains("roster entry 12", platform::LogLevel::Error));
}

TEST_F(StoreTest, MappingsAndVehicleQueries) {
    Build();
    store->vehicleMappings.push_back({"Scooter", 9});  // a later duplicate is never reached
    EXPECT_EQ(store->GetVehicleIndex("Scooter"), 1);
    EXPECT_EQ(store->GetVehicleIndex("Rocket"), -1);
    EXPECT_EQ(store->GetBagIndex("Thermal Bag"), 3);
    EXPECT_EQ(store->GetBagIndex(""), -1);
    EXPECT_EQ(store->GetVehicleCount(), 5);
    // The rows -1 and 5 stand just outside the valid range 0 to 4 and must answer false and an
    // empty name rather than fail.
    struct Q {
        int index;
        bool owned, equipped;
        const char* name;
    } queries[] = {{-1, false, false, ""},
                   {0, true, true, "Bicycle"},
                   {1, false, false, "Scooter"},
                   {5, false, false, ""}};
    for (const Q& q : queries) {
        EXPECT_EQ(store->IsVehicleOwned(q.index), q.owned) << q.index;
        EXPECT_EQ(store->IsVehicleEquipped(q.index), q.equipped) << q.index;
        EXPECT_EQ(store->GetVehicleName(q.index), q.name) << q.index;
    }
}

TEST_F(StoreTest, ResetAllItemsRestoresTheFreshCatalogueAndSavesIt) {
    Build({{"PlayerMoney", Int(1000)}});
    // A vehicle and a bag are bought first so that the reset has owned and equipped items of both
    // types to undo.
    store->PurchaseItem("Scooter");
    store->PurchaseItem("Thermal Bag");
    store->ResetAllItems();
    // The reset state is not quite that of a fresh start: free items come back as Owned, and
    // nothing is equipped until something equips it.
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{});
    EXPECT_EQ(EquippedItems(ItemType::Bag), V{});
    EXPECT_EQ(State("Bicycle"), ItemState::Owned);
    EXPECT_EQ(State("Scooter"), ItemState::NotOwned);
    // The default "x" tells an id saved as empty from a key that was not saved at all.
    EXPECT_EQ(world->SavedString("EquippedVehicle", "x"), "");
    EXPECT_EQ(world->SavedInt("Item_Thermal Bag_State", -1), 0);
    EXPECT_EQ(Message(), "All items reset to default state!");
    EXPECT_EQ(store->errorMessageText->color, EnhancedStoreManager::kYellow);
}

// ---------------------------------------------------------------------------------------------------------
// Buying with money

TEST_F(StoreTest, BuyingAVehicleEquipsItSwitchesTheRosterAndAnnouncesInOrder) {
    // The price of 100 leaves 250 - 100 = 150, the amount the wallet, the text, the event and the
    // save must agree on.
    Build({{"PlayerMoney", Int(250)}});
    store->ConfirmPurchase(Item("Scooter"));
    EXPECT_EQ(store->playerMoney, 150);
    EXPECT_EQ(store->moneyText->text, "150");
    EXPECT_EQ(State("Scooter"), ItemState::Equipped);
    EXPECT_EQ(State("Bicycle"), ItemState::Owned);
    EXPECT_EQ(ActiveRosterObject(), "Scooter");
    EXPECT_EQ(roster->_currentVehicle, 1);
    // The order is part of the contract: listeners hear of the purchase first, then of the
    // equipping, and the new balance comes last.
    EXPECT_EQ(events, (V{"purchased Scooter", "equipped Scooter", "money 150"}));
    EXPECT_EQ(DesignEvents(), V{"vehicle_buy_Scooter"});
    EXPECT_EQ(AdjustTrackingManager::store_ride_buy, 1);
    EXPECT_FALSE(tutorial->BuyBagHand->activeSelf());
    EXPECT_TRUE(store->congratulation_panel->activeSelf());
    EXPECT_EQ(store->vehicleImg->sprite.name, "congrats_Scooter");
    EXPECT_EQ(StoreSounds(), V{"purchaseSound"});
    EXPECT_EQ(world->SavedInt("PlayerMoney"), 150);  // flushed inside the purchase
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Scooter");
}

TEST_F(StoreTest, TheConfettiFollowsTwoSecondsOfGameTimeAtTheSavedEffectsVolume) {
    // 0.99 checks that the saved volume is passed on unrounded, and 0 that the sound is not
    // started at all.
    for (float volume : {1.0f, 0.99f, 0.0f}) {
        SCOPED_TRACE(volume);
        events.clear();
        Build({{"PlayerMoney", Int(250)}, {"sounds", platform::PrefValue::Float(volume)}});
        store->PurchaseItem("Scooter");
        // With the time scale at 0, five seconds of stepping must not use up any of the two-second
        // delay.
        world->e().SetTimeScale(0);
        world->Seconds(5);
        EXPECT_TRUE(sounds->Played().empty());  // paused: the delay holds
        world->e().SetTimeScale(1);
        // 1.9 s falls just short of the delay and the further 0.2 s reaches 2.1 s, so the sound
        // has to start in between.
        world->Seconds(1.9f);
        EXPECT_TRUE(sounds->Played().empty());
        world->Seconds(0.2f);
        EXPECT_EQ(sounds->Played(), volume > 0.0f ? V{"ConfettiSound"} : V{});
        if (volume > 0.0f) {
            EXPECT_FLOAT_EQ(sounds->LastEffectVolume(), volume);
        }
    }
}

TEST_F(StoreTest, TooLittleMoneyOpensTheDialogAndChangesNothingButTheFirstAttemptFlag) {
    // One short of the Scooter's price of 100.
    Build({{"PlayerMoney", Int(99)}});
    store->ConfirmPurchase(Item("Scooter"));
    EXPECT_TRUE(store->NoCashDialouge->activeSelf());
    EXPECT_EQ(StoreSounds(), V{"errorSound"});
    EXPECT_EQ(store->playerMoney, 99);
    EXPECT_EQ(State("Scooter"), ItemState::NotOwned);
    // A refused purchase raises no event, not even one for the unchanged balance.
    EXPECT_TRUE(events.empty());
    // The flag marks the first attempt and not the first success, so the hint to close the store
    // appears even though nothing was bought.
    EXPECT_EQ(PrefsManager::storeCloseButtonStatus(), 1);
    EXPECT_TRUE(store->storeCloseHand->activeSelf());
}

TEST_F(StoreTest, WhoCanBuyWhat) {
    Build({{"PlayerMoney", Int(100)}, {"Item_Van_State", Int(1)}});
    struct Case {
        const char* id;
        int money;
        bool can;
    } cases[] = {
        {"Rocket", 1000, false}, {"Bicycle", 1000, false},
        {"Van", 1000, false},  // unknown, equipped, owned
        {"Scooter", 100, true},  {"Scooter", 99, false},
        {"Paper Bag", 0, true},  // exact price; price 0
        {"Car", 0, true},        {"Insulated Bag", -5, false},
    };
    for (const Case& c : cases) {
        // Written straight into the field, so that each row has its own balance whatever the rows
        // before it used. Nothing is bought here, and the item states stay as loaded.
        store->playerMoney = c.money;
        EXPECT_EQ(store->CanPurchaseItem(c.id), c.can) << c.id << " with " << c.money;
    }
}

TEST_F(StoreTest, AFreeOrZeroPricedBagKeepsTheWalletButStillAnnouncesIt) {
    // A free item with a price: 70 is more than the wallet's 40, so the purchase passes only if
    // the price of a free item is ignored.
    catalogue.bags[4]->purchaseType = PurchaseType::Free;
    catalogue.bags[4]->price = 70;
    for (const char* id : {"Paper Bag", "Ad Bag"}) {
        SCOPED_TRACE(id);
        events.clear();
        Build({{"PlayerMoney", Int(40)}});
        ASSERT_TRUE(store->PurchaseItem(id));
        EXPECT_EQ(store->playerMoney, 40);
        // The money event is raised with the same balance even though nothing was paid, so
        // listeners must not take it as a sign of a change.
        EXPECT_EQ(events, (V{std::string("purchased ") + id, std::string("equipped ") + id, "money 40"}));
        EXPECT_EQ(DesignEvents(), V{std::string("bag_buy_") + id});
        EXPECT_EQ(AdjustTrackingManager::store_bag_buy, 1);
        EXPECT_EQ(State("Starter Bag"), ItemState::Owned);
        // The counter is static and outlives the world. Cleared here, it must be exactly 1 again
        // for the second bag.
        AdjustTrackingManager::ResetAll();
    }
}

TEST_F(StoreTest, ABoughtBagShowsOnTheBagOneSecondLaterEvenWhilePaused) {
    Build({{"PlayerMoney", Int(500)}});
    world->Seconds(1.1f);  // the start-up look is in place
    store->PurchaseItem("Thermal Bag");
    // Pausing game time must not hold this delay, unlike the confetti's: the bag look waits in
    // real time.
    world->e().SetTimeScale(0);
    // 0.9 s still shows the old texture, and 0.2 s more passes the one-second mark.
    world->Seconds(0.9f);
    EXPECT_EQ(BagTexture(), "bag_texture_0");
    world->Seconds(0.2f);
    EXPECT_EQ(BagTexture(), "bag_texture_3");
    // The Thermal Bag is entry 3, whose size is 1.0 + 0.1 * 3 = 1.3.
    EXPECT_FLOAT_EQ(bags->_bag->transform().localScale.x, 1.3f);
}

TEST_F(StoreTest, WhileRidingABoughtVehicleIsOnlyOwnedButABoughtBagIsEquipped) {
    Build({{"PlayerMoney", Int(1000)}});
    Ride(true);
    ASSERT_TRUE(store->PurchaseItem("Scooter"));
    // The vehicle under the player must not be swapped, so the purchase stops at Owned. The
    // congratulation panel and the analytics event are left out with it.
    EXPECT_EQ(State("Scooter"), ItemState::Owned);
    EXPECT_EQ(State("Bicycle"), ItemState::Equipped);
    EXPECT_EQ(ActiveRosterObject(), "Bicycle");
    EXPECT_FALSE(store->congratulation_panel->activeSelf());
    EXPECT_EQ(DesignEvents(), V{});
    ASSERT_TRUE(store->PurchaseItem("Insulated Bag"));
    EXPECT_EQ(State("Insulated Bag"), ItemState::Equipped);
    // The Scooter has no "equipped" entry, while the bag has one. The balances are 1000 - 100 =
    // 900 and 900 - 50 = 850.
    EXPECT_EQ(events, (V{"purchased Scooter", "money 900", "purchased Insulated Bag",
                         "equipped Insulated Bag", "money 850"}));
}

// ---------------------------------------------------------------------------------------------------------
// Equipping

TEST_F(StoreTest, EquippingAnOwnedItemSwitchesItAndSaysSo) {
    // Both items are saved as owned but not equipped, which is the state EquipItem requires.
    Build({{"Item_Van_State", Int(1)}, {"Item_Insulated Bag_State", Int(1)}});
    ASSERT_TRUE(store->EquipItem("Van"));
    EXPECT_EQ(Message(), "Now riding Van!");
    EXPECT_EQ(store->errorMessageText->color, store->blackGreyColor);
    EXPECT_EQ(ActiveRosterObject(), "Van");
    ASSERT_TRUE(store->EquipItem("Insulated Bag"));
    EXPECT_EQ(Message(), "Equipped Insulated Bag!");
    // Vehicle and bag are separate slots: equipping the bag afterwards leaves the Van equipped.
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Van"});
    EXPECT_EQ(EquippedItems(ItemType::Bag), V{"Insulated Bag"});
    EXPECT_EQ(events, (V{"equipped Van", "equipped Insulated Bag"}));
    EXPECT_EQ(StoreSounds(), (V{"equipSound", "equipSound"}));
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Van");
}

TEST_F(StoreTest, EquipRefusals) {
    // The first three rows are refused without a message, while riding or a running order tells
    // the player why. Both of those limits apply to vehicles only, as the last row shows by
    // equipping a bag under both at once.
    struct Case {
        const char* what;
        const char* id;
        bool riding, order;
        bool equips;
        const char* message;
    } cases[] = {
        {"not owned", "Scooter", false, false, false, ""},
        {"already equipped", "Bicycle", false, false, false, ""},
        {"unknown", "Rocket", false, false, false, ""},
        {"vehicle while riding", "Van", true, false, false,
         "Get off your current vehicle before switching to a different one!"},
        {"vehicle during an order", "Van", false, true, false,
         "Complete Current Order before switching to a different one!"},
        {"a bag while riding during an order", "Insulated Bag", true, true, true, "Equipped Insulated Bag!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        Build({{"Item_Van_State", Int(1)}, {"Item_Insulated Bag_State", Int(1)}});
        // Set after Build, which would reset the riding flag and replace the order desk.
        Ride(c.riding);
        orders->isOrderActive = c.order;
        EXPECT_EQ(store->EquipItem(c.id), c.equips);
        EXPECT_EQ(Message(), c.message);
        // A refusal must leave no trace: no event, and the starting vehicle still equipped.
        if (!c.equips) {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Bicycle"});
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Rewarded unlock

class StoreAdTest : public StoreTest {
protected:
    // Adds the rewarded-ad controller and the bridge before the first frame, so that they start
    // together with the store. Both pointers belong to the world built here.
    void BuildWithAds() {
        Build({}, [this] {
            platform::BuildScope scope(world->e());
            rewarded = world->e().CreateObject("Rewarded")->AddComponent<RewardedAdsController>();
            ads = world->e().CreateObject("AdBridge")->AddComponent<SimpleAdManager>();
        });
    }
    RewardedAdsController* rewarded = nullptr;
    SimpleAdManager* ads = nullptr;
};

TEST_F(StoreAdTest, AnAdItemIsUnlockedWhenTheRewardArrives) {
    BuildWithAds();
    // The request only prepares the reward: the bridge remembers the item, the placement takes the
    // item's name, and a result callback is set. The item stays not owned until that callback
    // reports success.
    store->ConfirmAdPurchase(Item("Car"));
    EXPECT_EQ(ads->pendingAdReward, Item("Car"));
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "Car");
    ASSERT_TRUE(RewardedAdsController::RewardActionResult);
    EXPECT_EQ(State("Car"), ItemState::NotOwned);

    // The test stands in for the ad and calls the callback itself with success.
    RewardedAdsController::RewardActionResult(true);
    EXPECT_EQ(State("Car"), ItemState::Equipped);
    EXPECT_EQ(State("Bicycle"), ItemState::Owned);
    EXPECT_EQ(ActiveRosterObject(), "Car");
    // Cleared on delivery, so that a later result cannot grant the same item twice.
    EXPECT_EQ(ads->pendingAdReward, nullptr);
    EXPECT_EQ(events, (V{"ad Car", "purchased Car", "equipped Car"}));  // no money moved
    EXPECT_EQ(DesignEvents(), V{"rv_vehicle_unlock_Car"});
    EXPECT_EQ(AdjustTrackingManager::store_ride_rewarded_count, 1);
    EXPECT_TRUE(store->congratulation_panel->activeSelf());
    EXPECT_EQ(world->SavedInt("Item_Car_State"), 2);
}

TEST_F(StoreAdTest, ABagWonByAdIsEquippedAndAVehicleWonWhileRidingIsOnlyOwned) {
    BuildWithAds();
    // Riding decides the outcome by item type: a bag can be changed on a vehicle, but the vehicle
    // cannot.
    Ride(true);
    store->ConfirmAdPurchase(Item("Ad Bag"));
    // Each request is answered before the next one is made, since there is a single callback and a
    // single pending item.
    RewardedAdsController::RewardActionResult(true);
    store->ConfirmAdPurchase(Item("Car"));
    RewardedAdsController::RewardActionResult(true);
    EXPECT_EQ(State("Ad Bag"), ItemState::Equipped);
    EXPECT_EQ(State("Car"), ItemState::Owned);
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Bicycle"});
    // The Car adds no unlock event, because it was won while riding and so not equipped.
    EXPECT_EQ(DesignEvents(), V{"rv_bag_unlock_Ad Bag"});
    EXPECT_EQ(events, (V{"ad Ad Bag", "purchased Ad Bag", "equipped Ad Bag", "ad Car", "purchased Car"}));
}

TEST_F(StoreAdTest, AFailedAdGivesNothingAndSaysSoInRed) {
    BuildWithAds();
    store->ConfirmAdPurchase(Item("Car"));
    // The bridge's own failure path, which must drop the pending item as well as show the message.
    ads->TestAdFailure();
    EXPECT_EQ(Message(), "Ad failed to load or was skipped. No reward given.");
    EXPECT_EQ(store->errorMessageText->color, EnhancedStoreManager::kRed);
    EXPECT_EQ(ads->pendingAdReward, nullptr);
    ads->TestAdSuccess();  // nothing pending any more
    EXPECT_EQ(State("Car"), ItemState::NotOwned);
}

TEST_F(StoreTest, WithoutTheAdBridgePressingAnAdItemDoesNothing) {
    Build();
    // Also removes the fixture's recording listener, so the request reaches nobody at all.
    EnhancedStoreManager::OnAdRequested.Clear();
    store->ConfirmAdPurchase(Item("Car"));
    // Without the bridge no result callback is set, and so nothing can be granted later.
    EXPECT_FALSE(RewardedAdsController::RewardActionResult);
    EXPECT_EQ(State("Car"), ItemState::NotOwned);
}

// ---------------------------------------------------------------------------------------------------------
// Unlocks (the day gifts)

TEST_F(StoreTest, TheDayGiftEquipsTheVehicleAndItIsStillRiddenAfterARestart) {
    Build();
    // Index 4 is the Van. The result is true because the vehicle was not owned before.
    ASSERT_TRUE(store->UnlockVehicleByIndex(4, true));
    EXPECT_EQ(State("Van"), ItemState::Equipped);
    EXPECT_EQ(State("Bicycle"), ItemState::Owned);
    EXPECT_EQ(ActiveRosterObject(), "Van");
    EXPECT_EQ(Message(), "Unlocked Van!");
    EXPECT_EQ(StoreSounds(), V{"purchaseSound"});
    EXPECT_EQ(DesignEvents(), V{"vehicle_unlock_by_index_Van"});
    EXPECT_TRUE(events.empty());  // the unlock raises no store event
    Build(Committed());
    EXPECT_EQ(store->currentEquippedVehicle, "Van");
    EXPECT_EQ(ActiveRosterObject(), "Van");
}

TEST_F(StoreTest, UnlockByIndexRefusals) {
    Build({{"Item_Van_State", Int(1)}});
    {
        platform::LogCapture log;
        // With five vehicles, 5 is the first index out of range.
        EXPECT_FALSE(store->UnlockVehicleByIndex(5, true));
        EXPECT_TRUE(
            log.Contains("Invalid vehicle index: 5. Valid range is 0 to 4", platform::LogLevel::Error));
    }
    {
        platform::LogCapture log;
        // The Bicycle is already ridden, so the call warns, returns false and changes nothing.
        EXPECT_FALSE(store->UnlockVehicleByIndex(0, true));
        EXPECT_TRUE(log.Contains("Vehicle 'Bicycle' at index 0 is already owned/equipped.",
                                 platform::LogLevel::Warning));
        EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Bicycle"});
    }
    // Already owned: still equipped, after the forced get-out.
    GameControl::driving = true;
    // False means that nothing was newly unlocked, not that nothing happened: the Van is equipped
    // and saved all the same. Callers must not read it as a failure to equip.
    EXPECT_FALSE(store->UnlockVehicleByIndex(4, true));
    EXPECT_FALSE(GameControl::driving);
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Van"});
    EXPECT_EQ(ActiveRosterObject(), "Van");
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Van");
    // Without auto-equip it only becomes owned.
    ASSERT_TRUE(store->UnlockVehicleByIndex(1, false));
    // The call returned true for a new unlock, but with auto-equip off the Van keeps its place.
    EXPECT_EQ(State("Scooter"), ItemState::Owned);
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Van"});
}

TEST_F(StoreTest, AGiftTakenWhileRidingSwitchesTheRosterOnlyOnceThePlayerIsOff) {
    Build();
    Ride(true);
    ASSERT_TRUE(store->UnlockVehicleByIndex(4, true));
    // State and save change at once while the roster object waits, so for a time the two differ.
    // Closing the app in between still keeps the gift.
    EXPECT_EQ(State("Van"), ItemState::Equipped);
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Van");
    // Three seconds of waiting show that the switch depends on the riding flag and not on a timer.
    world->Seconds(3);
    EXPECT_EQ(ActiveRosterObject(), "Bicycle");  // never turned off under its rider
    Ride(false);
    // One frame after the flag is cleared has to be enough for the switch.
    world->Step();
    EXPECT_EQ(ActiveRosterObject(), "Van");
    EXPECT_EQ(roster->_currentVehicle, 4);
}

TEST_F(StoreTest, TheForcedGetOutOfAnOwnedGiftWaitsForTheDismountToFinish) {
    // An owned vehicle takes the path that forces the player off first.
    Build({{"Item_Van_State", Int(1)}});
    Ride(true);
    GameControl::driving = true;
    EXPECT_FALSE(store->UnlockVehicleByIndex(4, true));
    // Two flags are involved: `driving` goes false at once, while the riding flag set by the test
    // stays true until the dismount is done. The roster must wait for the second one.
    EXPECT_FALSE(GameControl::driving);
    EXPECT_EQ(ActiveRosterObject(), "Bicycle");
    Ride(false);  // the mount machine finished the dismount
    world->Step();
    EXPECT_EQ(ActiveRosterObject(), "Van");
}

TEST_F(StoreTest, UnlockAllItemsOwnsEverythingAndCountsIt) {
    Build({{"Item_Van_State", Int(1)}});
    store->UnlockAllItems();
    // Ten items less the Bicycle, the Starter Bag and the already owned Van make 7.
    EXPECT_EQ(Message(), "Successfully unlocked 7 items!");
    // One event per item that changed, vehicles before bags in catalogue order, and the summary
    // last. The Van, already owned, has none.
    EXPECT_EQ(DesignEvents(),
              (V{"debug_vehicle_unlock_Scooter", "debug_vehicle_unlock_Motorbike", "debug_vehicle_unlock_Car",
                 "debug_bag_unlock_Insulated Bag", "debug_bag_unlock_Paper Bag",
                 "debug_bag_unlock_Thermal Bag", "debug_bag_unlock_Ad Bag", "debug_unlock_all_items"}));
    EXPECT_EQ(StoreSounds(), V{"purchaseSound"});
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Bicycle"});  // nothing equipped by it
    for (const StoreItemPtr& item : store->vehicleItems) EXPECT_FALSE(item->IsNotOwned()) << item->id;
    EXPECT_EQ(world->SavedInt("Item_Ad Bag_State"), 1);
    // A second call finds nothing to unlock, so it changes the message and plays no further sound.
    store->UnlockAllItems();
    EXPECT_EQ(Message(), "All items are already unlocked!");
    EXPECT_EQ(StoreSounds(), V{"purchaseSound"});
}

TEST_F(StoreTest, UnlockAllVehiclesAndAllBags) {
    Build();
    store->UnlockAllVehicles();
    // Five vehicles less the Bicycle. The bags below come to 4 in the same way, less the Starter
    // Bag.
    EXPECT_EQ(Message(), "Unlocked 4 vehicles!");
    EXPECT_EQ(DesignEvents(), (V{"vehicle_unlock_Scooter", "vehicle_unlock_Motorbike", "vehicle_unlock_Car",
                                 "vehicle_unlock_Van"}));
    store->UnlockAllVehicles();
    EXPECT_EQ(Message(), "All vehicles are already unlocked!");
    store->UnlockAllBags();
    EXPECT_EQ(Message(), "Unlocked 4 bags!");
    store->UnlockAllBags();
    EXPECT_EQ(Message(), "All bags are already unlocked!");
    // Four calls but two sounds: the calls that unlocked nothing stay silent.
    EXPECT_EQ(StoreSounds(), (V{"purchaseSound", "purchaseSound"}));
    EXPECT_EQ(State("Thermal Bag"), ItemState::Owned);
}

// ---------------------------------------------------------------------------------------------------------
// Wallet

TEST_F(StoreTest, TheWalletSaturatesAndEveryChangeSavesTheWholeStore) {
    // The balance starts close to the upper limit: after the Scooter it is INT_MAX - 105, so
    // adding 1000 would overflow and must stop at INT_MAX.
    Build({{"PlayerMoney", Int(INT_MAX - 5)}});
    store->PurchaseItem("Scooter");
    store->AddMoney(1000);
    EXPECT_EQ(store->playerMoney, INT_MAX);
    // INT_MIN has no positive counterpart in an int, so the deduction cannot be done by negating
    // the amount. Taking away a negative amount is a credit, and the wallet is already full.
    store->DeductMoney(INT_MIN);
    EXPECT_EQ(store->playerMoney, INT_MAX);
    // The balance goes from INT_MAX to 0 and then to -INT_MAX, which is one above INT_MIN. The
    // last 10 would pass the lower limit and must stop at it.
    store->DeductMoney(INT_MAX);
    store->DeductMoney(INT_MAX);
    store->DeductMoney(10);
    EXPECT_EQ(store->playerMoney, INT_MIN);
    EXPECT_EQ(world->SavedInt("PlayerMoney"), INT_MIN);
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Scooter");
    // Having exactly the amount asked for is enough, and one more than the balance is not, even at
    // the lowest value.
    EXPECT_TRUE(store->HasMoney(INT_MIN));
    EXPECT_FALSE(store->HasMoney(INT_MIN + 1));
}

}  // namespace
}  // namespace courier::store_test
