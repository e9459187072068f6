#include "progression/enhanced_store_manager.h"

#include <string>
#include <utility>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/math.h"
#include "progression/bag_manager.h"
#include "progression/delivery_pay.h"
#include "progression/order_manager.h"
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
    // Before loading: the load switches the roster and the bag look to the saved items, and without them
    // the saved bag would not be shown.
    if (!vehicleManager) vehicleManager = VehicleManager::instance;
    if (!bagManager) bagManager = engine().FindObjectOfType<BagManager>();
    LoadPlayerData();
    UpdateMoneyDisplay();
    SetupErrorMessage();
    ValidatePredefinedUIItems();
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
    // A delivery's pay saved with its progress whose credit never landed (the game was killed or the
    // scene left before the count-up ended) is owed: paid now, in the commit that clears it.
    if (const int owed = DeliveryPay::Owed(); owed > 0) {
        platform::Log::Warning("EnhancedStoreManager: " + std::to_string(owed) +
                               " of delivery pay never reached the wallet; credited now");
        DeliveryPay::Paid(owed);
        ChangeMoney(owed, "reward");
    }
}

void EnhancedStoreManager::LoadPlayerData() {
    LoadWallet();
    currentEquippedVehicle = platform::PlayerPrefs::GetString(kEquippedVehicleKey, "");
    currentEquippedBag = platform::PlayerPrefs::GetString(kEquippedBagKey, "");
    // An item dropped from the catalogue by an update would leave nothing equipped while the roster rides
    // on and the bag look shows a bag: take what they show, as when no item was saved.
    for (auto [key, id] : {std::pair{kEquippedVehicleKey, &currentEquippedVehicle},
                           std::pair{kEquippedBagKey, &currentEquippedBag}}) {
        if (id->empty() || FindItem(*id)) continue;
        platform::Log::Warning(
            "EnhancedStoreManager: saved \"" + std::string(key) + "\" \"" + *id +
            "\" is not in the catalogue; equipping the saved roster or bag position instead");
        id->clear();
    }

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
// Wallet

void EnhancedStoreManager::AddMoney(int amount, std::string_view road) {
    ChangeMoney(amount, road);
}

void EnhancedStoreManager::DeductMoney(int amount, std::string_view road) {
    ChangeMoney(-static_cast<long long>(amount), road);
}

void EnhancedStoreManager::ChangeMoney(long long delta, std::string_view road) {
    // A credit that arrives before the store started would otherwise add to the constructed 45 and
    // save that over the player's real balance.
    if (!walletLoaded_) LoadWallet();
    const int before = playerMoney;
    long long next = static_cast<long long>(playerMoney) + delta;
    playerMoney = platform::SaturateToInt(next);
    UpdateMoneyDisplay();
    SavePlayerData();
    OnMoneyMoved.Invoke(MoneyMove{static_cast<long long>(playerMoney) - before, std::string(road)});
    OnMoneyChanged.Invoke(playerMoney);
}

void EnhancedStoreManager::UpdateMoneyDisplay() {
    std::string shown = std::to_string(playerMoney);
    if (moneyText) moneyText->text = shown;
    if (moneyText2) moneyText2->text = shown;
}

}  // namespace courier
