/*
 * Starts trials of store items in a test world and checks what is equipped, announced and saved
 * while a trial runs and after it ends. A test builds the store from a save, calls TryItem and
 * then moves game time forward, so the 30-second limit is crossed by adding up seconds. During a
 * trial the tried item is Equipped in memory while the save keeps the state from before it.
 * Several tests feed Committed() back into Build to see what outlives a restart. Vehicle and bag
 * trials are independent and can run together.
 */
#include <string>
#include <vector>

#include "tests/interface/store_fixture.h"

namespace courier::store_test {
namespace {

using V = std::vector<std::string>;

/// A player with money, the Scooter and the Insulated Bag owned; the Motorbike and the Thermal Bag offer
/// the trial.
class StoreTrialTest : public StoreTest {
protected:
    // Entries in extra are written after the defaults, so a test can replace a default as well as
    // add a key. No vehicle is marked as equipped here; the tests count on the Bicycle being the
    // one in use after the build.
    void BuildOwning(const Save& extra = {}) {
        Save save = {
            {"PlayerMoney", Int(1000)}, {"Item_Scooter_State", Int(1)}, {"Item_Insulated Bag_State", Int(1)}};
        for (const auto& [k, v] : extra) save[k] = v;
        Build(save);
    }
    /// The store's own invariant: at most one Equipped item per type, named by the equipped id.
    void ExpectOneEquipped() const {
        for (ItemType type : {ItemType::Vehicle, ItemType::Bag}) {
            V equipped = EquippedItems(type);
            const std::string& id =
                type == ItemType::Bag ? store->currentEquippedBag : store->currentEquippedVehicle;
            EXPECT_LE(equipped.size(), 1u);
            // An empty id has to match an empty list. V{id} alone would give a list holding one
            // empty string and fail when nothing is equipped.
            EXPECT_EQ(equipped, id.empty() ? V{} : V{id});
        }
    }
};

TEST_F(StoreTrialTest, AVehicleTrialRidesTheItemForThirtySecondsOfGameTimeThenPutsTheOldOneBack) {
    BuildOwning();
    store->TryItem("Motorbike");
    EXPECT_EQ(events, V{"tried Motorbike"});
    EXPECT_EQ(Message(), "Trial riding Motorbike for 30 seconds!");
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    EXPECT_EQ(State("Bicycle"), ItemState::Owned);
    EXPECT_EQ(ActiveRosterObject(), "Motorbike");
    EXPECT_TRUE(store->IsTrialRunning(ItemType::Vehicle));

    // 29.9 seconds is just inside the limit and the next 0.2 brings the total to 30.1, so the two
    // steps pin the end of the trial between them.
    world->Seconds(29.9f);
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    world->Seconds(0.2f);
    EXPECT_EQ(State("Motorbike"), ItemState::NotOwned);
    EXPECT_EQ(State("Bicycle"), ItemState::Equipped);
    EXPECT_EQ(store->currentEquippedVehicle, "Bicycle");
    EXPECT_EQ(ActiveRosterObject(), "Bicycle");
    EXPECT_EQ(Message(), "Trial ride of Motorbike ended!");
    EXPECT_FALSE(store->IsTrialRunning(ItemType::Vehicle));
    EXPECT_EQ(events, V{"tried Motorbike"});  // neither start nor end counts as an equip
    // The trial never writes itself: only the state from before it is saved.
    EXPECT_EQ(world->SavedInt("Item_Motorbike_State", -1), 0);
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Bicycle");
}

TEST_F(StoreTrialTest, ClosingTheAppMidTrialBeforeTheStoreEverSavedRidesThePreviousVehicleAgain) {
    for (const char* tried : {"Motorbike", "Thermal Bag"}) {
        SCOPED_TRACE(tried);
        Build();  // a fresh install: nothing of the store saved yet
        store->TryItem(tried);
        world->Seconds(5);
        world->e().SetPaused(true);  // backgrounded, then killed
        // The second Build starts from what the first run had committed, so a tried item that
        // leaked into the save would show up here as owned or equipped.
        Build(Committed());
        EXPECT_EQ(State(tried), ItemState::NotOwned);
        EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Bicycle"});
        EXPECT_EQ(EquippedItems(ItemType::Bag), V{"Starter Bag"});
        EXPECT_EQ(ActiveRosterObject(), "Bicycle");
        world->Seconds(1.1f);
        EXPECT_EQ(BagTexture(), "bag_texture_0");
    }
}

TEST_F(StoreTrialTest, ABagTrialSaysSoAndWithNothingEquippedBeforePutsNothingBack) {
    BuildOwning({{"CurrentBagIndex", Int(9)}});  // no bag equipped
    store->TryItem("Thermal Bag");
    EXPECT_EQ(Message(), "Trying Thermal Bag for 30 seconds!");
    // The bag texture is read only after 1.1 seconds of game time, not straight after the trial
    // starts. Those seconds count towards the trial: 1.1 + 29.0 = 30.1, just past its end.
    world->Seconds(1.1f);
    EXPECT_EQ(BagTexture(), "bag_texture_3");
    world->Seconds(29.0f);
    EXPECT_EQ(Message(), "Trial of Thermal Bag ended!");
    EXPECT_EQ(EquippedItems(ItemType::Bag), V{});
    EXPECT_EQ(store->currentEquippedBag, "");
    EXPECT_EQ(State("Thermal Bag"), ItemState::NotOwned);
}

TEST_F(StoreTrialTest, PausingStopsTheTrialClock) {
    BuildOwning();
    store->TryItem("Motorbike");
    world->Seconds(10);
    world->e().SetTimeScale(0);
    // At time scale 0 these 120 seconds add nothing to the trial. It has used 10 seconds before
    // the pause, reaches 29.9 with the next 19.9 and passes the limit at 30.1.
    world->Seconds(120);
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    world->e().SetTimeScale(1);
    world->Seconds(19.9f);
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    world->Seconds(0.2f);
    EXPECT_EQ(State("Motorbike"), ItemState::NotOwned);
}

TEST_F(StoreTrialTest, ATrialThatRunsOutWhileRidingEndsOnceThePlayerIsOff) {
    BuildOwning();
    store->TryItem("Motorbike");
    Ride(true);
    // 45 seconds is 15 past the limit, but the end is held back for as long as the player is
    // riding.
    world->Seconds(45);
    // The tried vehicle is still the one under the rider, and still the store's.
    EXPECT_EQ(ActiveRosterObject(), "Motorbike");
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    ExpectOneEquipped();
    // A save meanwhile already keeps what the player owns.
    store->AddMoney(1);
    EXPECT_EQ(world->SavedInt("Item_Motorbike_State", -1), 0);
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Bicycle");

    Ride(false);
    // One step after getting off is enough for the overdue trial to end; no further 30 seconds are
    // counted.
    world->Step();
    EXPECT_EQ(State("Motorbike"), ItemState::NotOwned);
    EXPECT_EQ(ActiveRosterObject(), "Bicycle");
    EXPECT_EQ(Message(), "Trial ride of Motorbike ended!");
    ExpectOneEquipped();
}

TEST_F(StoreTrialTest, EquippingOrBuyingAnotherItemDuringATrialLeavesOnlyThatOneEquipped) {
    // Each case tries one item and then equips or buys another of the same type. The Scooter and
    // the Insulated Bag are owned in the starting save, so they can be equipped; the Van and the
    // Paper Bag have to be bought, and buying is expected to equip them too.
    struct Case {
        const char* what;
        const char* tried;
        std::function<void(EnhancedStoreManager&)> during;
        const char* equipped;
        ItemType type;
    } cases[] = {
        {"equip a vehicle", "Motorbike", [](EnhancedStoreManager& s) { s.EquipItem("Scooter"); }, "Scooter",
         ItemType::Vehicle},
        {"buy a vehicle", "Motorbike", [](EnhancedStoreManager& s) { s.PurchaseItem("Van"); }, "Van",
         ItemType::Vehicle},
        {"equip a bag", "Thermal Bag", [](EnhancedStoreManager& s) { s.EquipItem("Insulated Bag"); },
         "Insulated Bag", ItemType::Bag},
        {"buy a bag", "Thermal Bag", [](EnhancedStoreManager& s) { s.PurchaseItem("Paper Bag"); },
         "Paper Bag", ItemType::Bag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildOwning();
        store->TryItem(c.tried);
        world->Seconds(5);
        c.during(*store);
        // The tried item was never the player's: it does not become owned by being replaced.
        EXPECT_EQ(State(c.tried), ItemState::NotOwned);
        // 5 + 30 = 35 seconds since the trial began, so a trial still running after the
        // replacement would have ended by now and put the earlier item back over the new one.
        world->Seconds(30);
        EXPECT_EQ(EquippedItems(c.type), V{c.equipped});
        ExpectOneEquipped();
        EXPECT_EQ(State(c.tried), ItemState::NotOwned);
        if (c.type == ItemType::Vehicle) {
            EXPECT_EQ(ActiveRosterObject(), c.equipped);
        }

        Build(Committed());
        EXPECT_EQ(EquippedItems(c.type), V{c.equipped});
        EXPECT_EQ(State(c.tried), ItemState::NotOwned);
    }
}

TEST_F(StoreTrialTest, ASaveDuringATrialKeepsWhatThePlayerOwnsAcrossARestart) {
    BuildOwning({{"Item_Thermal Bag_State", Int(0)}});
    // An assertion, because the later checks need the Insulated Bag to be the bag in use before
    // the Thermal Bag trial starts.
    ASSERT_TRUE(store->EquipItem("Insulated Bag"));
    store->TryItem("Motorbike");
    store->TryItem("Thermal Bag");
    store->AddMoney(37);  // a delivery reward lands mid-trial
    world->Step();
    EXPECT_EQ(world->SavedString("EquippedVehicle"), "Bicycle");
    EXPECT_EQ(world->SavedString("EquippedBag"), "Insulated Bag");
    EXPECT_EQ(world->SavedInt("CurrentBagIndex", -1), 1);
    EXPECT_EQ(world->SavedInt("Item_Motorbike_State", -1), 0);
    EXPECT_EQ(world->SavedInt("Item_Thermal Bag_State", -1), 0);
    // Saved states are numbers: 0 is not owned, 1 owned and 2 equipped. The Bicycle is saved as 2
    // although in memory the Motorbike has taken its place.
    EXPECT_EQ(world->SavedInt("Item_Bicycle_State", -1), 2);
    EXPECT_EQ(world->SavedInt("Item_Insulated Bag_State", -1), 2);
    // In memory the trial goes on.
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);

    Build(Committed());  // the app was closed mid-trial
    // 1000 from the starting save plus the 37 earned during the trials: the money is kept while
    // the trials are dropped.
    EXPECT_EQ(store->playerMoney, 1037);
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Bicycle"});
    EXPECT_EQ(EquippedItems(ItemType::Bag), V{"Insulated Bag"});
    EXPECT_EQ(State("Motorbike"), ItemState::NotOwned);
    EXPECT_EQ(ActiveRosterObject(), "Bicycle");
}

TEST_F(StoreTrialTest, ASecondTrialOfOneTypePutsBackWhatTheFirstWould) {
    // Set before BuildOwning, so that the store is built with the Van already open to trials.
    catalogue.vehicles[4]->canTry = true;  // the Van too
    BuildOwning();
    store->TryItem("Motorbike");
    world->Seconds(10);
    store->TryItem("Van");
    EXPECT_EQ(State("Motorbike"), ItemState::NotOwned);
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Van"});
    // 10 + 25 = 35 seconds after the first trial began, but only 25 into the second, so the Van
    // stays.
    world->Seconds(25);  // past the first trial's end: it no longer runs
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Van"});
    // The second trial is now 31 seconds old and ends. It returns to the Bicycle, equipped before
    // either trial, and not to the Motorbike, which was only on trial itself.
    world->Seconds(6);
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{"Bicycle"});
    EXPECT_EQ(State("Motorbike"), ItemState::NotOwned);
    EXPECT_EQ(State("Van"), ItemState::NotOwned);
    EXPECT_EQ(Message(), "Trial ride of Van ended!");
}

TEST_F(StoreTrialTest, TrialRefusals) {
    BuildOwning();
    orders->isOrderActive = true;  // an order does not block a trial
    // The Scooter is already owned, the Van is not open to trials in the default catalogue and the
    // Bicycle is in use. A refused trial leaves no event.
    for (const char* id : {"Scooter", "Van", "Rocket", "Bicycle"}) store->TryItem(id);
    EXPECT_TRUE(events.empty());
    Ride(true);
    store->TryItem("Motorbike");
    EXPECT_EQ(Message(), "Get off your current vehicle before trying a different one!");
    EXPECT_TRUE(events.empty());
    store->TryItem("Thermal Bag");  // a bag may be tried while riding
    EXPECT_EQ(events, V{"tried Thermal Bag"});
    Ride(false);
    store->TryItem("Motorbike");
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(events, (V{"tried Thermal Bag", "tried Motorbike"}));
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    // Tried items are neither bought nor tried again while they run.
    EXPECT_FALSE(store->PurchaseItem("Motorbike"));
    store->TryItem("Motorbike");
    // Still two events, so the repeated try did not start the Motorbike trial afresh.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(StoreTrialTest, AGiftOfTheTriedItemIsKeptWhenTheTrialWouldHaveEnded) {
    BuildOwning();
    store->TryItem("Motorbike");
    store->TryItem("Thermal Bag");
    // This gives the player the Motorbike while it is being tried, which is why it is missing from
    // the five items counted below. The Thermal Bag is still only on trial at that point, so it is
    // counted.
    ASSERT_TRUE(store->UnlockVehicleByIndex(2, true));
    store->UnlockAllItems();
    EXPECT_EQ(Message(), "Successfully unlocked 5 items!");  // the Car, the Van, two bags and the tried bag
    // Past the 30-second limit of both trials: neither gift is taken back, and the rebuild below
    // shows that the save holds them as equipped.
    world->Seconds(31);
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    EXPECT_EQ(State("Thermal Bag"), ItemState::Equipped);
    ExpectOneEquipped();
    Build(Committed());
    EXPECT_EQ(State("Motorbike"), ItemState::Equipped);
    EXPECT_EQ(State("Thermal Bag"), ItemState::Equipped);
}

TEST_F(StoreTrialTest, ResettingTheCatalogueEndsEveryTrial) {
    BuildOwning();
    store->TryItem("Motorbike");
    store->ResetAllItems();
    // A trial that survived the reset would end within these 31 seconds, equip the Bicycle again
    // and replace the reset message.
    world->Seconds(31);
    EXPECT_EQ(EquippedItems(ItemType::Vehicle), V{});
    EXPECT_EQ(State("Motorbike"), ItemState::NotOwned);
    EXPECT_EQ(Message(), "All items reset to default state!");
}

}  // namespace
}  // namespace courier::store_test
