// Purchases, rewarded unlocks, equipping, the 30-second trial, the gift unlocks and the store's sounds.
#include "progression/enhanced_store_manager.h"

#include <climits>
#include <string>
#include <utility>

#include "core/sound_board.h"
#include "platform/math.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "progression/bag_manager.h"
#include "core/global_constant.h"
#include "progression/order_manager.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/rewarded_ads_controller.h"
#include "vehicles/game_control.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

namespace {

using platform::SetActive;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Buying

void EnhancedStoreManager::ConfirmPurchase(const StoreItemPtr& item) {
    // The close-button hand is a one-time hint: the first confirmation finds status 0, sets it to
    // 1 and shows the hand, and later ones skip it while the status stays 1. The purchase itself,
    // with all its checks, is left to PurchaseItem.
    if (!item) return;
    if (PrefsManager::storeCloseButtonStatus() == 0) {
        PrefsManager::storeCloseButtonStatus(1);
        SetActive(storeCloseHand, true);
    }
    PurchaseItem(item->id);
}

// Answers without changing anything. An unknown id or an item that is not in the not-owned state
// is refused, and a free item passes before the balance is looked at. The comparison is inclusive:
// a price of 200 can be paid with exactly 200.
bool EnhancedStoreManager::CanPurchaseItem(const std::string& itemId) const {
    StoreItemPtr item = FindItem(itemId);
    if (!item || !item->IsNotOwned()) return false;
    if (item->IsFree()) return true;
    return playerMoney >= item->price;
}

void EnhancedStoreManager::ShowCongratulation(const StoreItemPtr& item) {
    if (vehicleImg) vehicleImg->sprite = item->congrats_itemSprite;
    SetActive(congratulation_panel, true);
    // The sound is started on a timer, so this returns at once and the confetti is heard delyTime
    // later.
    Invoke("PlayConfettiSound", delyTime, [this] { PlayConfettiSound(); });
}

// Charges the player, then grants the item in one of three ways: a bag is equipped at once, a
// vehicle bought on foot is equipped and switched to, and a vehicle bought while riding is only
// marked owned. Listeners are told after the state is saved and the store is redrawn.
bool EnhancedStoreManager::PurchaseItem(const std::string& itemId) {
    // An unknown id, an item already owned and too little money all take this exit. Past it,
    // FindItem is known to give an item, which is why the pointer is used below without a check.
    if (!CanPurchaseItem(itemId)) {
        SetActive(NoCashDialouge, true);
        PlayErrorSound();
        return false;
    }
    StoreItemPtr item = FindItem(itemId);
    // A negative price is bad data; it must never pay the player.
    const int before = playerMoney;
    // With 500 in hand and a price of 200 this leaves 300, and the move reported further down is
    // 300 - 500 = -200.
    if (!item->IsFree() && item->price > 0) playerMoney = platform::SaturatingAdd(playerMoney, -item->price);

    if (item->itemType == ItemType::Bag) {
        Equip(item);
        ShowCongratulation(item);
        SwitchToBag(item->id);
        AdjustTrackingManager::store_bag_buy += 1;
        DesignEvent("bag_buy_" + item->name);
    } else if (GlobalConstant::isPlayerOnVehicle) {
        // The player is still on another vehicle, so the new one is neither equipped nor switched
        // to. It waits in the store for EquipItem.
        item->currentState = ItemState::Owned;
    } else {
        Equip(item);
        SwitchTo(item);
        DesignEvent("vehicle_buy_" + item->name);
        AdjustTrackingManager::store_ride_buy += 1;
        if (TutorialManager::instance) SetActive(TutorialManager::instance->BuyBagHand, false);
        ShowCongratulation(item);
    }

    UpdateMoneyDisplay();
    SavePlayerData();
    PopulateStoreUI();
    OnItemPurchased.Invoke(item);
    // A vehicle bought while riding is owned but not equipped, so its listeners hear of the
    // purchase alone.
    if (item->IsEquipped()) OnItemEquipped.Invoke(item);
    // Widening to long long before the subtraction keeps the difference from overflowing an int. A
    // free item reports a move of 0.
    OnMoneyMoved.Invoke(MoneyMove{static_cast<long long>(playerMoney) - before, "store purchase"});
    OnMoneyChanged.Invoke(playerMoney);
    PlayPurchaseSound();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Rewarded unlock

void EnhancedStoreManager::ConfirmAdPurchase(const StoreItemPtr& item) {
    // Only passes the request on; nothing is granted here. The item is handed over in
    // CompleteAdPurchase.
    if (item && OnAdRequested.Count() > 0) OnAdRequested.Invoke(item);
}

// Grants the item without touching the player's money. The branches follow PurchaseItem, but the
// item may arrive here already equipped from its trial.
void EnhancedStoreManager::CompleteAdPurchase(const StoreItemPtr& item) {
    if (!item) return;
    // Won during its own trial: the player keeps the item as it is, equipped.
    StopTrial(item);
    if (item->itemType == ItemType::Bag) {
        Equip(item);
        ShowCongratulation(item);
        SwitchToBag(item->id);
        DesignEvent("rv_bag_unlock_" + item->name);
    } else if (GlobalConstant::isPlayerOnVehicle) {
        // Only a not-owned item is raised to owned. Without the check, an item kept from its trial
        // would drop from equipped back to owned.
        if (item->IsNotOwned()) item->currentState = ItemState::Owned;
    } else {
        Equip(item);
        SwitchTo(item);
        AdjustTrackingManager::store_ride_rewarded_count += 1;
        ShowCongratulation(item);
        DesignEvent("rv_vehicle_unlock_" + item->name);
    }
    SavePlayerData();
    OnItemPurchased.Invoke(item);
    if (item->IsEquipped()) OnItemEquipped.Invoke(item);
    PlayPurchaseSound();
    PopulateStoreUI();
}

void EnhancedStoreManager::OnAdFailed() {
    ShowMessage("Ad failed to load or was skipped. No reward given.", kRed);
}

// ---------------------------------------------------------------------------------------------------------
// Equipping and trials

bool EnhancedStoreManager::EquipItem(const std::string& itemId) {
    // Switches to an item the player already owns and returns whether it happened. Each refusal
    // comes before the first change, so a false result leaves the equipped item and the save as
    // they were.
    StoreItemPtr item = FindItem(itemId);
    if (!item || !item->IsOwned()) return false;
    // Both restrictions are for vehicles; a bag can be changed while riding or during an order.
    if (item->itemType == ItemType::Vehicle) {
        if (GlobalConstant::isPlayerOnVehicle) {
            ShowMessage("Get off your current vehicle before switching to a different one!", blackGreyColor);
            return false;
        }
        if (OrderManager::instance && OrderManager::instance->isOrderActive) {
            ShowMessage("Complete Current Order before switching to a different one!", blackGreyColor);
            return false;
        }
    }
    Equip(item);
    SwitchTo(item);
    SavePlayerData();
    PopulateStoreUI();
    OnItemEquipped.Invoke(item);
    PlayEquipSound();
    ShowMessage(
        item->itemType == ItemType::Bag ? "Equipped " + item->name + "!" : "Now riding " + item->name + "!",
        blackGreyColor);
    return true;
}

// Starts a timed trial of an item that allows it and is not owned yet. Bags may be tried while
// riding, vehicles only on foot.
void EnhancedStoreManager::TryItem(const std::string& itemId) {
    StoreItemPtr item = FindItem(itemId);
    if (!item || !item->canTry || !item->IsNotOwned()) return;
    const bool bag = item->itemType == ItemType::Bag;
    if (!bag && GlobalConstant::isPlayerOnVehicle) {
        ShowMessage("Get off your current vehicle before trying a different one!", blackGreyColor);
        return;
    }
    OnItemTried.Invoke(item);
    ShowMessage(
        bag ? "Trying " + item->name + " for 30 seconds!" : "Trial riding " + item->name + " for 30 seconds!",
        blackGreyColor);
    platform::Coroutine routine = StartCoroutine(DemoMode(item));
    // There is one slot for each item type, so a bag trial and a vehicle trial can run side by
    // side. The routine's handle is stored only if DemoMode has already put this item in the slot.
    Trial& trial = trials_[Slot(item->itemType)];
    if (trial.item == item) trial.routine = routine;
}

// The item is taken by value because the routine lives on after TryItem returns, and its own copy
// of the pointer must last through the waits.
platform::Routine EnhancedStoreManager::DemoMode(StoreItemPtr item) {
    const ItemType type = item->itemType;
    // The restore id has to be read before Equip changes the equipped id. With A equipped, trying
    // B and then C gives C the restore id A, not B.
    Trial& trial = trials_[Slot(type)];
    // A trial started during another one of its type puts back what the first one would have.
    std::string restoreId = trial.item ? trial.restoreId : EquippedId(type);
    Equip(item);  // ends an earlier trial of this type, its item back to not owned
    trial.item = item;
    trial.restoreId = std::move(restoreId);
    // The roster saves its own selection, so the tried vehicle becomes the saved "SelectedVehicle". A
    // store that never saved has no "EquippedVehicle" for the next start to prefer over it, and closing
    // the app mid-trial would keep the player on the tried vehicle for good. Saving here writes the state
    // from before the trial (a save during a trial never writes the trial), so the next start puts it back.
    SavePlayerData();
    SwitchTo(item);
    PopulateStoreUI();

    co_await platform::WaitForSeconds{static_cast<float>(kTrialSeconds)};
    // The switch back would turn off the vehicle under its rider: the trial ends once the player is off.
    if (type == ItemType::Vehicle)
        co_await platform::WaitUntil{[] { return !GlobalConstant::isPlayerOnVehicle; }};
    // Goes by type and not by item: whatever the slot of this type holds is what ends.
    EndTrial(type);
}

// Takes back the tried item and puts the earlier one in its place. The slot is emptied before
// anything else, so the code called below no longer finds a running trial, and a second call
// returns at the empty item.
void EnhancedStoreManager::EndTrial(ItemType type) {
    Trial trial = std::move(trials_[Slot(type)]);
    trials_[Slot(type)] = Trial{};
    if (!trial.item) return;
    // Refers to the local copy of the trial, which keeps the item alive after the slot is reset.
    const StoreItemPtr& item = trial.item;
    std::string& equipped = EquippedId(type);
    item->currentState = ItemState::NotOwned;
    // The earlier item returns only if the tried one is still the equipped one; a different choice
    // made meanwhile is left alone. If the restore id matches no item, the equipped id stays
    // empty.
    if (equipped == item->id) {
        equipped.clear();
        if (StoreItemPtr restore = FindItem(trial.restoreId)) {
            restore->currentState = ItemState::Equipped;
            equipped = restore->id;
            SwitchTo(restore);
        }
    }
    PopulateStoreUI();
    ShowMessage(type == ItemType::Bag ? "Trial of " + item->name + " ended!"
                                      : "Trial ride of " + item->name + " ended!",
                blackGreyColor);
}

// ---------------------------------------------------------------------------------------------------------
// Unlocks

bool EnhancedStoreManager::UnlockVehicleByIndex(int vehicleIndex, bool autoEquip) {
    // The index is a position in vehicleItems: with 5 vehicles, 0 to 4 are valid. The result is
    // true only for a vehicle newly gained, so equipping one that was already owned still returns
    // false.
    const int count = GetVehicleCount();
    if (vehicleIndex < 0 || vehicleIndex >= count) {
        platform::Debug::LogError(
            platform::Format("Invalid vehicle index: {0}. Valid range is 0 to {1}", vehicleIndex, count - 1));
        return false;
    }
    StoreItemPtr item = vehicleItems[static_cast<std::size_t>(vehicleIndex)];
    // A gift of the vehicle on trial makes it the player's for good, as it is, equipped.
    const bool wasTried = StopTrial(item);
    // A vehicle won from its trial is already equipped and would look like one owned before. The
    // wasTried flag sends it on as a new unlock.
    if (!wasTried && !item->IsNotOwned()) {
        platform::Debug::LogWarning(platform::Format("Vehicle '{0}' at index {1} is already owned/equipped.",
                                                     item->name, vehicleIndex));
        if (autoEquip && item->IsOwned()) {
            if (GameControl::manager) GameControl::manager->GetOutVehicleForcefully();
            Equip(item);
            SwitchTo(item);  // the dismount finishes on a later frame: the switch waits for it
            SavePlayerData();
            PopulateStoreUI();
        }
        return false;
    }
    // The tried vehicle keeps its equipped state; writing owned here would take it off the player.
    if (!wasTried) item->currentState = ItemState::Owned;
    if (autoEquip) {
        if (!item->IsEquipped()) Equip(item);
        SwitchTo(item);  // while riding this waits until the player is off
        platform::Debug::Log(
            platform::Format("Unlocked and equipped vehicle '{0}' at index {1}", item->name, vehicleIndex));
    } else {
        platform::Debug::Log(
            platform::Format("Unlocked vehicle '{0}' at index {1}", item->name, vehicleIndex));
    }
    SavePlayerData();
    PopulateStoreUI();
    ShowMessage("Unlocked " + item->name + "!", blackGreyColor);
    PlayPurchaseSound();
    DesignEvent("vehicle_unlock_by_index_" + item->name);
    return true;
}

// Makes each item still locked or on trial the player's and returns how many that were. Of four
// items, one owned, one on trial and two locked, it counts 3. Nothing is equipped, saved or
// redrawn here: callers do the last two once, after the whole list. The list must hold no null
// pointers.
int EnhancedStoreManager::UnlockList(const std::vector<StoreItemPtr>& items, const std::string& eventPrefix) {
    int unlocked = 0;
    for (const StoreItemPtr& item : items) {
        const bool wasTried = StopTrial(item);
        if (!wasTried && !item->IsNotOwned()) continue;
        if (!wasTried) item->currentState = ItemState::Owned;
        DesignEvent(eventPrefix + item->name);
        ++unlocked;
    }
    return unlocked;
}

// Adds up both lists, so the message shows one total: 3 vehicles and 2 bags give 5.
void EnhancedStoreManager::UnlockAllItems() {
    int unlocked = UnlockList(vehicleItems, "debug_vehicle_unlock_");
    unlocked += UnlockList(bagItems, "debug_bag_unlock_");
    if (unlocked == 0) {
        ShowMessage("All items are already unlocked!", blackGreyColor);
    } else {
        ShowMessage(platform::Format("Successfully unlocked {0} items!", unlocked), blackGreyColor);
        PlayPurchaseSound();
        DesignEvent("debug_unlock_all_items");
    }
    SavePlayerData();
    PopulateStoreUI();
}

// Uses its own event prefix, which keeps these vehicle unlocks apart from those of UnlockAllItems
// in the analytics.
void EnhancedStoreManager::UnlockAllVehicles() {
    int unlocked = UnlockList(vehicleItems, "vehicle_unlock_");
    if (unlocked == 0) {
        ShowMessage("All vehicles are already unlocked!", blackGreyColor);
    } else {
        ShowMessage(platform::Format("Unlocked {0} vehicles!", unlocked), blackGreyColor);
        PlayPurchaseSound();
    }
    SavePlayerData();
    PopulateStoreUI();
}

void EnhancedStoreManager::UnlockAllBags() {
    int unlocked = UnlockList(bagItems, "debug_bag_unlock_");
    if (unlocked == 0) {
        ShowMessage("All bags are already unlocked!", blackGreyColor);
    } else {
        ShowMessage(platform::Format("Unlocked {0} bags!", unlocked), blackGreyColor);
        PlayPurchaseSound();
    }
    SavePlayerData();
    PopulateStoreUI();
}

// ---------------------------------------------------------------------------------------------------------
// Sounds and analytics

void EnhancedStoreManager::PlayConfettiSound() {
    // Runs from the timer set in ShowCongratulation, so the sound setting is read when the sound
    // is due, not when the panel opened.
    if (SoundBoard::EffectsOn() && SoundBoard::instance)
        SoundBoard::instance->PlaySfx(SoundBoard::instance->ConfettiSound, 1.0f);
}

void EnhancedStoreManager::PlayPurchaseSound() {
    // Silent when there is no audio source or no clip name; the error and equip sounds follow the
    // same rule.
    if (audioSource && !purchaseSound.empty()) audioSource->PlayOneShot(purchaseSound);
}

void EnhancedStoreManager::PlayErrorSound() {
    if (audioSource && !errorSound.empty()) audioSource->PlayOneShot(errorSound);
}

void EnhancedStoreManager::PlayEquipSound() {
    if (audioSource && !equipSound.empty()) audioSource->PlayOneShot(equipSound);
}

void EnhancedStoreManager::DesignEvent(const std::string& name) {
    // Without an analytics manager the event is dropped, so the store's actions do not depend on
    // analytics being present.
    if (AnalyticsManager::instance) AnalyticsManager::instance->SentNewDesignEvent(name);
}

}  // namespace courier
