// The store screen: tabs, tiles, the equipped-item outline and the self-hiding message panel. The
// catalogue and the transactions behind it live in enhanced_store_manager.cpp.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "progression/enhanced_store_manager.h"
#include "progression/store_item_ui.h"

namespace courier {

namespace {

using platform::GameObject;
using platform::Ref;

using platform::SetActive;

/// The picture of a tab lives on the Image of the tab button's own object.
void SetTabPicture(const Ref<platform::Button>& tab, const platform::Sprite& sprite) {
    // Tab buttons are optional scene references: an unset button, or one without an Image on its
    // object, is skipped, so a partly wired store still switches panels.
    if (!tab) return;
    if (auto* image = tab->GetComponent<platform::Image>()) image->sprite = sprite;
}

/// Tile at `position`: the predefined ones first, then those made for items beyond them.
StoreItemUI* TileAt(const std::vector<Ref<StoreItemUI>>& predefined,
                    const std::vector<Ref<StoreItemUI>>& dynamic, std::size_t position) {
    // A position is an item's index in its catalogue list, the same mapping PopulateTab uses. With
    // 4 predefined tiles and 2 dynamic ones, position 5 becomes dynamic index 1, and position 6
    // gives null. An empty predefined slot also gives null rather than shifting to the next tile.
    if (position < predefined.size()) return predefined[position].get();
    position -= predefined.size();
    return position < dynamic.size() ? dynamic[position].get() : nullptr;
}

/// Puts `child` first among its parent's children, so it is drawn beneath its siblings. The others are
/// parked under `child` for a moment and brought back in their order; `child` is active and sits where they
/// do, so none of them changes its active state on the way.
void MoveToFirstSibling(platform::Transform& child) {
    platform::Transform* parent = child.parent();
    // Nothing is reparented when the child has no parent or is already first, so repeated outline
    // updates on the same tile stay cheap.
    if (!parent || parent->GetChild(0) == &child) return;
    // The siblings are collected before anything moves, because reparenting changes the child list
    // this loop walks by index.
    std::vector<platform::Transform*> others;
    for (int i = 0; i < parent->childCount(); ++i)
        if (platform::Transform* c = parent->GetChild(i); c != &child) others.push_back(c);
    // With children A, B, child, C, parking leaves child alone under the parent; bringing the
    // others back in the collected order gives child, A, B, C.
    for (platform::Transform* c : others) c->SetParent(&child, false);
    for (platform::Transform* c : others) c->SetParent(parent, false);
}

}  // namespace

// ---- set-up ----

void EnhancedStoreManager::SetupUI() {
    // Binds a member function to a button by pointer, so the four buttons share one null check; a
    // button not set in the scene is passed over.
    auto wire = [this](const Ref<platform::Button>& button, void (EnhancedStoreManager::*open)()) {
        if (button) button->onClick.Add(this, [this, open] { (this->*open)(); });
    };
    wire(cashTabButton, &EnhancedStoreManager::OpenCashStore);
    wire(vehicleTabButton, &EnhancedStoreManager::OpenVehicleStore);
    wire(bagTabButton, &EnhancedStoreManager::OpenBagStore);
    wire(closeButton, &EnhancedStoreManager::CloseStore);
    // The tab is opened first because PopulateStoreUI ends by placing the outline, which depends
    // on currentTab. The outline pass inside OpenVehicleStore may still find unfilled tiles; the
    // one after populating settles it.
    OpenVehicleStore();
    PopulateStoreUI();
}

// The panel starts hidden, and the OK button closes a message before its timed wait is over.
void EnhancedStoreManager::SetupErrorMessage() {
    SetActive(errorMessagePanel, false);
    if (errorOkButton) errorOkButton->onClick.Add(this, [this] { HideErrorMessage(); });
}

// Only logs and changes nothing. The counts come from the scene records, not from the built item
// lists. Too few tiles is just a warning, since PopulateTab can make the rest from the template; a
// null slot is an error, since the item at that index gets no tile.
void EnhancedStoreManager::ValidatePredefinedUIItems() {
    auto check = [](const std::vector<Ref<StoreItemUI>>& tiles, std::size_t records, const char* kind) {
        if (tiles.size() < records)
            platform::Debug::LogWarning(platform::Format(
                std::string("Not enough predefined ") + kind + " UI items! Expected: {0}, Found: {1}",
                static_cast<int>(records), static_cast<int>(tiles.size())));
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (!tiles[i])
                platform::Debug::LogError(
                    platform::Format(std::string("Predefined ") + kind + " UI item at index {0} is null!",
                                     static_cast<int>(i)));
    };
    check(predefinedVehicleStoreItems, vehicleItemsData.size(), "vehicle");
    check(predefinedBagStoreItems, bagItemsData.size(), "bag");
}

// ---- tabs ----

void EnhancedStoreManager::OpenVehicleStore() {
    // The tab is recorded before UpdateOutlinePosition runs at the end, because that call picks
    // the item list and the equipped id from it.
    currentTab = StoreTab::Vehicle;
    SetActive(vehicleStorePanel, true);
    SetActive(bagStorePanel, false);
    SetActive(cashStorePanel, false);
    SetTabPicture(vehicleTabButton, BikeGreen);
    SetTabPicture(bagTabButton, BagGrey);
    SetTabPicture(cashTabButton, CashGrey);
    UpdateOutlinePosition();
}

void EnhancedStoreManager::OpenBagStore() {
    currentTab = StoreTab::Bag;
    SetActive(vehicleStorePanel, false);
    SetActive(bagStorePanel, true);
    SetActive(cashStorePanel, false);
    SetTabPicture(vehicleTabButton, BikeGrey);
    SetTabPicture(bagTabButton, BagGreen);
    SetTabPicture(cashTabButton, CashGrey);
    UpdateOutlinePosition();
}

// Works like the other two tabs, except that the closing outline update finds no tile for the cash
// tab and so hides the outline.
void EnhancedStoreManager::OpenCashStore() {
    currentTab = StoreTab::Cash;
    SetActive(vehicleStorePanel, false);
    SetActive(bagStorePanel, false);
    SetActive(cashStorePanel, true);
    SetTabPicture(vehicleTabButton, BikeGrey);
    SetTabPicture(bagTabButton, BagGrey);
    SetTabPicture(cashTabButton, CashGreen);
    UpdateOutlinePosition();
}

// Hides the message panel too, so an open message does not outlive the store. The open tab is kept
// in currentTab.
void EnhancedStoreManager::CloseStore() {
    SetActive(storePanel, false);
    SetActive(errorMessagePanel, false);
}

// ---- tiles ----

namespace {

/// Shows `items` on the tiles of one tab: predefined tiles in list order, then tiles made from the
/// template for the items beyond them (made once and reused at later populates).
void PopulateTab(EnhancedStoreManager& store, const std::vector<StoreItemPtr>& items,
                 const std::vector<Ref<StoreItemUI>>& predefined, std::vector<Ref<StoreItemUI>>& dynamic,
                 const Ref<GameObject>& container, const char* kind) {
    // Counts slots, null ones included, so that item i stays paired with tile i, as TileAt
    // expects.
    const std::size_t tiles = predefined.size();
    for (std::size_t i = 0; i < items.size() && i < tiles; ++i) {
        if (StoreItemUI* tile = predefined[i].get()) {
            tile->Initialize(items[i], &store);
            tile->gameObject()->SetActive(true);
        }
    }
    // Tiles without an item are hidden: with 6 tiles and 4 items, those at index 4 and 5 go dark.
    for (std::size_t i = items.size(); i < tiles; ++i)
        if (StoreItemUI* tile = predefined[i].get()) tile->gameObject()->SetActive(false);

    // The comparison guards the unsigned subtraction: 7 items on 5 tiles give 2 extra, while 3
    // items on 5 tiles give 0 instead of wrapping to a huge number.
    const std::size_t extra = items.size() > tiles ? items.size() - tiles : 0;
    if (extra > 0)
        platform::Debug::LogWarning(
            platform::Format(std::string("Creating {0} additional ") + kind + " UI items dynamically",
                             static_cast<int>(extra)));
    // A tile made earlier may have been destroyed by the scene since; make it again.
    for (std::size_t i = 0; i < extra; ++i) {
        if (i < dynamic.size() && dynamic[i]) continue;
        StoreItemUI* made = nullptr;
        if (store.storeItemPrefab && container) {
            GameObject* object = store.storeItemPrefab(container.get());
            made = object ? object->GetComponent<StoreItemUI>() : nullptr;
            // An object built without the tile component is destroyed, so no stray object stays in
            // the container.
            if (object && !made) {
                platform::Log::Error("EnhancedStoreManager: the store tile template has no StoreItemUI");
                platform::Destroy(object);
            }
        }
        if (!made) {
            platform::Log::Error(std::string("EnhancedStoreManager: no tile template or container for the ") +
                                 kind + " items beyond the predefined tiles; they are not shown");
            // Stops at the first failure instead of leaving a gap, so a dynamic index keeps
            // matching its item.
            break;
        }
        // Earlier passes have each found or made their tile, so i is at most the list size: a
        // destroyed tile is replaced in place, and an append lands exactly at i.
        if (i < dynamic.size())
            dynamic[i] = made;
        else
            dynamic.emplace_back(made);
    }
    // Covers the whole list, not just the tiles in use, so tiles left from a longer catalogue are
    // hidden. With 7 items, 5 predefined tiles and 3 dynamic ones, the first two show items 5 and
    // 6 and the third is hidden.
    for (std::size_t i = 0; i < dynamic.size(); ++i) {
        StoreItemUI* tile = dynamic[i].get();
        if (!tile) continue;
        const bool used = i < extra;
        if (used) tile->Initialize(items[tiles + i], &store);
        tile->gameObject()->SetActive(used);
    }
}

}  // namespace

// Both tabs are refreshed whichever is open. The outline comes last because it accepts only tiles
// that populating has left active.
void EnhancedStoreManager::PopulateStoreUI() {
    PopulateTab(*this, vehicleItems, predefinedVehicleStoreItems, dynamicVehicleStoreItems, vehicleContainer,
                "vehicle");
    PopulateTab(*this, bagItems, predefinedBagStoreItems, dynamicBagStoreItems, bagContainer, "bag");
    UpdateOutlinePosition();
}

void EnhancedStoreManager::CreateAll() {
    auto rebuild = [this](const Ref<GameObject>& container, const std::vector<StoreItemPtr>& items,
                          std::vector<Ref<StoreItemUI>>& tiles, std::vector<Ref<StoreItemUI>>& dynamic) {
        // Without a container the tab keeps its present tiles and lists.
        if (!container) return;
        platform::Transform& parent = container->transform();
        // The outline may sit on one of the tiles; it must not go down with it.
        if (outline && outline->transform().IsChildOf(&parent)) {
            // Moved up beside the container and hidden; the UpdateOutlinePosition call at the end
            // attaches it to a new tile.
            outline->transform().SetParent(parent.parent(), false);
            outline->gameObject()->SetActive(false);
        }
        // Every child goes, whether or not a tile list refers to it. Walking by index relies on
        // Destroy leaving the child list unchanged during the loop.
        for (int i = 0; i < parent.childCount(); ++i) platform::Destroy(parent.GetChild(i)->gameObject());
        tiles.clear();
        dynamic.clear();
        if (!storeItemPrefab) {
            platform::Log::Error("EnhancedStoreManager::CreateAll: no tile template; the tab is left empty");
            return;
        }
        for (const StoreItemPtr& item : items) {
            GameObject* object = storeItemPrefab(container.get());
            StoreItemUI* tile = object ? object->GetComponent<StoreItemUI>() : nullptr;
            if (!tile) {
                platform::Log::Error(
                    "EnhancedStoreManager::CreateAll: the store tile template has no StoreItemUI");
                if (object) platform::Destroy(object);
                continue;
            }
            tile->Initialize(item, this);
            tiles.emplace_back(tile);
        }
    };
    // The new tiles take the place of the predefined ones, so later populates keep using them.
    rebuild(vehicleContainer, vehicleItems, predefinedVehicleStoreItems, dynamicVehicleStoreItems);
    rebuild(bagContainer, bagItems, predefinedBagStoreItems, dynamicBagStoreItems);
    UpdateOutlinePosition();
}

void EnhancedStoreManager::UpdateOutlinePosition() {
    if (!outline) {
        platform::Debug::LogWarning("Outline image not assigned!");
        return;
    }
    GameObject* marker = outline->gameObject();

    StoreItemUI* tile = nullptr;
    // On the cash tab the tile stays null, which leads to the hiding branch below.
    if (currentTab != StoreTab::Cash) {
        const bool vehicles = currentTab == StoreTab::Vehicle;
        const std::vector<StoreItemPtr>& items = vehicles ? vehicleItems : bagItems;
        const std::string& equipped = vehicles ? currentEquippedVehicle : currentEquippedBag;
        auto it = std::find_if(items.begin(), items.end(), [&equipped](const StoreItemPtr& item) {
            return item && item->id == equipped;
        });
        // An empty id means nothing is equipped, so it must not match an item whose own id is
        // empty.
        if (!equipped.empty() && it != items.end()) {
            auto position = static_cast<std::size_t>(it - items.begin());
            tile = vehicles ? TileAt(predefinedVehicleStoreItems, dynamicVehicleStoreItems, position)
                            : TileAt(predefinedBagStoreItems, dynamicBagStoreItems, position);
            if (tile && !tile->gameObject()->activeSelf()) tile = nullptr;
        }
    }
    // No usable tile means no outline. The second test keeps the outline from being parented to
    // itself.
    if (!tile || tile->gameObject() == marker) {
        marker->SetActive(false);
        return;
    }
    platform::Transform& t = outline->transform();
    t.SetParent(&tile->transform(), false);
    if (t.parent() != &tile->transform()) {  // refused (the outline holds the tile)
        marker->SetActive(false);
        return;
    }
    // The offset is local to the tile, so one value serves every tile; z keeps what it had.
    t.localPosition.x = outlineOffset.x;
    t.localPosition.y = outlineOffset.y;
    marker->SetActive(true);
    // Comes last because MoveToFirstSibling needs the outline active and already under the tile;
    // being first, it is drawn behind the tile's contents.
    MoveToFirstSibling(t);
}

// ---- action-button flags ----

void EnhancedStoreManager::SetItemButtonEnabled(const std::string& itemId, bool enabled) {
    auto it = allItems.find(itemId);
    if (it == allItems.end() || !it->second) {
        platform::Debug::LogWarning("Item with ID '" + itemId + "' not found!");
        return;
    }
    // The flag is kept on the item, not on the tile, so the tiles must be populated again to show
    // it.
    it->second->SetButtonEnabled(enabled);
    PopulateStoreUI();
}

void EnhancedStoreManager::SetItemTypeButtonsEnabled(ItemType type, bool enabled) {
    // All flags are set before the single repopulate, and null entries are skipped.
    for (const StoreItemPtr& item : type == ItemType::Bag ? bagItems : vehicleItems)
        if (item) item->SetButtonEnabled(enabled);
    PopulateStoreUI();
}

// ---- messages ----

void EnhancedStoreManager::ShowMessage(const std::string& message, platform::Color textColor) {
    // Without a panel or a text field the message goes to the log, so it is not lost.
    if (!errorMessagePanel || !errorMessageText) {
        platform::Debug::LogWarning("Store Message: " + message);
        return;
    }
    errorMessageText->text = message;
    errorMessageText->color = textColor;
    errorMessagePanel->SetActive(true);
    // The panel shows one message at a time: a newer one takes over the wait, so an earlier message's
    // wait cannot hide it early.
    if (messageWait_.running()) StopCoroutine(messageWait_);
    // The old handle is dropped even when no new wait starts. With a duration of 0 or less the
    // message stays until the OK button or CloseStore hides it.
    messageWait_ = {};
    if (errorMessageDuration > 0) messageWait_ = StartCoroutine(HideMessageAfter(errorMessageDuration));
}

// The duration is passed by value and held by the coroutine, so changing errorMessageDuration
// affects only later messages.
platform::Routine EnhancedStoreManager::HideMessageAfter(float seconds) {
    co_await platform::WaitForSeconds{seconds};
    SetActive(errorMessagePanel, false);
}

// The pending wait is left running: it either hides an already hidden panel or is stopped by the
// next ShowMessage.
void EnhancedStoreManager::HideErrorMessage() {
    SetActive(errorMessagePanel, false);
}

}  // namespace courier
