#include "progression/enhanced_store_manager.h"

#include <climits>
#include <string>
#include <utility>

#include "interface/sound_manager.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "progression/bag_manager.h"
#include "progression/global_constant.h"
#include "progression/order_manager.h"
#include "progression/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/rewarded_ads_controller.h"
#include "vehicles/game_control.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

namespace {

constexpr std::string_view kEquippedVehicleKey = "EquippedVehicle";
constexpr std::string_view kEquippedBagKey = "EquippedBag";
constexpr std::string_view kCurrentBagIndexKey = "CurrentBagIndex";

std::string StateKey(const std::string& id) {
    return "Item_" + id + "_State";
}

void SetActive(const platform::Ref<platform::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Start-up

void EnhancedStoreManager::Awake() {
    instance = this;
}

void EnhancedStoreManager::Start() {
    InitializeFromScriptableObjects();
    SetupUI();
    SetDefaultOwnedItems();
    LoadPlayerData();
    UpdateMoneyDisplay();
    SetupErrorMessage();
    ValidatePredefinedUIItems();
    // After loading, as the scene was authored: a load-time switch relies on the references set in the scene.
    if (!vehicleManager) vehicleManager = VehicleManager::instance;
    if (!bagManager) bagManager = engine().FindObjectOfType<BagManager>();
    UpdateOutlinePosition();
}

void EnhancedStoreManager::InitializeFromScriptableObjects() {
    vehicleItems.clear();
    bagItems.clear();
    allItems.clear();
    auto build = [this](const std::vector<StoreItemDataPtr>& records, std::vector<StoreItemPtr>& items,
                        const char* list) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!records[i]) {
                platform::Log::Error(std::string("EnhancedStoreManager: ") + list + " record " +
                                     std::to_string(i) + " is empty; skipped");
                continue;
            }
            StoreItemPtr item = records[i]->ToStoreItem();
            if (allItems.count(item->id))
                platform::Log::Error("EnhancedStoreManager: two store items are named \"" + item->id +
                                     "\"; only the later one is saved and found by name");
            items.push_back(item);
            allItems[item->id] = item;
        }
    };
    build(vehicleItemsData, vehicleItems, "vehicle");
    build(bagItemsData, bagItems, "bag");
}

