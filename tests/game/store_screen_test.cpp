// The store screen as the player uses it: tabs, tiles, the outline on the equipped item, the message
// panel and the fading notices, driven through the buttons on the fake clock. The screen is assembled by
// the same function the gameplay scene uses.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/store_catalogue.h"
#include "game/store_screen_scene.h"
#include "interface/statics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progression/enhanced_store_manager.h"
#include "core/global_constant.h"
#include "progression/store_item_ui.h"
#include "progression/store_notification_manager.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::Color;
using platform::GameObject;
using platform::LogLevel;

// Builds one catalogue record with the fields the tiles depend on. The sprite is named after the
// item, as in "Moped_tile", and reads r->itemName because `name` has been moved from by then.
StoreItemDataPtr Record(std::string name, ItemType type, int price,
                        PurchaseType purchase = PurchaseType::Money, bool canTry = false) {
    auto r = std::make_shared<StoreItemData>();
    r->itemName = std::move(name);
    r->itemType = type;
    r->price = price;
    r->purchaseType = purchase;
    r->canTry = canTry;
    r->itemSprite = platform::Sprite{r->itemName + "_tile"};
    return r;
}

/// The scene's catalogue: vehicle 0 and bag 0 are every player's defaults.
std::vector<StoreItemDataPtr> Vehicles() {
    // Three different stats, so a slider or text wired to the wrong one shows a wrong number.
    auto moped = Record("Moped", ItemType::Vehicle, 200);
    moped->engineSize = "125";
    moped->speed = 70;
    moped->acceleration = 40;
    moped->hold = 65;
    // The order is part of the contract with the tests, which address tiles by position: 1 is
    // bought with money, 2 is free despite its price of 300, 3 needs an ad and 4 can be tried.
    return {Record("Scooter", ItemType::Vehicle, 0), moped,
            Record("FreeBike", ItemType::Vehicle, 300, PurchaseType::Free),
            Record("AdBike", ItemType::Vehicle, 500, PurchaseType::Ad),
            Record("TrialCar", ItemType::Vehicle, 900, PurchaseType::Money, true)};
}

// Position 1 carries the bag stats under test and position 2 is the ad item.
std::vector<StoreItemDataPtr> Bags() {
    auto cool = Record("CoolBag", ItemType::Bag, 150);
    cool->insulation = 80;
    cool->capacity = 50;
    cool->hardness = 30;
    return {Record("BasicBag", ItemType::Bag, 0), cool,
            Record("AdBag", ItemType::Bag, 100, PurchaseType::Ad)};
}

/// A saved game with money, vehicle 0 and bag 0 equipped.
void ReturningPlayer(platform::MemoryPrefsBackend& save) {
    // The balance the purchase checks start from: buying the Moped for 200 leaves 800, and a
    // refused press or a trial leaves 1000.
    save.committed["PlayerMoney"] = platform::PrefValue::Int(1000);
    save.committed["EquippedVehicle"] = platform::PrefValue::String("Scooter");
    save.committed["EquippedBag"] = platform::PrefValue::String("BasicBag");
    // The saved state agrees with the equipped names above. With both in place the Scooter tile
    // starts as RIDING and the BasicBag tile as equipped.
    save.committed["Item_Scooter_State"] = platform::PrefValue::Int(2);
    save.committed["Item_BasicBag_State"] = platform::PrefValue::Int(2);
}

// Tests call Build and then act through buttons or store calls, stepping `w` to let time pass. The
// raw pointers refer to objects owned by the engine inside `w`, and they are null until Build has
// run.
class StoreScreenTest : public ::testing::Test {
protected:
    // The interface statics are cleared on both sides, so neither an earlier test nor this one
    // leaks its instances into the next.
    void SetUp() override { ResetInterfaceStatics(); }
    void TearDown() override { ResetInterfaceStatics(); }

    /// Builds HUD, store and screen; `adjust` runs after assembly and before the store starts.
    void Build(std::function<void(EnhancedStoreManager&)> adjust = {}) {
        {
            platform::BuildScope scope(w.e());
            hud = w.e().CreateObject("HUD");
            store = w.e().CreateObject("Store")->AddComponent<EnhancedStoreManager>();
            // Set before BuildStoreScreen, which makes its tiles from these lists. A record added
            // later, in `adjust`, finds no predefined tile waiting for it.
            store->vehicleItemsData = Vehicles();
            store->bagItemsData = Bags();
            BuildStoreScreen(w.e(), hud, store);
            // The notifier is made by BuildStoreScreen, so it can be looked up only after that
            // call.
            notifier =
                hud->transform().Find("StoreNotices")->gameObject()->GetComponent<StoreNotificationManager>();
            if (adjust) adjust(*store);
        }
        // The scope above is closed by now, so the store starts with the whole screen and the
        // changes from `adjust` in place.
        w.Step();  // Start: catalogue, screen, saved data
        // Comes after the first frame, so the store is open for the test whatever state starting
        // it left the panel in.
        store->storePanel->SetActive(true);
    }

    // Reaches the predefined tiles only; tiles made for surplus records are in
    // dynamicVehicleStoreItems. The index is not checked.
    StoreItemUI& VehicleTile(int i) {
        return *store->predefinedVehicleStoreItems[static_cast<std::size_t>(i)];
    }
    StoreItemUI& BagTile(int i) { return *store->predefinedBagStoreItems[static_cast<std::size_t>(i)]; }
    static std::string Label(StoreItemUI& tile) { return tile.actionButtonText->text; }
    static std::string Picture(StoreItemUI& tile) {
        return tile.actionButton->GetComponent<platform::Image>()->sprite.name;
    }
    GameObject* Outline() { return store->outline->gameObject(); }
    // Needs both conditions, since hiding the outline need not take it off the tile it last sat
    // on.
    bool OutlineOn(StoreItemUI& tile) {
        return Outline()->activeSelf() && Outline()->transform().parent() == &tile.transform();
    }
    bool MessageShown() { return store->errorMessagePanel->activeSelf(); }
    std::string Message() { return store->errorMessageText->text; }
    /// The notices on screen, oldest first (destroyed ones excluded).
    std::vector<GameObject*> Notices() {
        std::vector<GameObject*> out;
        // Dereferences the notifier's parent, so a test that clears notificationParent has to put
        // one back before asking for the notices.
        platform::Transform& parent = notifier->notificationParent->transform();
        for (int i = 0; i < parent.childCount(); ++i)
            if (!parent.GetChild(i)->gameObject()->destroyRequested())
                out.push_back(parent.GetChild(i)->gameObject());
        return out;
    }
    // Assumes the notice has a Text on itself or below it.
    static platform::Text& NoticeText(GameObject* notice) {
        return *notice->GetComponentInChildren<platform::Text>();
    }

