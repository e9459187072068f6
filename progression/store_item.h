#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

enum class ItemType : std::int32_t { Vehicle = 0, Bag = 1 };
/// Saved per item as its integer value under "Item_" + id + "_State".
enum class ItemState : std::int32_t { NotOwned = 0, Owned = 1, Equipped = 2 };
enum class PurchaseType : std::int32_t { Money = 0, Ad = 1, Free = 2 };

/// The six 0..100 ratings of an item: the first three describe vehicles, the last three bags.
struct ItemStats {
    int speed = 50;
    int acceleration = 50;
    int hold = 50;
    int insulation = 50;
    int capacity = 50;
    int hardness = 50;
};

struct StoreItem;
using StoreItemPtr = std::shared_ptr<StoreItem>;

/// One authored catalogue record (data/store_items.json). The defaults are those of a new record.
struct StoreItemData {
    std::string itemName;  // the item's name and its id
    ItemType itemType = ItemType::Vehicle;
    VehicleType _vehicleType = VehicleType::Cycle;
    int vehicleManagerIndex = 0;  // carried only: the store's mapping tables decide the roster index
    int price = 0;
    PurchaseType purchaseType = PurchaseType::Money;
    bool canTry = false;  // offers the 30-second trial
    platform::Sprite itemSprite, congrats_itemSprite;
    std::string engineSize = "150";  // the number only: the tile adds the unit
    int speed = 50, acceleration = 50, hold = 50;
    int insulation = 50, capacity = 50, hardness = 50;
    bool isDefaultOwned = false;
    bool isActionButtonEnabled = true;

    VehicleType vehicleType() const { return _vehicleType; }

    /// A new run-time item: Owned when `isDefaultOwned`, else NotOwned.
    StoreItemPtr ToStoreItem() const;
};

using StoreItemDataPtr = std::shared_ptr<StoreItemData>;

/// The run-time item the store buys, equips and saves; shared by the store's lists and its lookup.
struct StoreItem {
    std::string id, name;
    ItemType itemType = ItemType::Vehicle;
    VehicleType vehicleType = VehicleType::Cycle;
    int price = 0;
    PurchaseType purchaseType = PurchaseType::Money;
    bool canTry = false;
    platform::Sprite itemSprite, congrats_itemSprite;
    std::string engineSize = "150";  // the number only: the tile adds the unit
    ItemStats stats;
    ItemState currentState = ItemState::NotOwned;
    bool _isActionButtonEnabled = true;

    bool isActionButtonEnabled() const { return _isActionButtonEnabled; }
    void SetButtonEnabled(bool enabled) { _isActionButtonEnabled = enabled; }
    void DisableButton() { _isActionButtonEnabled = false; }
    void EnableButton() { _isActionButtonEnabled = true; }

    bool IsFree() const { return purchaseType == PurchaseType::Free || price == 0; }
    bool RequiresAd() const { return purchaseType == PurchaseType::Ad; }
    bool IsNotOwned() const { return currentState == ItemState::NotOwned; }
    bool IsOwned() const { return currentState == ItemState::Owned; }
    bool IsEquipped() const { return currentState == ItemState::Equipped; }
};

/// Ties a store item to its roster entry (scene data on the store).
struct VehicleMapping {
    std::string itemName;
    int vehicleManagerIndex = 0;
};

/// Ties a store bag to its bag-look index (scene data on the store).
struct BagMapping {
    std::string itemName;
    int bagManagerIndex = 0;
};

}  // namespace courier
