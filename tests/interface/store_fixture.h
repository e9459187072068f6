/*
 * Gives each store test a running scene, a way to restart it and short readers for what the player
 * would see. Build destroys the previous world, seeds a new one with saved values, resets the
 * statics, wires the components and then steps one frame, in that order. The raw component
 * pointers lead into the world built last, so they may be used after Build and until the next one.
 * Game statics outlive a world, which is why they are reset around each test as well as inside
 * Build. The catalogue and the `events` list belong to the test and survive a rebuild, so a test
 * that builds in a loop has to clear or replace them itself.
 */
#pragma once

// A small gameplay scene for the store: the store with its message panel, dialogs and sound source, a
// vehicle roster of five objects, the bag look, the order desk and the analytics dispatcher. The store's
// events are recorded in order. A test may rebuild the scene from the committed save of the previous one,
// as a player returning after closing the app.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/sound_manager.h"
#include "interface/statics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/ui.h"
#include "progression/bag_manager.h"
#include "progression/enhanced_store_manager.h"
#include "core/global_constant.h"
#include "progression/order_manager.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/max_ads_manager.h"
#include "services/rewarded_ads_controller.h"
#include "tests/support/world.h"
#include "vehicles/game_control.h"
#include "vehicles/vehicle_manager.h"

namespace courier::store_test {

using platform::GameObject;
using testing_support::World;

// Derives both sprite names from the item name: "Scooter" gives "tile_Scooter" and
// "congrats_Scooter", which lets a test tell which picture was put on the congratulation panel.
// The later lines read `d->itemName`, because `name` has been moved from.
inline StoreItemDataPtr Record(std::string name, ItemType type, int price, PurchaseType purchase,
                               bool canTry = false) {
    auto d = std::make_shared<StoreItemData>();
    d->itemName = std::move(name);
    d->itemType = type;
    d->price = price;
    d->purchaseType = purchase;
    d->canTry = canTry;
    d->itemSprite.name = "tile_" + d->itemName;
    d->congrats_itemSprite.name = "congrats_" + d->itemName;
    return d;
}

/// The catalogue every store test uses: positions equal roster and bag indices.
struct Catalogue {
    // The records are shared through pointers, so changing one through the catalogue also changes
    // it for later builds in the same test. The prices are picked for the tests: a fresh wallet of
    // 100 just covers the Scooter.
    std::vector<StoreItemDataPtr> vehicles = {
        Record("Bicycle", ItemType::Vehicle, 0, PurchaseType::Free),
        Record("Scooter", ItemType::Vehicle, 100, PurchaseType::Money),
        Record("Motorbike", ItemType::Vehicle, 300, PurchaseType::Money, true),
        Record("Car", ItemType::Vehicle, 0, PurchaseType::Ad),
        Record("Van", ItemType::Vehicle, 500, PurchaseType::Money),
    };
    // "Paper Bag" is a money item priced 0 and "Starter Bag" is a free one, so a zero price and a
    // free item can be tested apart. Reordering the list shifts the texture and size indices the
    // tests expect.
    std::vector<StoreItemDataPtr> bags = {
        Record("Starter Bag", ItemType::Bag, 0, PurchaseType::Free),
        Record("Insulated Bag", ItemType::Bag, 50, PurchaseType::Money),
        Record("Paper Bag", ItemType::Bag, 0, PurchaseType::Money),
        Record("Thermal Bag", ItemType::Bag, 200, PurchaseType::Money, true),
        Record("Ad Bag", ItemType::Bag, 0, PurchaseType::Ad),
    };
};

/// A committed save to start a world from.
using Save = std::map<std::string, platform::PrefValue>;

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResetInterfaceStatics(); }
    // The store's listeners capture this fixture, so they have to be gone before it is destroyed.
    void TearDown() override { ResetInterfaceStatics(); }
    // Resets the whole set of game statics, not just the listeners, and leaves the `events` list
    // as it is.
    static void ClearEvents() { ResetInterfaceStatics(); }

    /// Builds the scene on a world made from `save` and steps the frame that starts it.
    void Build(const Save& save = {}, const std::function<void()>& beforeStart = {}) {
        store = nullptr;
        // `save` must not refer into the world destroyed here. Committed returns a copy, so
        // Build(Committed()) still has its values afterwards.
        world.reset();  // one engine at a time
        world = std::make_unique<World>([&](platform::MemoryPrefsBackend& b) {
            for (const auto& [key, value] : save) b.committed[key] = value;
        });
        sdk = platform::sdk::SdkRegistry::InstallRecording();
        // Has to stand before BuildScene: a reset after it would remove the listeners BuildScene
        // adds.
        ClearEvents();
        BuildScene();
        // Runs when the scene is wired but its first frame has not been stepped, so a test can
        // unset references, break mappings or call the store early and see how the start copes.
        if (beforeStart) beforeStart();
        world->Step();
        // Drops what the starting frame reported, so DesignEvents lists just what the test itself
        // causes.
        sdk.analytics->records.clear();
    }

    /// The committed values of the current world, to build the next one from.
    Save Committed() const { return world->prefsBackend->committed; }

    void BuildScene() {
        platform::Engine& e = world->e();
        platform::BuildScope scope(e);
        analytics = e.CreateObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
        sounds = e.CreateObject("SoundManager")->AddComponent<SoundManager>();
        orders = e.CreateObject("OrderManager")->AddComponent<OrderManager>();
        // A running order makes the store refuse vehicle switches, so none may begin by itself.
        // Tests that want one set `isOrderActive`.
        orders->autoStartFirstOrder = false;
        tutorial = e.CreateObject("Tutorial")->AddComponent<TutorialManager>();
        tutorial->BuyBagHand = e.CreateObject("BuyBagHand");
        gameControl = e.CreateObject("GameControl")->AddComponent<GameControl>();

        roster = e.CreateObject("VehicleManager")->AddComponent<VehicleManager>();
        // The roster is filled in catalogue order, so index 3 means the Car in the roster, the
        // mappings and the saved "SelectedVehicle" alike.
        for (std::size_t i = 0; i < catalogue.vehicles.size(); ++i) {
            GameObject* v = e.CreateObject("Roster_" + catalogue.vehicles[i]->itemName);
            roster->vehicle.push_back(Vehicle{catalogue.vehicles[i]->itemName, VehicleType::Cycle, v});
        }

        GameObject* bagObject = e.CreateObject("DeliveryBag");
        bags = bagObject->AddComponent<BagManager>();
        bags->_bag = bagObject;
        bags->_bagMaterial = bagObject->AddComponent<platform::Renderer>();
        // Each bag gets its own texture name and size, so a wrong index shows up: bag 3 has
        // "bag_texture_3" and size 1.0 + 0.1 * 3 = 1.3.
        for (std::size_t i = 0; i < catalogue.bags.size(); ++i) {
            bags->_bagTextures.push_back("bag_texture_" + std::to_string(i));
            bags->_bagSize.push_back(1.0f + 0.1f * static_cast<float>(i));
        }

        GameObject* storeObject = e.CreateObject("Store");
        store = storeObject->AddComponent<EnhancedStoreManager>();
        store->vehicleItemsData = catalogue.vehicles;
        store->bagItemsData = catalogue.bags;
        // The mappings are written out by position, and tests then alter or remove an entry to
        // reach the paths for a missing or wrong index.
        for (std::size_t i = 0; i < catalogue.vehicles.size(); ++i)
            store->vehicleMappings.push_back({catalogue.vehicles[i]->itemName, static_cast<int>(i)});
        for (std::size_t i = 0; i < catalogue.bags.size(); ++i)
            store->bagMappings.push_back({catalogue.bags[i]->itemName, static_cast<int>(i)});
        store->vehicleManager = roster;
        store->bagManager = bags;
        store->moneyText = e.CreateObject("StoreMoney", storeObject)->AddComponent<platform::Text>();
        store->errorMessagePanel = e.CreateObject("MessagePanel", storeObject);
        store->errorMessageText =
            e.CreateObject("MessageText", store->errorMessagePanel.get())->AddComponent<platform::Text>();
        // These objects must start inactive, because tests take their being active as proof that
        // the store opened them.
        auto hidden = [&](const char* name) {
            GameObject* o = e.CreateObject(name, storeObject);
            o->SetActive(false);
            return o;
        };
        store->NoCashDialouge = hidden("NoCashDialog");
        store->congratulation_panel = hidden("Congratulation");
        store->vehicleImg = e.CreateObject("CongratulationPicture", store->congratulation_panel.get())
                                ->AddComponent<platform::Image>();
        store->storeCloseHand = hidden("StoreCloseHand");
        store->audioSource = storeObject->AddComponent<StoreAudioSource>();

        // The listeners append to one list, so a test can compare the order across different
        // events and not just their presence.
        EnhancedStoreManager::OnMoneyChanged.Add(
            [this](int m) { events.push_back("money " + std::to_string(m)); });
        EnhancedStoreManager::OnItemPurchased.Add(
            [this](StoreItemPtr i) { events.push_back("purchased " + i->id); });
        EnhancedStoreManager::OnItemEquipped.Add(
            [this](StoreItemPtr i) { events.push_back("equipped " + i->id); });
        EnhancedStoreManager::OnItemTried.Add([this](StoreItemPtr i) { events.push_back("tried " + i->id); });
        EnhancedStoreManager::OnAdRequested.Add([this](StoreItemPtr i) { events.push_back("ad " + i->id); });
    }

    // ---- reading the scene ----
    StoreItemPtr Item(const std::string& id) const {
        StoreItemPtr item = store->FindItem(id);
        // An unknown id is recorded as a failure, yet the null item is still returned, so State
        // must be given an id from the catalogue.
        EXPECT_TRUE(item) << id;
        return item;
    }
    ItemState State(const std::string& id) const { return Item(id)->currentState; }
    std::string Message() const { return store->errorMessageText->text; }
    bool MessageShown() const { return store->errorMessagePanel->activeSelf(); }
    std::vector<std::string> DesignEvents() const { return sdk.analytics->Names("design"); }
    std::vector<std::string> StoreSounds() const { return store->audioSource->played; }
    /// The name of the one active roster object, or "" (none) / "several".
    std::string ActiveRosterObject() const {
        std::string found;
        for (const Vehicle& v : roster->vehicle) {
            // An entry without an object counts as not active.
            if (!v._vehicleObj || !v._vehicleObj->activeSelf()) continue;
            // A second active object changes the answer, so comparing with one vehicle's name also
            // proves that the others are off.
            if (!found.empty()) return "several";
            found = v._name;
        }
        return found;
    }
    /// Ids of the items of `type` whose state is Equipped.
    std::vector<std::string> EquippedItems(ItemType type) const {
        std::vector<std::string> out;
        for (const StoreItemPtr& i : type == ItemType::Bag ? store->bagItems : store->vehicleItems)
            if (i->IsEquipped()) out.push_back(i->id);
        return out;
    }
    /// The bag look's texture once its 1 s real-time delay has passed.
    std::string BagTexture() const {
        return bags->_bagMaterial->material.GetTexture(BagManager::kMainTexture);
    }

    // Sets the flag alone and plays no mounting. Build resets it with the other statics, so call
    // this after Build.
    void Ride(bool on) { GlobalConstant::isPlayerOnVehicle = on; }

    // Declared first and so destroyed last: it still catches what the world logs while it is torn
    // down.
    platform::LogCapture quiet;  // keeps the expected warnings out of the test output
    // Read by each Build, so a test changes it beforehand to author a different catalogue.
    Catalogue catalogue;
    std::unique_ptr<World> world;
    platform::sdk::RecordingSdk sdk;
    EnhancedStoreManager* store = nullptr;
    VehicleManager* roster = nullptr;
    BagManager* bags = nullptr;
    AnalyticsManager* analytics = nullptr;
    SoundManager* sounds = nullptr;
    OrderManager* orders = nullptr;
    TutorialManager* tutorial = nullptr;
    GameControl* gameControl = nullptr;
    // Filled by the listeners from BuildScene and kept across builds.
    std::vector<std::string> events;
};

inline platform::PrefValue Int(int v) {
    return platform::PrefValue::Int(v);
}
inline platform::PrefValue Str(const std::string& v) {
    return platform::PrefValue::String(v);
}

}  // namespace courier::store_test