    testing_support::World w{ReturningPlayer};
    GameObject* hud = nullptr;
    EnhancedStoreManager* store = nullptr;
    StoreNotificationManager* notifier = nullptr;

private:
    platform::LogCapture quiet_;  // the store's start-up warnings about the roster and bag look
};

// ---------------------------------------------------------------------------------------------------------
// Tiles: labels, prices, pictures and stats

TEST_F(StoreScreenTest, EachTileShowsItsItemsPriceLabelAndPicture) {
    Build();
    // A trial tile keeps the picture it had; a new tile has none.
    struct Row {
        // One row for each way a vehicle can be offered. `picture` is empty for the trial row
        // because that state assigns no sprite of its own.
        int tile;
        const char* name;
        const char* price;
        const char* label;
        const char* picture;
        bool interactable;
    };
    const Row rows[] = {
        {0, "Scooter", "OWNED", "RIDING", "RidingBtn", false},
        {1, "Moped", "$200", "BUY", "BuyBtn", true},
        {2, "FreeBike", "FREE", "BUY", "BuyBtn", true},
        {3, "AdBike", "", "GET", "GetBtn", true},
        {4, "TrialCar", "$900", "TRY", "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StoreItemUI& tile = VehicleTile(r.tile);
        EXPECT_TRUE(tile.gameObject()->activeSelf());
        EXPECT_EQ(tile.itemName->text, r.name);
        EXPECT_EQ(tile.itemImage->sprite.name, std::string(r.name) + "_tile");
        EXPECT_EQ(tile.priceText->text, r.price);
        EXPECT_EQ(Label(tile), r.label);
        EXPECT_EQ(Picture(tile), r.picture);
        EXPECT_EQ(tile.actionButton->interactable, r.interactable);
        // The Scooter's button is off, yet its label is not dimmed: being equipped is not the same
        // as having the button disabled.
        EXPECT_FLOAT_EQ(tile.actionButtonText->color.a, 1.0f);
    }
    // Bags use their own words and pictures for the states that vehicles show as RIDING and
    // RidingBtn.
    EXPECT_EQ(Label(BagTile(0)), "EQUIPED");
    EXPECT_EQ(Picture(BagTile(0)), "EquippedBtn");
    EXPECT_FALSE(BagTile(0).actionButton->interactable);
    EXPECT_EQ(Label(BagTile(1)), "BUY");
    EXPECT_EQ(BagTile(1).priceText->text, "$150");
    EXPECT_EQ(Label(BagTile(2)), "GET");
    EXPECT_EQ(BagTile(2).priceText->text, "");
}

// The price text and the button label are decided separately, so changing the price to 0 alters
// one and leaves the other at GET.
TEST_F(StoreScreenTest, AnAdItemPricedZeroReadsFreeAboveItsGetButton) {
    // The price test comes first: price 0 is free whatever the purchase type.
    Build([](EnhancedStoreManager& s) { s.vehicleItemsData[3]->price = 0; });
    EXPECT_EQ(VehicleTile(3).priceText->text, "FREE");
    EXPECT_EQ(Label(VehicleTile(3)), "GET");
}

// Assembles the screen by hand instead of through Build, because the records have to come from the
// shipped file and not from the small lists above.
TEST_F(StoreScreenTest, TheShippedCatalogueGetsOneWorkingTilePerItem) {
    std::optional<StoreCatalogue> catalogue =
        LoadStoreCatalogue(std::string(COURIER_SOURCE_DIR) + "/data/store_items.json");
    ASSERT_TRUE(catalogue.has_value());
    // Opened before assembly, so that warnings given while the tiles are made or the store starts
    // are both caught.
    platform::LogCapture log;
    {
        platform::BuildScope scope(w.e());
        hud = w.e().CreateObject("HUD");
        store = w.e().CreateObject("Store")->AddComponent<EnhancedStoreManager>();
        // The records must be in the store before BuildStoreScreen counts them.
        ApplyStoreCatalogue(*catalogue, *store, nullptr);
        BuildStoreScreen(w.e(), hud, store);
    }
    w.Step();
    // These phrases belong to the two warnings the store gives when it has more records than
    // tiles. Their absence, with the sizes below, shows that the tiles match the shipped list.
    EXPECT_FALSE(log.Contains("Not enough predefined"));
    EXPECT_FALSE(log.Contains("additional"));
    ASSERT_EQ(store->predefinedVehicleStoreItems.size(), catalogue->vehicles.size());
    ASSERT_EQ(store->predefinedBagStoreItems.size(), catalogue->bags.size());
    for (auto* tiles : {&store->predefinedVehicleStoreItems, &store->predefinedBagStoreItems})
        for (std::size_t i = 0; i < tiles->size(); ++i) {
            StoreItemUI& tile = *(*tiles)[i];
            ASSERT_NE(tile.currentItem, nullptr) << i;
            EXPECT_EQ(tile.itemName->text, tile.currentItem->name);
            // The expected label comes from the same function family the tile uses, so this proves
            // that each tile has its own item. The wording itself is pinned by the literal labels
            // in the tests above.
            EXPECT_EQ(Label(tile), StoreItemUI::LabelFor(*tile.currentItem));
            EXPECT_TRUE(tile.gameObject()->activeSelf());
        }
}

TEST_F(StoreScreenTest, ATrialTileKeepsThePictureTheButtonAlreadyHad) {
    Build();
    StoreItemUI& trial = VehicleTile(4);
    // Stands for a button that already wore a sprite before the item became a trial; the refresh
    // must leave it alone.
    trial.actionButton->GetComponent<platform::Image>()->sprite = platform::Sprite{"BuyBtn"};
    trial.RefreshUI();
    EXPECT_EQ(Label(trial), "TRY");
    EXPECT_EQ(Picture(trial), "BuyBtn");
}

TEST_F(StoreScreenTest, OwnedItemsOfferRideOrEquip) {
    Build();
    // Writing the state directly tells no tile about it. PopulateStoreUI below is what brings the
    // labels up to date.
    store->FindItem("Moped")->currentState = ItemState::Owned;
    store->FindItem("CoolBag")->currentState = ItemState::Owned;
    store->PopulateStoreUI();
    EXPECT_EQ(Label(VehicleTile(1)), "RIDE");
    EXPECT_EQ(Picture(VehicleTile(1)), "RideBtn");
    EXPECT_EQ(VehicleTile(1).priceText->text, "OWNED");
    EXPECT_TRUE(VehicleTile(1).actionButton->interactable);
    EXPECT_EQ(Label(BagTile(1)), "EQUIP");
    EXPECT_EQ(Picture(BagTile(1)), "EquipBtn");
    EXPECT_EQ(BagTile(1).priceText->text, "OWNED");
}

TEST_F(StoreScreenTest, VehicleTilesShowRideStatsAndEngineSizeBagTilesShowBagStats) {
    Build();
    StoreItemUI& moped = VehicleTile(1);
    EXPECT_TRUE(moped.vehicleStatsPanel->activeSelf());
    EXPECT_FALSE(moped.bagStatsPanel->activeSelf());
    // Sliders run from 0 to 1 and the stats to 100, so speed 70 gives 0.70 while the text keeps
    // the plain 70.
    EXPECT_FLOAT_EQ(moped.speedSlider->value(), 0.70f);
    EXPECT_FLOAT_EQ(moped.accelerationSlider->value(), 0.40f);
    EXPECT_FLOAT_EQ(moped.holdSlider->value(), 0.65f);
    EXPECT_EQ(moped.speedText->text, "70");
    EXPECT_EQ(moped.accelerationText->text, "40");
    EXPECT_EQ(moped.holdText->text, "65");
    // The record holds "125" and the tile adds the unit.
    EXPECT_EQ(moped.engineSizeText->text, "125 CC");
    EXPECT_TRUE(moped.engineSizeText->gameObject()->activeSelf());
    // A record that leaves the engine size out shows the default with the unit once.
    EXPECT_EQ(VehicleTile(0).engineSizeText->text, "150 CC");

    StoreItemUI& cool = BagTile(1);
    EXPECT_TRUE(cool.bagStatsPanel->activeSelf());
    EXPECT_FALSE(cool.vehicleStatsPanel->activeSelf());
    // The engine size has an object of its own that bag tiles must switch off along with the
    // vehicle panel.
    EXPECT_FALSE(cool.engineSizeText->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(cool.insulationSlider->value(), 0.80f);
    EXPECT_FLOAT_EQ(cool.capacitySlider->value(), 0.50f);
    EXPECT_FLOAT_EQ(cool.hardnessSlider->value(), 0.30f);
    EXPECT_EQ(cool.insulationText->text, "80");
    // The same capacity of 50 is scaled twice: by 100 for the slider, giving 0.50, and by 10 for
    // the litres, giving 5.0.
    EXPECT_EQ(cool.capacityText->text, "5.0 LTR");
    EXPECT_EQ(cool.hardnessText->text, "30");
}

TEST_F(StoreScreenTest, BagCapacityReadsInLitresWithOneDecimal) {
    Build();
    // Covers a fraction, a value below one litre and both ends: 75 / 10 reads 7.5, and 0 still
    // shows its decimal.
    const std::pair<int, const char*> cases[] = {
        {50, "5.0 LTR"}, {75, "7.5 LTR"}, {5, "0.5 LTR"}, {100, "10.0 LTR"}, {0, "0.0 LTR"}};
    for (auto [capacity, shown] : cases) {
        // Changes the store's live item, not the catalogue record. The tile reads that same item,
        // so refreshing this one tile is enough.
        store->FindItem("CoolBag")->stats.capacity = capacity;
        BagTile(1).RefreshUI();
        EXPECT_EQ(BagTile(1).capacityText->text, shown) << capacity;
    }
}

TEST_F(StoreScreenTest, ATileWithMissingReferencesStillShowsTheRest) {
    // The references are cleared before the first fill, so the tile meets the gaps while the store
    // starts.
    Build([](EnhancedStoreManager& s) {
        StoreItemUI& tile = *s.predefinedVehicleStoreItems[1];
        tile.priceText = nullptr;
        tile.speedSlider = nullptr;
        tile.holdText = nullptr;
        tile.vehicleStatsPanel = nullptr;
    });
    StoreItemUI& moped = VehicleTile(1);
    EXPECT_EQ(moped.itemName->text, "Moped");
    EXPECT_EQ(moped.speedText->text, "70");
    // The hold text is gone but its slider is not: each reference is checked by itself, and one
    // gap does not take its partner along.
    EXPECT_FLOAT_EQ(moped.holdSlider->value(), 0.65f);
    EXPECT_EQ(Label(moped), "BUY");
}

// ---------------------------------------------------------------------------------------------------------
// Action-button flags

TEST_F(StoreScreenTest, AnItemWhoseFlagIsOffShowsItsLabelDimmedAndCannotBePressed) {
    Build();
    // Unequal channels make it visible if dimming replaced the colour instead of changing only its
    // alpha from 1 to 0.6.
    VehicleTile(1).actionButtonText->color = Color{0.2f, 0.4f, 0.6f, 1};
    store->DisableItemButton("Moped");
    StoreItemUI& moped = VehicleTile(1);
    EXPECT_FALSE(moped.actionButton->interactable);
    EXPECT_FLOAT_EQ(moped.actionButtonText->color.a, 0.6f);
    EXPECT_FLOAT_EQ(moped.actionButtonText->color.b, 0.6f);  // the colour itself stays
    EXPECT_FLOAT_EQ(moped.actionButtonText->color.r, 0.2f);
    // A button that is not interactable refuses the press and returns false, so the store never
    // hears of it and the money stays.
    EXPECT_FALSE(moped.actionButton->Press());
    EXPECT_EQ(store->playerMoney, 1000);

    // Enabling has to undo the dimming as well as the lock.
    store->EnableItemButton("Moped");
    EXPECT_TRUE(moped.actionButton->interactable);
    EXPECT_FLOAT_EQ(moped.actionButtonText->color.a, 1.0f);
}

TEST_F(StoreScreenTest, EquippedItemsKeepFullAlphaWithTheirButtonOffWhateverTheFlag) {
    Build();
    store->DisableAllVehicleButtons();
    // The flag is now off for the Scooter too, but being equipped takes precedence: full alpha,
    // button off.
    EXPECT_FLOAT_EQ(VehicleTile(0).actionButtonText->color.a, 1.0f);
    EXPECT_FALSE(VehicleTile(0).actionButton->interactable);
    for (int i = 1; i < 5; ++i) {
        EXPECT_FLOAT_EQ(VehicleTile(i).actionButtonText->color.a, 0.6f) << i;
        EXPECT_FALSE(VehicleTile(i).actionButton->interactable) << i;
    }
    EXPECT_TRUE(BagTile(1).actionButton->interactable);  // bags untouched
    store->EnableAllVehicleButtons();
    EXPECT_TRUE(VehicleTile(4).actionButton->interactable);
    // Turning the flag back on does not make the equipped tile pressable; its state still keeps
    // the button off.
    EXPECT_FALSE(VehicleTile(0).actionButton->interactable);

    store->DisableAllBagButtons();
    EXPECT_FALSE(BagTile(1).actionButton->interactable);
    store->EnableAllBagButtons();
    EXPECT_TRUE(BagTile(1).actionButton->interactable);
}

TEST_F(StoreScreenTest, TileLevelFlagAndDisabledPressAreReported) {
    Build();
    StoreItemUI& moped = VehicleTile(1);
    // Called on the tile, but the flag lives on the store's item, which is why the next check
    // looks there.
    moped.DisableActionButton();
    EXPECT_FALSE(store->FindItem("Moped")->isActionButtonEnabled());
    EXPECT_FALSE(moped.actionButton->interactable);
    platform::LogCapture log;
    // Goes round the Button and its interactable check, so the handler's own test of the flag is
    // the one that must stop the purchase.
    moped.OnActionButtonClicked();  // as a scene binding could
    EXPECT_TRUE(log.Contains("Action button clicked for Moped but button is disabled!", LogLevel::Warning));
    EXPECT_EQ(store->playerMoney, 1000);
    moped.EnableActionButton();
    EXPECT_TRUE(moped.actionButton->interactable);
}

TEST_F(StoreScreenTest, AnUnknownItemIdIsReported) {
    Build();
    // An unknown id must end in a warning, with no item to change.
    platform::LogCapture log;
    store->SetItemButtonEnabled("Hoverboard", false);
    EXPECT_TRUE(log.Contains("Item with ID 'Hoverboard' not found!", LogLevel::Warning));
}

// ---------------------------------------------------------------------------------------------------------
// Presses through the tiles

TEST_F(StoreScreenTest, BuyingAVehicleEquipsItMovesTheOutlineAndShowsBothNotices) {
    Build();
    // One press runs the whole chain: 200 is taken from 1000, the vehicle becomes owned and is
    // then equipped, and the Scooter drops back to merely owned.
    ASSERT_TRUE(VehicleTile(1).actionButton->Press());
    EXPECT_EQ(store->playerMoney, 800);
    EXPECT_EQ(Label(VehicleTile(1)), "RIDING");
    EXPECT_EQ(VehicleTile(1).priceText->text, "OWNED");
    EXPECT_EQ(Label(VehicleTile(0)), "RIDE");
    EXPECT_TRUE(OutlineOn(VehicleTile(1)));

    std::vector<GameObject*> notices = Notices();
    // Buying raises two events, purchased and then equipped, and the notices stand in that order.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(NoticeText(notices[0]).text, "Purchased Moped!");
    EXPECT_EQ(NoticeText(notices[0]).color, Color(0, 1, 0, 1));
    EXPECT_EQ(NoticeText(notices[1]).text, "Equipped Moped!");
    EXPECT_EQ(NoticeText(notices[1]).color, Color(0, 0, 1, 1));
}

TEST_F(StoreScreenTest, ATrialTileTriesAndNeverBuys) {
    Build();
    // The TrialCar costs 900 and the player has 1000, so the purchase would be affordable. The
    // unchanged balance shows that the trial path was taken.
    ASSERT_TRUE(VehicleTile(4).actionButton->Press());
    EXPECT_EQ(store->playerMoney, 1000);
    EXPECT_EQ(Label(VehicleTile(4)), "RIDING");
    EXPECT_FALSE(VehicleTile(4).actionButton->interactable);  // inert while tried
    EXPECT_TRUE(OutlineOn(VehicleTile(4)));
    EXPECT_EQ(Message(), "Trial riding TrialCar for 30 seconds!");
    std::vector<GameObject*> notices = Notices();
    // A trial gives only its own notice; the equipped notice must not appear beside it.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(NoticeText(notices[0]).text, "Trying TrialCar for 30 seconds!");
    EXPECT_EQ(NoticeText(notices[0]).color, Color(0, 1, 1, 1));

    // Half a second past the 30 s trial. The vehicle ridden before it comes back by itself, and
    // the outline with it.
    w.Seconds(30.5f);
    EXPECT_EQ(Label(VehicleTile(4)), "TRY");
    EXPECT_EQ(Label(VehicleTile(0)), "RIDING");
    EXPECT_TRUE(OutlineOn(VehicleTile(0)));
}

TEST_F(StoreScreenTest, RideOnAnOwnedVehicleEquipsItWithTheStoreMessage) {
    Build();
    store->FindItem("Moped")->currentState = ItemState::Owned;
    store->PopulateStoreUI();
    // The Moped is already owned, so this press takes the equip path and gives the riding message.
    ASSERT_TRUE(VehicleTile(1).actionButton->Press());
    EXPECT_EQ(store->currentEquippedVehicle, "Moped");
    EXPECT_EQ(Message(), "Now riding Moped!");
    EXPECT_EQ(store->errorMessageText->color, store->blackGreyColor);
    EXPECT_TRUE(OutlineOn(VehicleTile(1)));
}

// Each PopulateStoreUI wires the tile's button again. If the listeners piled up, the four
// refreshes here on top of the first fill would make one press ask for the ad five times.
TEST_F(StoreScreenTest, GetAsksForTheAdOncePerPressHoweverOftenTheTilesWereRefreshed) {
    Build();
    std::vector<std::string> requested;
    EnhancedStoreManager::OnAdRequested.Add(store,
                                            [&](const StoreItemPtr& item) { requested.push_back(item->id); });
    for (int i = 0; i < 4; ++i) store->PopulateStoreUI();
    ASSERT_TRUE(VehicleTile(3).actionButton->Press());
    EXPECT_EQ(requested, std::vector<std::string>{"AdBike"});
    // Asking is not owning: the item stays NotOwned after the request, since the listener here
    // grants nothing.
    EXPECT_EQ(store->FindItem("AdBike")->currentState, ItemState::NotOwned);
}

TEST_F(StoreScreenTest, InitializeDropsEveryEarlierListenerOfTheActionButton) {
    Build();
    int stray = 0;
    // This listener is added after the first fill, so only the refresh that follows can remove it.
    VehicleTile(1).actionButton->onClick.Add([&] { ++stray; });
    store->PopulateStoreUI();
    VehicleTile(1).actionButton->Press();
    EXPECT_EQ(stray, 0);
    // The tile's own listener is put back after the clearing, and it runs once: 1000 - 200.
    EXPECT_EQ(store->playerMoney, 800);
}

// ---------------------------------------------------------------------------------------------------------
// Tabs and the outline

TEST_F(StoreScreenTest, EachTabShowsItsPanelAndGreenPictureOnly) {
    Build();
    auto picture = [](const platform::Ref<platform::Button>& b) {
        return b->GetComponent<platform::Image>()->sprite.name;
    };
    struct Row {
        platform::Button* tab;
        bool vehicle, bag, cash;
        const char *bikePic, *bagPic, *cashPic;
    };
    // The store opens on the vehicle tab, so the rows start with the bag and end on the vehicle.
    // That way each press really changes the tab.
    const Row rows[] = {
        {store->bagTabButton.get(), false, true, false, "BikeGrey", "BagGreen", "CashGrey"},
        {store->cashTabButton.get(), false, false, true, "BikeGrey", "BagGrey", "CashGreen"},
        {store->vehicleTabButton.get(), true, false, false, "BikeGreen", "BagGrey", "CashGrey"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tab->gameObject()->name);
        ASSERT_TRUE(r.tab->Press());
        // The three panels are checked after each press, which also catches a panel left open from
        // the tab before.
        EXPECT_EQ(store->vehicleStorePanel->activeSelf(), r.vehicle);
        EXPECT_EQ(store->bagStorePanel->activeSelf(), r.bag);
        EXPECT_EQ(store->cashStorePanel->activeSelf(), r.cash);
        EXPECT_EQ(picture(store->vehicleTabButton), r.bikePic);
        EXPECT_EQ(picture(store->bagTabButton), r.bagPic);
        EXPECT_EQ(picture(store->cashTabButton), r.cashPic);
    }
}

// Nothing is pressed here: the opening tab and the outline come from the store's start and the
// saved "EquippedVehicle".
TEST_F(StoreScreenTest, TheStoreOpensOnTheVehicleTabWithTheOutlineOnTheRiddenVehicle) {
    Build();
    EXPECT_TRUE(store->vehicleStorePanel->activeSelf());
    EXPECT_FALSE(store->bagStorePanel->activeSelf());
    EXPECT_TRUE(OutlineOn(VehicleTile(0)));
}

TEST_F(StoreScreenTest, TheOutlineSitsFirstOnTheEquippedTileAtItsOffsetAndFollowsTheTabs) {
    Build([](EnhancedStoreManager& s) { s.outlineOffset = {4, -6, 0}; });
    ASSERT_TRUE(store->cashTabButton->Press());
    // No cash item can be equipped, so the outline has nowhere to go on this tab.
    EXPECT_FALSE(Outline()->activeSelf());

    ASSERT_TRUE(store->bagTabButton->Press());
    ASSERT_TRUE(OutlineOn(BagTile(0)));
    // Being the first child is part of the requirement, not only being under the right tile.
    EXPECT_EQ(BagTile(0).transform().GetChild(0), &Outline()->transform());

    ASSERT_TRUE(store->vehicleTabButton->Press());
    ASSERT_TRUE(OutlineOn(VehicleTile(0)));
    platform::Transform& tile = VehicleTile(0).transform();
    EXPECT_EQ(tile.GetChild(0), &Outline()->transform());
    EXPECT_FLOAT_EQ(Outline()->transform().localPosition.x, 4);
    EXPECT_FLOAT_EQ(Outline()->transform().localPosition.y, -6);
    // The tile's own content keeps its order after the outline.
    EXPECT_EQ(tile.GetChild(1)->gameObject()->name, "ItemImage");
    EXPECT_EQ(tile.GetChild(2)->gameObject()->name, "ItemName");
    // Seven children of the tile's own and the outline. The count after the repeated call below
    // stays at 8, so placing it twice neither copies it nor moves it.
    EXPECT_EQ(tile.childCount(), 8);
    // Placing it again changes nothing.
    store->UpdateOutlinePosition();
    EXPECT_EQ(tile.GetChild(0), &Outline()->transform());
    EXPECT_EQ(tile.childCount(), 8);
}

// Three separate reasons to hide: nothing equipped, an equipped item whose tile is inactive, and
// an equipped name that no tile carries.
TEST_F(StoreScreenTest, TheOutlineHidesWithoutAnEquippedItemOrItsTile) {
    Build();
    store->UnequipCurrentItem(ItemType::Vehicle);
    store->UpdateOutlinePosition();
    EXPECT_FALSE(Outline()->activeSelf());

    // The name is set directly so that the inactive tile is the only thing wrong in this step.
    store->currentEquippedVehicle = "Scooter";
    VehicleTile(0).gameObject()->SetActive(false);
    store->UpdateOutlinePosition();
    EXPECT_FALSE(Outline()->activeSelf());

    // The tile is brought back first, which leaves the unknown name as the sole reason for hiding.
    VehicleTile(0).gameObject()->SetActive(true);
    store->currentEquippedVehicle = "NoSuchBike";
    store->UpdateOutlinePosition();
    EXPECT_FALSE(Outline()->activeSelf());
}

TEST_F(StoreScreenTest, AMissingOutlineIsReportedAndNothingElseBreaks) {
    // Opened before Build, because the warning is already given while the screen is being set up.
    platform::LogCapture log;
    Build([](EnhancedStoreManager& s) { s.outline = nullptr; });
    EXPECT_TRUE(log.Contains("Outline image not assigned!", LogLevel::Warning));
    ASSERT_TRUE(store->bagTabButton->Press());
    EXPECT_TRUE(store->bagStorePanel->activeSelf());
}

TEST_F(StoreScreenTest, CloseHidesTheStoreAndItsMessage) {
    Build();
    // The message is put up first, so that closing has something to hide besides the store panel.
    store->ShowMessage("hello", Color::White());
    ASSERT_TRUE(store->closeButton->Press());
    EXPECT_FALSE(store->storePanel->activeSelf());
    EXPECT_FALSE(MessageShown());
}

TEST_F(StoreScreenTest, TheScreenReusesTheHudsStorePanel) {
    GameObject* existing = nullptr;
    {
        // Repeats the assembly by hand because the panel must exist under the HUD before
        // BuildStoreScreen looks for it. No frame is needed: the reuse is settled during assembly.
        platform::BuildScope scope(w.e());
        hud = w.e().CreateObject("HUD");
        existing = w.e().CreateObject("StorePanel", hud);
        store = w.e().CreateObject("Store")->AddComponent<EnhancedStoreManager>();
        BuildStoreScreen(w.e(), hud, store);
    }
    EXPECT_EQ(store->storePanel.get(), existing);
}

// ---------------------------------------------------------------------------------------------------------
// Tiles against the catalogue size

TEST_F(StoreScreenTest, ATileBeyondTheCatalogueIsHidden) {
    Build([this](EnhancedStoreManager& s) {
        // Adds a sixth tile while the catalogue holds five vehicles, so position 5 has no record.
        GameObject* extra = MakeStoreTile(w.e(), s.vehicleContainer.get());
        s.predefinedVehicleStoreItems.emplace_back(extra->GetComponent<StoreItemUI>());
    });
    ASSERT_EQ(store->predefinedVehicleStoreItems.size(), 6u);
    EXPECT_FALSE(VehicleTile(5).gameObject()->activeSelf());
    // A surplus tile is hidden and also holds no item.
    EXPECT_EQ(VehicleTile(5).currentItem, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(VehicleTile(i).gameObject()->activeSelf()) << i;
}

TEST_F(StoreScreenTest, ItemsBeyondThePredefinedTilesAreWarnedAboutAndGetATileOfTheirOwn) {
    platform::LogCapture log;
    Build([](EnhancedStoreManager& s) {
        // Pushed after the screen has made its tiles, which is what creates the shortage.
        s.vehicleItemsData.push_back(Record("Truck", ItemType::Vehicle, 5000));
        // Six records, five tiles.
    });
    EXPECT_TRUE(
        log.Contains("Not enough predefined vehicle UI items! Expected: 6, Found: 5", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("Creating 1 additional vehicle UI items dynamically", LogLevel::Warning));
    ASSERT_EQ(store->dynamicVehicleStoreItems.size(), 1u);
    StoreItemUI& truck = *store->dynamicVehicleStoreItems[0];
    EXPECT_EQ(truck.itemName->text, "Truck");
    EXPECT_EQ(truck.priceText->text, "$5000");
    EXPECT_TRUE(truck.gameObject()->activeSelf());
    EXPECT_EQ(truck.transform().parent(), &store->vehicleContainer->transform());

    // Drops the start-up lines, so the next check can be met only by the call to PopulateStoreUI.
    log.lines.clear();
    // Counted before the second fill; an unchanged count afterwards shows that the extra tile was
    // not built again.
    const int tiles = store->vehicleContainer->transform().childCount();
    store->PopulateStoreUI();
    EXPECT_TRUE(log.Contains("Creating 1 additional vehicle UI items dynamically", LogLevel::Warning));
    // Reused, not made again.
    ASSERT_EQ(store->dynamicVehicleStoreItems.size(), 1u);
    EXPECT_EQ(store->dynamicVehicleStoreItems[0].get(), &truck);
    EXPECT_EQ(store->vehicleContainer->transform().childCount(), tiles);

    // Its press works and the outline finds it.
    store->AddMoney(5000);
    // Adding 5000 to the 1000 in the save makes the Truck's price of 5000 payable. Without it the
    // press would not buy.
    ASSERT_TRUE(truck.actionButton->Press());
    EXPECT_EQ(store->currentEquippedVehicle, "Truck");
    EXPECT_TRUE(OutlineOn(truck));
}

TEST_F(StoreScreenTest, CreateAllRebuildsBothTabsFromTheTemplateAndKeepsTheOutline) {
    Build();
    store->CreateAll();
    w.Step();  // the old tiles go at the end of the frame
    // The outline sat inside the Scooter's old tile. It has to be taken out before the old tiles
    // are destroyed, or it would go with them.
    ASSERT_TRUE(store->outline);
    ASSERT_EQ(store->predefinedVehicleStoreItems.size(), 5u);
    ASSERT_EQ(store->predefinedBagStoreItems.size(), 3u);
    // Counts after the old tiles have gone: just the new ones remain in the container, and the
    // outline is inside a tile and not beside them.
    EXPECT_EQ(store->vehicleContainer->transform().childCount(), 5);
    EXPECT_EQ(store->bagContainer->transform().childCount(), 3);
    EXPECT_EQ(VehicleTile(1).itemName->text, "Moped");
    EXPECT_EQ(BagTile(2).itemName->text, "AdBag");
    EXPECT_TRUE(OutlineOn(VehicleTile(0)));
    // The new tiles take presses.
    ASSERT_TRUE(VehicleTile(1).actionButton->Press());
    EXPECT_EQ(store->currentEquippedVehicle, "Moped");
    EXPECT_EQ(Label(VehicleTile(1)), "RIDING");
}

TEST_F(StoreScreenTest, EmptyTileSlotsAreReportedAndSkipped) {
    platform::LogCapture log;
    // Empties the middle slot, so there are valid tiles on both sides of the gap.
    Build([](EnhancedStoreManager& s) { s.predefinedBagStoreItems[1] = nullptr; });
    EXPECT_TRUE(log.Contains("Predefined bag UI item at index 1 is null!", LogLevel::Error));
    // Tiles keep to their own position: slot 2 shows record 2 and does not move up to take the
    // CoolBag's place.
    EXPECT_EQ(BagTile(2).itemName->text, "AdBag");  // the others still show their own item
}

// ---------------------------------------------------------------------------------------------------------
// The message panel

TEST_F(StoreScreenTest, AMessageShowsInItsColourAndHidesAfterThreeSecondsOfGameTime) {
    Build();
    EXPECT_FALSE(MessageShown());
    store->ShowMessage("Unlocked Moped!", Color::Red());
    EXPECT_TRUE(MessageShown());
    EXPECT_EQ(Message(), "Unlocked Moped!");
    EXPECT_EQ(store->errorMessageText->color, Color::Red());
    // The two waits bracket the 3 s limit: still shown at 2.9 s, gone by 3.1 s.
    w.Seconds(2.9f);
    EXPECT_TRUE(MessageShown());
    w.Seconds(0.2f);
    EXPECT_FALSE(MessageShown());
}

TEST_F(StoreScreenTest, AMessageShownDuringAnEarlierOnesWaitStaysForItsWholeWait) {
    Build();
    store->ShowMessage("first", Color::White());
    // The first wait would end at 3.0 s and the second at 4.0 s. The checks fall at 3.9 s and 4.1
    // s, so an old timer that was not cancelled would hide the second message too soon.
    w.Seconds(1.0f);
    store->ShowMessage("second", Color::White());
    w.Seconds(2.9f);
    EXPECT_TRUE(MessageShown()) << "the first message's wait ended 2 s after the second was shown";
    EXPECT_EQ(Message(), "second");
    w.Seconds(0.2f);
    EXPECT_FALSE(MessageShown());
}

TEST_F(StoreScreenTest, APausedGameHoldsTheMessage) {
    Build();
    store->ShowMessage("paused", Color::White());
    // With time scale 0 the 10 s that pass do not count towards the wait. No game time had gone by
    // before the pause, so the full 3 s are still to run afterwards.
    w.e().SetTimeScale(0);
    w.Seconds(10.0f);
    EXPECT_TRUE(MessageShown());
    w.e().SetTimeScale(1);
    w.Seconds(3.1f);
    EXPECT_FALSE(MessageShown());
}

TEST_F(StoreScreenTest, TheStoreStartsWithTheMessagePanelHidden) {
    // Switched on before the store starts, as a scene saved with the panel open would have it;
    // starting must turn it off.
    Build([](EnhancedStoreManager& s) { s.errorMessagePanel->SetActive(true); });
    EXPECT_FALSE(MessageShown());
}

TEST_F(StoreScreenTest, OkHidesTheMessageAtOnce) {
    Build();
    store->ShowMessage("ok?", Color::White());
    // No time is stepped between the message and the press, so the hiding cannot be the timer's
    // doing.
    ASSERT_TRUE(store->errorOkButton->Press());
    EXPECT_FALSE(MessageShown());
}

TEST_F(StoreScreenTest, AZeroDurationKeepsTheMessageUntilDismissed) {
    // A duration of 0 means no timer at all, not a message that goes at once.
    Build([](EnhancedStoreManager& s) { s.errorMessageDuration = 0; });
    store->ShowMessage("stay", Color::White());
    w.Seconds(10.0f);
    EXPECT_TRUE(MessageShown());
}

TEST_F(StoreScreenTest, WithoutAMessagePanelTheMessageIsOnlyLogged) {
    // Taking away the text alone is enough. The panel still exists but must stay hidden, since it
    // would come up with nothing to say.
    Build([](EnhancedStoreManager& s) { s.errorMessageText = nullptr; });
    platform::LogCapture log;
    store->ShowMessage("Equipped CoolBag!", Color::White());
    EXPECT_TRUE(log.Contains("Store Message: Equipped CoolBag!", LogLevel::Warning));
    EXPECT_FALSE(MessageShown());
}

// ---------------------------------------------------------------------------------------------------------
// Notices

class StoreNoticeTest : public StoreScreenTest {
protected:
    // Builds the screen for each notice test, so `notifier` is ready in the test body. The base
    // has to run first, because it clears the statics that Build then fills.
    void SetUp() override {
        StoreScreenTest::SetUp();
        Build();
    }
    // For notices from the default template only; one built without a CanvasGroup must not be
    // passed here.
    platform::CanvasGroup& Group(GameObject* notice) {
        return *notice->GetComponent<platform::CanvasGroup>();
    }
};

TEST_F(StoreNoticeTest, EachStoreEventShowsItsNoticeInItsColour) {
    StoreItemPtr moped = store->FindItem("Moped");
    // The events are raised directly, with no purchase behind them, so that only the notifier's
    // own reaction is measured. They are static and reach it without going through `store`.
    EnhancedStoreManager::OnItemPurchased.Invoke(moped);
    EnhancedStoreManager::OnItemEquipped.Invoke(moped);
    EnhancedStoreManager::OnItemTried.Invoke(moped);
    std::vector<GameObject*> notices = Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(NoticeText(notices[0]).text, "Purchased Moped!");
    EXPECT_EQ(NoticeText(notices[0]).color, Color(0, 1, 0, 1));
    EXPECT_EQ(NoticeText(notices[1]).text, "Equipped Moped!");
    EXPECT_EQ(NoticeText(notices[1]).color, Color(0, 0, 1, 1));
    EXPECT_EQ(NoticeText(notices[2]).text, "Trying Moped for 30 seconds!");
    EXPECT_EQ(NoticeText(notices[2]).color, Color(0, 1, 1, 1));
}

TEST_F(StoreNoticeTest, ANoticeStaysThreeSecondsThenFadesOverHalfASecondAndGoes) {
    notifier->ShowNotification("hi", Color::White());
    // A Ref turns false when its object is destroyed, which lets the test ask whether the notice
    // is gone. A raw pointer could not tell.
    platform::Ref<GameObject> notice = Notices().at(0);
    w.Seconds(2.95f);
    ASSERT_TRUE(notice);
    EXPECT_FLOAT_EQ(Group(notice.get()).alpha, 1.0f);
    w.Seconds(0.3f);  // 0.25 s into the fade
    ASSERT_TRUE(notice);
    // The time is 3.25 s, half way through the fade, so alpha should be near 0.5. The band of 0.15
    // on each side leaves room for frame rounding.
    EXPECT_GT(Group(notice.get()).alpha, 0.35f);
    EXPECT_LT(Group(notice.get()).alpha, 0.65f);
    w.Seconds(0.25f);  // the fade has reached its end
    // At 3.5 s the notice may be fully faded or already destroyed, depending on how the frames add
    // up; both are accepted.
    if (notice) {
        EXPECT_FLOAT_EQ(Group(notice.get()).alpha, 0.0f);
    }
    w.Frames(2);
    EXPECT_FALSE(notice);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(StoreNoticeTest, ANoticeIsDestroyedOnTheFrameAfterItsFadeEnds) {
    notifier->ShowNotification("hi", Color::White());
    platform::Ref<GameObject> notice = Notices().at(0);
    // 29 frames make 2.9 s. The next frame of 0.25 s crosses the 3 s mark and counts in full
    // towards the fade, so alpha is 1 - 0.25 / 0.5 = 0.5. Counting only the 0.15 s beyond the mark
    // would give 0.7.
    w.Frames(29, 0.1f);
    ASSERT_TRUE(notice);
    EXPECT_FLOAT_EQ(Group(notice.get()).alpha, 1.0f);
    // Frames of 0.25 s: the fade reads 0.5, then 0 on the next frame, and the notice goes one frame later.
    w.Step(0.25f);
    ASSERT_TRUE(notice);
    EXPECT_FLOAT_EQ(Group(notice.get()).alpha, 0.5f);
    w.Step(0.25f);
    ASSERT_TRUE(notice);
    EXPECT_FLOAT_EQ(Group(notice.get()).alpha, 0.0f);
    w.Step(0.25f);
    EXPECT_FALSE(notice);
}

TEST_F(StoreNoticeTest, ANoticeWithoutACanvasGroupGoesWhenTheWaitEnds) {
    // The template is a function that makes a notice under the given parent. This one has a Text
    // but no CanvasGroup, so there is no alpha to fade.
    notifier->notificationPrefab = [this](GameObject* parent) {
        GameObject* n = w.e().CreateObject("Plain", parent);
        n->AddComponent<platform::Text>();
        return n;
    };
    notifier->ShowNotification("plain", Color::White());
    platform::Ref<GameObject> notice = Notices().at(0);
    w.Seconds(2.9f);
    EXPECT_TRUE(notice);
    // At 3.1 s the notice is already gone, where one with a fade would still be on screen until
    // about 3.5 s.
    w.Seconds(0.2f);
    EXPECT_FALSE(notice);
}

TEST_F(StoreNoticeTest, APausedGameHoldsTheNotices) {
    notifier->ShowNotification("held", Color::White());
    platform::Ref<GameObject> notice = Notices().at(0);
    // The pause begins before any game time has passed, so neither the wait nor the fade may move.
    w.e().SetTimeScale(0);
    w.Seconds(10.0f);
    ASSERT_TRUE(notice);
    EXPECT_FLOAT_EQ(Group(notice.get()).alpha, 1.0f);
}

TEST_F(StoreNoticeTest, ANoticeRemovedByTheSceneEndsItsFadeQuietly) {
    notifier->ShowNotification("gone", Color::White());
    platform::Ref<GameObject> notice = Notices().at(0);
    w.Seconds(3.2f);  // fading
    // Taken away 0.2 s into the fade. The fade still in progress has to notice that its target has
    // gone, and the second that follows gives it time to do so.
    platform::Destroy(notice.get());
    w.Seconds(1.0f);
    EXPECT_FALSE(notice);
}

TEST_F(StoreNoticeTest, NoTemplateOrNoParentShowsNothing) {
    // The object count catches a notice that was made and then left without a parent, which
    // looking under the parent alone would miss.
    const std::size_t objects = w.e().objectCount();
    notifier->notificationParent = nullptr;
    notifier->ShowNotification("none", Color::White());
    // The parent is put back so that the template is the only thing missing in the second call,
    // and because Notices() needs a parent to look under.
    notifier->notificationParent = hud->transform().Find("StoreNotices")->gameObject();
    notifier->notificationPrefab = nullptr;
    notifier->ShowNotification("none", Color::White());
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(w.e().objectCount(), objects);
}

TEST_F(StoreNoticeTest, ADestroyedNotifierNoLongerListens) {
    GameObject* parent = w.e().CreateObject("Elsewhere");
    // The notices are sent to an object of the test's own, which stays alive, so one shown by
    // mistake would be counted there.
    notifier->notificationParent = parent;
    // The cast picks the overload that destroys the component alone; its game object stays.
    platform::Destroy(static_cast<platform::Component*>(notifier));
    // The step lets the destruction take effect before the event is raised.
    w.Step();
    EnhancedStoreManager::OnItemPurchased.Invoke(store->FindItem("Moped"));
    EXPECT_EQ(parent->transform().childCount(), 0);
}

}  // namespace
}  // namespace courier
