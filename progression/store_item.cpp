/*
 * Builds a fresh run-time store item from an authored record, so later state changes leave the
 * record untouched.
 */
#include "progression/store_item.h"

namespace courier {

StoreItemPtr StoreItemData::ToStoreItem() const {
    auto item = std::make_shared<StoreItem>();
    item->id = itemName;
    item->name = itemName;
    item->itemType = itemType;
    item->vehicleType = _vehicleType;
    item->price = price;
    item->purchaseType = purchaseType;
    item->canTry = canTry;
    item->itemSprite = itemSprite;
    item->congrats_itemSprite = congrats_itemSprite;
    item->engineSize = engineSize;
    // Positional initialisation: the order must match the field order of ItemStats.
    item->stats = ItemStats{speed, acceleration, hold, insulation, capacity, hardness};
    // Equipped is never set here.
    item->currentState = isDefaultOwned ? ItemState::Owned : ItemState::NotOwned;
    item->_isActionButtonEnabled = isActionButtonEnabled;
    return item;
}

}  // namespace courier