void EnhancedStoreManager::SetDefaultOwnedItems() {
    for (auto* list : {&vehicleItems, &bagItems}) {
        if (list->empty()) continue;
        const StoreItemPtr& first = list->front();
        first->currentState = ItemState::Owned;
        allItems[first->id] = first;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Persistence

void EnhancedStoreManager::LoadWallet() {
    playerMoney = PrefsManager::GetCash();
    walletLoaded_ = true;
}

void EnhancedStoreManager::LoadPlayerData() {
    LoadWallet();
    currentEquippedVehicle = platform::PlayerPrefs::GetString(kEquippedVehicleKey, "");
    currentEquippedBag = platform::PlayerPrefs::GetString(kEquippedBagKey, "");

    const StoreItem* firstVehicle = vehicleItems.empty() ? nullptr : vehicleItems.front().get();
    const StoreItem* firstBag = bagItems.empty() ? nullptr : bagItems.front().get();
    for (auto& [id, item] : allItems) {
        int saved = platform::PlayerPrefs::GetInt(StateKey(id), 0);
        if (saved < 0 || saved > static_cast<int>(ItemState::Equipped)) {
            platform::Log::Error("EnhancedStoreManager: saved \"" + StateKey(id) + "\" " +
                                 std::to_string(saved) + " is not an item state; read as not owned");
            saved = 0;
        }
        if (saved != 0)
            item->currentState = static_cast<ItemState>(saved);
        else if (item.get() != firstVehicle && item.get() != firstBag)
            item->currentState = ItemState::NotOwned;
    }

    if (!currentEquippedVehicle.empty()) {
        SwitchToVehicle(currentEquippedVehicle);
    } else if (vehicleManager) {
        // The roster index read as a store position: the catalogue keeps both orders alike.
        int i = platform::PlayerPrefs::GetInt(VehicleManager::kSelectedVehicleKey, 0);
        if (i >= 0 && i < GetVehicleCount()) {
            StoreItemPtr item = FindItem(vehicleItems[static_cast<std::size_t>(i)]->id);
            if (item == vehicleItems[static_cast<std::size_t>(i)] && item->IsOwned()) {
                item->currentState = ItemState::Equipped;
                currentEquippedVehicle = item->name;
            }
        }
    }

    if (!currentEquippedBag.empty()) {
        SwitchToBag(currentEquippedBag);
    } else {
        int i = platform::PlayerPrefs::GetInt(kCurrentBagIndexKey, 0);
        if (i >= 0 && bagManager) {
            bagManager->ActiveNewBag(i);
            bagManager->currentBag = i;
        }
        if (i >= 0 && i < static_cast<int>(bagItems.size())) {
            StoreItemPtr item = FindItem(bagItems[static_cast<std::size_t>(i)]->id);
            if (item == bagItems[static_cast<std::size_t>(i)] && item->IsOwned()) {
                item->currentState = ItemState::Equipped;
                currentEquippedBag = item->name;
            }
        }
    }

    EnforceOneEquipped(ItemType::Vehicle);
    EnforceOneEquipped(ItemType::Bag);
    catalogueLoaded_ = true;
    PopulateStoreUI();
}

// Saves from older builds could hold two Equipped items of one type; only the one the equipped id names
// stays Equipped, so the screen and the next save agree with what is ridden and carried.
void EnhancedStoreManager::EnforceOneEquipped(ItemType type) {
    const std::string& equipped = EquippedId(type);
    for (const StoreItemPtr& item : ItemsOf(type)) {
        if (item->IsEquipped() && item->id != equipped) {
            platform::Log::Warning("EnhancedStoreManager: \"" + item->id +
                                   "\" was saved as equipped beside \"" + equipped + "\"; it is owned now");
            item->currentState = ItemState::Owned;
        }
    }
}

void EnhancedStoreManager::SavePlayerData() {
    PrefsManager::SetCash(playerMoney);
    if (!catalogueLoaded_) {
        // Nothing loaded yet: writing the empty catalogue would wipe the saved items and equipped ids.
        platform::PlayerPrefs::Save();
        return;
    }
    // A running trial is not saved: its item goes down as not owned and the item the trial puts back as
    // the equipped one, so closing the app mid-trial keeps what the player really owns.
    std::string vehicleId = currentEquippedVehicle, bagId = currentEquippedBag;
    const StoreItem* tried[2] = {nullptr, nullptr};
    const StoreItem* restored[2] = {nullptr, nullptr};
    for (ItemType type : {ItemType::Vehicle, ItemType::Bag}) {
        const Trial& trial = trials_[Slot(type)];
        if (!trial.item) continue;
        tried[Slot(type)] = trial.item.get();
        StoreItemPtr restore = FindItem(trial.restoreId);
        restored[Slot(type)] = restore.get();
        (type == ItemType::Bag ? bagId : vehicleId) = restore ? restore->id : std::string();
    }

    platform::PlayerPrefs::SetString(kEquippedVehicleKey, vehicleId);
    platform::PlayerPrefs::SetString(kEquippedBagKey, bagId);
    if (!bagId.empty()) {
        int index = GetBagIndex(bagId);
        if (index >= 0) platform::PlayerPrefs::SetInt(kCurrentBagIndexKey, index);
    }
    for (const auto& [id, item] : allItems) {
        ItemState state = item->currentState;
        if (item.get() == tried[0] || item.get() == tried[1]) state = ItemState::NotOwned;
        if (item.get() == restored[0] || item.get() == restored[1]) state = ItemState::Equipped;
        platform::PlayerPrefs::SetInt(StateKey(id), static_cast<int>(state));
    }
    platform::PlayerPrefs::Save();
}

// ---------------------------------------------------------------------------------------------------------
// Lookups, mappings and switches

StoreItemPtr EnhancedStoreManager::FindItem(const std::string& itemId) const {
    auto it = allItems.find(itemId);
    return it == allItems.end() ? nullptr : it->second;
}

int EnhancedStoreManager::GetVehicleIndex(const std::string& itemName) const {
    for (const VehicleMapping& m : vehicleMappings)
        if (m.itemName == itemName) return m.vehicleManagerIndex;
    return -1;
}

int EnhancedStoreManager::GetBagIndex(const std::string& itemName) const {
    for (const BagMapping& m : bagMappings)
        if (m.itemName == itemName) return m.bagManagerIndex;
    return -1;
}

void EnhancedStoreManager::SwitchToVehicle(const std::string& itemName) {
    if (!vehicleManager) {
        platform::Debug::LogWarning("VehicleManager not assigned to StoreManager!");
        return;
    }
    int index = GetVehicleIndex(itemName);
    if (index < 0) {
        platform::Debug::LogWarning("No vehicle mapping found for store item: " + itemName);
        return;
    }
    vehicleManager->SelectVehicle(index);
    // The roster ignores an index it does not have; recording one would leave it pointing past its list.
    if (index < vehicleManager->GetVehicleCount())
        vehicleManager->_currentVehicle = index;
    else
        platform::Log::Error("EnhancedStoreManager: \"" + itemName + "\" maps to roster entry " +
                             std::to_string(index) + ", which the roster does not have");
}

void EnhancedStoreManager::SwitchToBag(const std::string& itemName) {
    if (!bagManager) {
        platform::Debug::LogWarning("BagManager not assigned to StoreManager!");
        return;
    }
    int index = GetBagIndex(itemName);
    if (index < 0) {
        platform::Debug::LogWarning("No bag mapping found for store item: " + itemName);
        return;
    }
    bagManager->ActiveNewBag(index);
    bagManager->currentBag = index;
}

void EnhancedStoreManager::SwitchTo(const StoreItemPtr& item) {
    if (item->itemType == ItemType::Bag)
        SwitchToBag(item->id);
    else
        SwitchVehicleWhenOff();
}

// Turning the ridden vehicle off would drop the rider with it, so a switch asked for while riding waits
// until the player is off; it then takes whatever vehicle is equipped at that moment.
void EnhancedStoreManager::SwitchVehicleWhenOff() {
    if (!GlobalConstant::isPlayerOnVehicle) {
        if (deferredSwitch_.running()) StopCoroutine(deferredSwitch_);
        SwitchToVehicle(currentEquippedVehicle);
        return;
    }
    if (!deferredSwitch_.running()) deferredSwitch_ = StartCoroutine(SwitchVehicleWhenOffRoutine());
}

platform::Routine EnhancedStoreManager::SwitchVehicleWhenOffRoutine() {
    co_await platform::WaitUntil{[] { return !GlobalConstant::isPlayerOnVehicle; }};
    if (!currentEquippedVehicle.empty()) SwitchToVehicle(currentEquippedVehicle);
}

void EnhancedStoreManager::UnequipCurrentItem(ItemType type) {
    std::string& equipped = EquippedId(type);
    // Something else equipped over a tried item ends that trial: the item was never the player's, and
    // nothing is put back over the new choice.
    if (StoreItemPtr item = FindItem(equipped))
        item->currentState = StopTrial(item) ? ItemState::NotOwned : ItemState::Owned;
    equipped.clear();
}

void EnhancedStoreManager::Equip(const StoreItemPtr& item) {
    UnequipCurrentItem(item->itemType);  // first: the item may itself be the one equipped
    item->currentState = ItemState::Equipped;
    EquippedId(item->itemType) = item->id;
}

bool EnhancedStoreManager::StopTrial(const StoreItemPtr& item) {
    if (!item) return false;
    Trial& trial = trials_[Slot(item->itemType)];
    if (trial.item != item) return false;
    StopCoroutine(trial.routine);
    trial = Trial{};
    return true;
}

StoreItemPtr EnhancedStoreManager::GetEquippedVehicle() const {
    return FindItem(currentEquippedVehicle);
}
StoreItemPtr EnhancedStoreManager::GetEquippedBag() const {
    return FindItem(currentEquippedBag);
}

bool EnhancedStoreManager::IsVehicleOwned(int index) const {
    return index >= 0 && index < GetVehicleCount() &&
           !vehicleItems[static_cast<std::size_t>(index)]->IsNotOwned();
}

bool EnhancedStoreManager::IsVehicleEquipped(int index) const {
    return index >= 0 && index < GetVehicleCount() &&
           vehicleItems[static_cast<std::size_t>(index)]->IsEquipped();
}

std::string EnhancedStoreManager::GetVehicleName(int index) const {
    if (index < 0 || index >= GetVehicleCount()) return {};
    return vehicleItems[static_cast<std::size_t>(index)]->name;
}

void EnhancedStoreManager::ResetAllItems() {
    for (const Trial& trial : trials_) StopTrial(StoreItemPtr(trial.item));
    for (auto* list : {&vehicleItems, &bagItems})
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i]->currentState = i == 0 ? ItemState::Owned : ItemState::NotOwned;
    currentEquippedVehicle.clear();
    currentEquippedBag.clear();
    SavePlayerData();
    PopulateStoreUI();
    ShowMessage("All items reset to default state!", kYellow);
}

// ---------------------------------------------------------------------------------------------------------
// Buying

void EnhancedStoreManager::ConfirmPurchase(const StoreItemPtr& item) {
    if (!item) return;
    if (PrefsManager::storeCloseButtonStatus() == 0) {
        PrefsManager::storeCloseButtonStatus(1);
        SetActive(storeCloseHand, true);
    }
    PurchaseItem(item->id);
}

bool EnhancedStoreManager::CanPurchaseItem(const std::string& itemId) const {
    StoreItemPtr item = FindItem(itemId);
    if (!item || !item->IsNotOwned()) return false;
    if (item->IsFree()) return true;
    return playerMoney >= item->price;
}

void EnhancedStoreManager::ShowCongratulation(const StoreItemPtr& item) {
    if (vehicleImg) vehicleImg->sprite = item->congrats_itemSprite;
    SetActive(congratulation_panel, true);
    Invoke("PlayConfettiSound", delyTime, [this] { PlayConfettiSound(); });
}

bool EnhancedStoreManager::PurchaseItem(const std::string& itemId) {
    if (!CanPurchaseItem(itemId)) {
        SetActive(NoCashDialouge, true);
        PlayErrorSound();
        return false;
    }
    StoreItemPtr item = FindItem(itemId);
    // A negative price is bad data; it must never pay the player.
    if (!item->IsFree() && item->price > 0) playerMoney = SaturatingAdd(playerMoney, -item->price);

    if (item->itemType == ItemType::Bag) {
        Equip(item);
        ShowCongratulation(item);
        SwitchToBag(item->id);
        AdjustTrackingManager::store_bag_buy += 1;
        DesignEvent("bag_buy_" + item->name);
    } else if (GlobalConstant::isPlayerOnVehicle) {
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
    if (item->IsEquipped()) OnItemEquipped.Invoke(item);
    OnMoneyChanged.Invoke(playerMoney);
    PlayPurchaseSound();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Rewarded unlock

void EnhancedStoreManager::ConfirmAdPurchase(const StoreItemPtr& item) {
    if (item && OnAdRequested.Count() > 0) OnAdRequested.Invoke(item);
}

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
    StoreItemPtr item = FindItem(itemId);
    if (!item || !item->IsOwned()) return false;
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
    Trial& trial = trials_[Slot(item->itemType)];
    if (trial.item == item) trial.routine = routine;
}

platform::Routine EnhancedStoreManager::DemoMode(StoreItemPtr item) {
    const ItemType type = item->itemType;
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
    EndTrial(type);
}

void EnhancedStoreManager::EndTrial(ItemType type) {
    Trial trial = std::move(trials_[Slot(type)]);
    trials_[Slot(type)] = Trial{};
    if (!trial.item) return;
    const StoreItemPtr& item = trial.item;
    std::string& equipped = EquippedId(type);
    item->currentState = ItemState::NotOwned;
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
    const int count = GetVehicleCount();
    if (vehicleIndex < 0 || vehicleIndex >= count) {
        platform::Debug::LogError(
            platform::Format("Invalid vehicle index: {0}. Valid range is 0 to {1}", vehicleIndex, count - 1));
        return false;
    }
    StoreItemPtr item = vehicleItems[static_cast<std::size_t>(vehicleIndex)];
    // A gift of the vehicle on trial makes it the player's for good, as it is, equipped.
    const bool wasTried = StopTrial(item);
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
    if (PrefsManager::GetSoundVolume() == 1.0f && SoundManager::instance)
        SoundManager::instance->PlaySfx(SoundManager::instance->ConfettiSound, 1.0f);
}

void EnhancedStoreManager::PlayPurchaseSound() {
    if (audioSource && !purchaseSound.empty()) audioSource->PlayOneShot(purchaseSound);
}

void EnhancedStoreManager::PlayErrorSound() {
    if (audioSource && !errorSound.empty()) audioSource->PlayOneShot(errorSound);
}

void EnhancedStoreManager::PlayEquipSound() {
    if (audioSource && !equipSound.empty()) audioSource->PlayOneShot(equipSound);
}

void EnhancedStoreManager::DesignEvent(const std::string& name) {
    if (AnalyticsManager::instance) AnalyticsManager::instance->SentNewDesignEvent(name);
}

// ---------------------------------------------------------------------------------------------------------
// Wallet

void EnhancedStoreManager::AddMoney(int amount) {
    ChangeMoney(amount);
}

void EnhancedStoreManager::DeductMoney(int amount) {
    ChangeMoney(-static_cast<long long>(amount));
}

void EnhancedStoreManager::ChangeMoney(long long delta) {
    // A credit that arrives before the store started would otherwise add to the constructed 45 and
    // save that over the player's real balance.
    if (!walletLoaded_) LoadWallet();
    long long next = static_cast<long long>(playerMoney) + delta;
    playerMoney = next > INT_MAX ? INT_MAX : next < INT_MIN ? INT_MIN : static_cast<int>(next);
    UpdateMoneyDisplay();
    SavePlayerData();
    OnMoneyChanged.Invoke(playerMoney);
}

void EnhancedStoreManager::UpdateMoneyDisplay() {
    std::string shown = std::to_string(playerMoney);
    if (moneyText) moneyText->text = shown;
    if (moneyText2) moneyText2->text = shown;
}

// ---------------------------------------------------------------------------------------------------------
// The rewarded-ad bridge

void SimpleAdManager::Start() {
    storeManager = engine().FindObjectOfType<EnhancedStoreManager>();
    EnhancedStoreManager::OnAdRequested.Add(this, [this](StoreItemPtr item) { OnAdRequested(item); });
}

void SimpleAdManager::OnDestroy() {
    EnhancedStoreManager::OnAdRequested.Remove(this);
}

void SimpleAdManager::OnAdRequested(const StoreItemPtr& item) {
    pendingAdReward = item;
    ShowRealAd();
}

void SimpleAdManager::ShowRealAd() {
    if (!pendingAdReward || !RewardedAdsController::Instance) return;
    platform::Ref<SimpleAdManager> self(this);
    RewardedAdsController::Instance->ShowRewardedAd(
        [self](bool success) {
            if (self) self->OnAdCompleted(success);
        },
        pendingAdReward->name);
}

void SimpleAdManager::OnAdCompleted(bool success) {
    if (!success) {
        OnAdFailed();
        return;
    }
    if (pendingAdReward && storeManager) storeManager->CompleteAdPurchase(pendingAdReward);
    pendingAdReward = nullptr;
}

void SimpleAdManager::OnAdFailed() {
    if (storeManager) storeManager->OnAdFailed();
    pendingAdReward = nullptr;
}

void SimpleAdManager::TestAdSuccess() {
    OnAdCompleted(true);
}
void SimpleAdManager::TestAdFailure() {
    OnAdCompleted(false);
}

}  // namespace courier
