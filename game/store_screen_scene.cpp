/*
 * Builds the store's widget tree with SceneBuilder and writes the resulting pointers into the
 * store's own fields. BuildStoreScreen lays out the panel, tabs and pages, then makes one tile for
 * each entry of vehicleItemsData and bagItemsData, so both lists must be filled before it runs.
 * The tile and notice builders are also handed over as callbacks, which gives items created later
 * the same structure as those built here. No click handlers are attached at this stage.
 */
#include "game/store_screen_scene.h"

#include "game/scene_builder.h"

#include <string>

#include "platform/log.h"
#include "platform/ui.h"
#include "progression/enhanced_store_manager.h"
#include "progression/store_item_ui.h"
#include "progression/store_notification_manager.h"

namespace courier {

using platform::Engine;
using platform::GameObject;

namespace {

platform::Sprite Named(const char* name) {
    return platform::Sprite{name};
}

}  // namespace

// Every tile gets both the vehicle and the bag stat groups, so one template serves either kind of
// item and only the groups' visibility has to differ.
GameObject* MakeStoreTile(Engine& engine, GameObject* parent) {
    SceneBuilder p{engine};
    GameObject* root = p.Obj("StoreItem", parent);
    auto* tile = root->AddComponent<StoreItemUI>();
    tile->itemImage = p.Obj("ItemImage", root)->AddComponent<platform::Image>();
    tile->itemName = p.Label("ItemName", root);
    tile->priceText = p.Label("Price", root);
    tile->engineSizeText = p.Label("EngineSize", root);
    tile->actionButton = p.PictureButton("ActionButton", root);
    // The caption is a child of the button's object, so hiding the button hides its caption too.
    tile->actionButtonText = p.Label("Label", tile->actionButton->gameObject());

    GameObject* vehicleStats = p.Obj("VehicleStats", root);
    tile->vehicleStatsPanel = vehicleStats;
    tile->speedSlider = p.Bar("Speed", vehicleStats);
    tile->speedText = p.Label("SpeedValue", vehicleStats);
    tile->accelerationSlider = p.Bar("Acceleration", vehicleStats);
    tile->accelerationText = p.Label("AccelerationValue", vehicleStats);
    tile->holdSlider = p.Bar("Hold", vehicleStats);
    tile->holdText = p.Label("HoldValue", vehicleStats);

    // Created hidden while the vehicle group starts visible: a tile that is to show a bag needs
    // the two swapped.
    GameObject* bagStats = p.Obj("BagStats", root, false);
    tile->bagStatsPanel = bagStats;
    tile->insulationSlider = p.Bar("Insulation", bagStats);
    tile->insulationText = p.Label("InsulationValue", bagStats);
    tile->capacitySlider = p.Bar("Capacity", bagStats);
    tile->capacityText = p.Label("CapacityValue", bagStats);
    tile->hardnessSlider = p.Bar("Hardness", bagStats);
    tile->hardnessText = p.Label("HardnessValue", bagStats);

    tile->RideBtnSprite = Named("RideBtn");
    tile->RidingBtnSprite = Named("RidingBtn");
    tile->BuyBtnSprite = Named("BuyBtn");
    tile->GetBtnSprite = Named("GetBtn");
    tile->EquipBtnSprite = Named("EquipBtn");
    tile->EquippedBtnSprite = Named("EquippedBtn");
    return root;
}

// The canvas group sits on the root, above the text, so a single alpha fades the backing and the
// label together.
GameObject* MakeStoreNotice(Engine& engine, GameObject* parent) {
    SceneBuilder p{engine};
    GameObject* root = p.Obj("StoreNotice", parent);
    root->AddComponent<platform::CanvasGroup>();
    root->AddComponent<platform::Image>();  // the notice's backing
    p.Label("Text", root);
    return root;
}

void BuildStoreScreen(Engine& engine, GameObject* hudParent, EnhancedStoreManager* store) {
    // Checked before anything is created, so a refused call leaves the scene and the store
    // unchanged.
    if (!hudParent || !store) {
        platform::Log::Error("BuildStoreScreen: no HUD parent or no store; the store screen is not built");
        return;
    }
    SceneBuilder p{engine};

    // ---- the panel and its tabs ----
    GameObject* panel = nullptr;
    if (platform::Transform* existing = hudParent->transform().Find("StorePanel"))
        panel = existing->gameObject();
    // Only a newly made panel starts hidden; one found under the HUD keeps whatever visibility it
    // already has.
    if (!panel) panel = p.Obj("StorePanel", hudParent, false);
    store->storePanel = panel;

    GameObject* tabs = p.Obj("Tabs", panel);
    store->vehicleTabButton = p.PictureButton("VehicleTab", tabs);
    store->bagTabButton = p.PictureButton("BagTab", tabs);
    store->cashTabButton = p.PictureButton("CashTab", tabs);
    store->closeButton = p.PictureButton("CloseButton", panel);
    store->BikeGreen = Named("BikeGreen");
    store->BikeGrey = Named("BikeGrey");
    store->BagGreen = Named("BagGreen");
    store->BagGrey = Named("BagGrey");
    store->CashGreen = Named("CashGreen");
    store->CashGrey = Named("CashGrey");
    // A label assigned earlier is kept, so the panel gains its own money label only when the field
    // is still null.
    if (!store->moneyText2) store->moneyText2 = p.Label("StoreMoney", panel);

    // Of the three pages only the vehicle one starts visible, so they do not overlap when the
    // panel is first shown.
    GameObject* vehicles = p.Obj("VehicleStore", panel);
    GameObject* bags = p.Obj("BagStore", panel, false);
    store->vehicleStorePanel = vehicles;
    store->bagStorePanel = bags;
    store->cashStorePanel = p.Obj("CashStore", panel, false);
    GameObject* vehicleContent = p.Obj("VehicleContent", vehicles);
    GameObject* bagContent = p.Obj("BagContent", bags);
    store->vehicleContainer = vehicleContent;
    store->bagContainer = bagContent;

    // ---- tiles: one per record; the template makes more if the catalogue outgrows them ----
    Engine* e = &engine;
    // The callback outlives this function, so it copies the pointer; capturing the local variable
    // by reference would dangle. The engine itself must outlive the store's use of it.
    store->storeItemPrefab = [e](GameObject* parent) { return MakeStoreTile(*e, parent); };
    // Emptied first so that entry i in each list is the tile made for record i. Three vehicle
    // records give VehicleTile_0 to VehicleTile_2, and an empty record list gives no tiles.
    store->predefinedVehicleStoreItems.clear();
    store->predefinedBagStoreItems.clear();
    for (std::size_t i = 0; i < store->vehicleItemsData.size(); ++i) {
        GameObject* tile = MakeStoreTile(engine, vehicleContent);
        tile->name = "VehicleTile_" + std::to_string(i);
        store->predefinedVehicleStoreItems.emplace_back(tile->GetComponent<StoreItemUI>());
    }
    for (std::size_t i = 0; i < store->bagItemsData.size(); ++i) {
        GameObject* tile = MakeStoreTile(engine, bagContent);
        tile->name = "BagTile_" + std::to_string(i);
        store->predefinedBagStoreItems.emplace_back(tile->GetComponent<StoreItemUI>());
    }

    // The equipped-item marker; the store moves it onto the equipped tile.
    GameObject* outline = p.Obj("Outline", vehicleContent, false);
    auto* outlineImage = outline->AddComponent<platform::Image>();
    outlineImage->sprite = Named("Outline");
    // The marker shares its parent with the vehicle tiles, so that container holds one child more
    // than there are vehicle records.
    store->outline = outlineImage;

    // ---- messages and notices: on the HUD, so they show with the store closed too ----
    GameObject* message = p.Obj("StoreMessagePanel", hudParent, false);
    store->errorMessagePanel = message;
    store->errorMessageText = p.Label("Message", message);
    store->errorOkButton = p.PictureButton("OkButton", message);

    // Unlike the message panel, this object starts active: a hidden parent would keep every notice
    // under it from showing.
    GameObject* notices = p.Obj("StoreNotices", hudParent);
    auto* notifier = notices->AddComponent<StoreNotificationManager>();
    notifier->notificationParent = notices;
    notifier->notificationPrefab = [e](GameObject* parent) { return MakeStoreNotice(*e, parent); };
}

}  // namespace courier
