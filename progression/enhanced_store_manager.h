#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "progression/store_item.h"

namespace courier {

class BagManager;
class StoreItemUI;
class VehicleManager;

/// A sound source for the store's own clips. The desktop build has no mixer yet: every clip played is
/// recorded in `played`, oldest first.
class StoreAudioSource : public platform::Component {
public:
    std::vector<std::string> played;
    void PlayOneShot(const std::string& clip) { played.push_back(clip); }
};

/// The in-game store of the gameplay scene: the catalogue of vehicles and bags, what the player owns
/// and has equipped, the wallet (the game's one money balance), buying, equipping, trials and unlocks.
/// Everything is saved at once on every change. The store screen (tabs, tiles, outline, messages) is
/// implemented in enhanced_store_screen.cpp; the rest in enhanced_store_manager.cpp.
class EnhancedStoreManager : public platform::Behaviour {
public:
    static constexpr int kConstructedMoney = 45;  // replaced by the saved balance at start
    static constexpr int kTrialSeconds = 30;
    static constexpr platform::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr platform::Color kRed{1, 0, 0, 1};

    // ---- statics ----
    static inline platform::Ref<EnhancedStoreManager> instance;
    /// The new balance, after every wallet change and every money purchase.
    static inline platform::Event<int> OnMoneyChanged;
    /// One change of the money balance and the road it came by: "reward" (the cash pipeline's credit),
    /// "fuel refill", "stamina refill" or "store purchase"; `delta` is what the balance really moved.
    /// An empty road is a caller that did not say who it pays for. The exerciser audits the wallet with it.
    struct MoneyMove {
        long long delta = 0;
        std::string road;
    };
    static inline platform::Event<const MoneyMove&> OnMoneyMoved;
    static inline platform::Event<StoreItemPtr> OnItemPurchased;
    static inline platform::Event<StoreItemPtr> OnItemEquipped;
    static inline platform::Event<StoreItemPtr> OnItemTried;
    /// A press on an Ad item; the rewarded-ad bridge (`SimpleAdManager`) listens.
    static inline platform::Event<StoreItemPtr> OnAdRequested;

    // ---- catalogue (scene data) ----
    std::vector<StoreItemDataPtr> vehicleItemsData, bagItemsData;  // display order; position 0 is the default
    std::vector<VehicleMapping> vehicleMappings;
    std::vector<BagMapping> bagMappings;
    platform::Ref<VehicleManager> vehicleManager;  // falls back to VehicleManager::instance at start
    platform::Ref<BagManager> bagManager;          // falls back to the scene's first BagManager at start

    // ---- catalogue state ----
    std::vector<StoreItemPtr> vehicleItems, bagItems;
    std::map<std::string, StoreItemPtr> allItems;  // by id; of two items with one name the later wins
    std::string currentEquippedVehicle, currentEquippedBag;  // empty: none

    // ---- wallet ----
    int playerMoney = kConstructedMoney;
    platform::Ref<platform::Text> moneyText, moneyText2;

    // ---- transactions (scene data) ----
    float delyTime = 2.0f;  // game-time seconds before the confetti sound
    platform::Ref<platform::GameObject> NoCashDialouge;
    platform::Ref<platform::GameObject> congratulation_panel;
    platform::Ref<platform::Image> vehicleImg;  // the congratulation panel's picture
    platform::Ref<platform::GameObject> storeCloseHand;
    platform::Ref<StoreAudioSource> audioSource;
    std::string purchaseSound = "purchaseSound", errorSound = "errorSound", equipSound = "equipSound";
    platform::Color blackGreyColor{0.2f, 0.2f, 0.2f, 1};  // the colour of store messages

    // ---- screen (scene data; used by enhanced_store_screen.cpp) ----
    platform::Ref<platform::GameObject> storePanel, vehicleStorePanel, bagStorePanel, cashStorePanel;
    platform::Ref<platform::Button> vehicleTabButton, bagTabButton, cashTabButton, closeButton;
    /// Tab pictures, green for the open tab; shown on the Image next to each tab button.
    platform::Sprite BikeGreen, BikeGrey, BagGreen, BagGrey, CashGreen, CashGrey;
    std::vector<platform::Ref<StoreItemUI>> predefinedVehicleStoreItems, predefinedBagStoreItems;
    platform::Ref<platform::GameObject> vehicleContainer, bagContainer;
    /// Builds one tile under `parent` and returns its object (which carries a StoreItemUI).
    std::function<platform::GameObject*(platform::GameObject* parent)> storeItemPrefab;
    platform::Ref<platform::Image> outline;
    platform::Vec3 outlineOffset;  // the outline's position inside the equipped tile (x, y; z unused)
    platform::Ref<platform::GameObject> errorMessagePanel;
    platform::Ref<platform::Text> errorMessageText;
    platform::Ref<platform::Button> errorOkButton;
    float errorMessageDuration = 3.0f;

    // ---- screen state (enhanced_store_screen.cpp) ----
    enum class StoreTab { Vehicle, Bag, Cash };
    StoreTab currentTab = StoreTab::Vehicle;
    std::vector<platform::Ref<StoreItemUI>> dynamicVehicleStoreItems, dynamicBagStoreItems;

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;

    // ---- catalogue and persistence ----
    void InitializeFromScriptableObjects();
    void SetDefaultOwnedItems();
    void LoadPlayerData();
    /// Writes every store key and flushes. Before the catalogue is loaded only "PlayerMoney" is written,
    /// so an early save never blanks the saved equipped items.
    void SavePlayerData();
    /// The roster index mapped to `itemName`, or -1.
    int GetVehicleIndex(const std::string& itemName) const;
    /// The bag-look index mapped to `itemName`, or -1.
    int GetBagIndex(const std::string& itemName) const;
    void SwitchToVehicle(const std::string& itemName);
    void SwitchToBag(const std::string& itemName);
    void UnequipCurrentItem(ItemType type);
    StoreItemPtr GetEquippedVehicle() const;
    StoreItemPtr GetEquippedBag() const;
    int GetVehicleCount() const { return static_cast<int>(vehicleItems.size()); }
    bool IsVehicleOwned(int index) const;
    bool IsVehicleEquipped(int index) const;
    std::string GetVehicleName(int index) const;
    void ResetAllItems();
    /// The item with this id, or null.
    StoreItemPtr FindItem(const std::string& itemId) const;

    // ---- transactions ----
    void ConfirmPurchase(const StoreItemPtr& item);
    bool PurchaseItem(const std::string& itemId);
    bool CanPurchaseItem(const std::string& itemId) const;
    void ConfirmAdPurchase(const StoreItemPtr& item);
    void CompleteAdPurchase(const StoreItemPtr& item);
    void OnAdFailed();
    bool EquipItem(const std::string& itemId);
    void TryItem(const std::string& itemId);
    /// The trial: the item equipped for 30 s of game time, then what was equipped before put back.
    platform::Routine DemoMode(StoreItemPtr item);
    /// True while a trial of `type` has not ended.
    bool IsTrialRunning(ItemType type) const { return trials_[Slot(type)].item != nullptr; }
    bool UnlockVehicleByIndex(int vehicleIndex, bool autoEquip);
    bool UnlockAndEquipVehicle(int vehicleIndex) { return UnlockVehicleByIndex(vehicleIndex, true); }
    void UnlockAllItems();
    void UnlockAllVehicles();
    void UnlockAllBags();
    void PlayConfettiSound();
    void PlayPurchaseSound();
    void PlayErrorSound();
    void PlayEquipSound();

    // ---- wallet ----
    /// wallet += amount (saturating at the int range), display, save everything, then `OnMoneyMoved`
    /// with `road` and `OnMoneyChanged`.
    void AddMoney(int amount, std::string_view road = {});
    /// wallet -= amount, as `AddMoney`. Refuses nothing: callers check the balance first.
    void DeductMoney(int amount, std::string_view road = {});
    /// True once the saved balance has replaced the constructed one.
    bool walletLoaded() const { return walletLoaded_; }
    bool HasMoney(int amount) const { return playerMoney >= amount; }
    void UpdateMoneyDisplay();

    // ---- screen: defined in enhanced_store_screen.cpp ----
    // SetupUI, OpenVehicleStore, OpenBagStore, OpenCashStore, CloseStore, PopulateStoreUI,
    // UpdateOutlinePosition, ShowMessage, HideErrorMessage, SetupErrorMessage, ValidatePredefinedUIItems,
    // the action-button flag operations, CreateAll and HideMessageAfter.
    void SetupUI();
    void OpenVehicleStore();
    void OpenBagStore();
    void OpenCashStore();
    void CloseStore();
    /// Re-initialises every tile from the catalogue, then places the outline. Called after every change.
    void PopulateStoreUI();
    void UpdateOutlinePosition();
    /// Shows `message` in the store's message panel in `textColor`, hidden again after
    /// `errorMessageDuration` seconds of game time.
    void ShowMessage(const std::string& message, platform::Color textColor);
    void HideErrorMessage();
    void SetupErrorMessage();
    void ValidatePredefinedUIItems();
    void SetItemButtonEnabled(const std::string& itemId, bool enabled);
    void DisableItemButton(const std::string& itemId) { SetItemButtonEnabled(itemId, false); }
    void EnableItemButton(const std::string& itemId) { SetItemButtonEnabled(itemId, true); }
    void SetItemTypeButtonsEnabled(ItemType type, bool enabled);
    void DisableAllVehicleButtons() { SetItemTypeButtonsEnabled(ItemType::Vehicle, false); }
    void EnableAllVehicleButtons() { SetItemTypeButtonsEnabled(ItemType::Vehicle, true); }
    void DisableAllBagButtons() { SetItemTypeButtonsEnabled(ItemType::Bag, false); }
    void EnableAllBagButtons() { SetItemTypeButtonsEnabled(ItemType::Bag, true); }
    void CreateAll();

private:
    platform::Routine HideMessageAfter(float seconds);  // enhanced_store_screen.cpp
    /// The wait of the message on screen; a newer message replaces it.
    platform::Coroutine messageWait_;

    /// One running trial per item type.
    struct Trial {
        StoreItemPtr item;      // null: no trial
        std::string restoreId;  // the item the trial puts back; empty: none
        platform::Coroutine routine;
    };
    static std::size_t Slot(ItemType type) { return type == ItemType::Bag ? 1 : 0; }
    std::string& EquippedId(ItemType type) {
        return type == ItemType::Bag ? currentEquippedBag : currentEquippedVehicle;
    }
    const std::vector<StoreItemPtr>& ItemsOf(ItemType type) const {
        return type == ItemType::Bag ? bagItems : vehicleItems;
    }
    void Equip(const StoreItemPtr& item);
    /// Stops the running trial of `item`, leaving its state as it is and putting nothing back; false when
    /// it is not on trial. An unlock of a tried item uses it so the trial's end cannot take the item away.
    bool StopTrial(const StoreItemPtr& item);
    /// Every not-owned item of `items` (and a tried one) becomes the player's; returns how many.
    int UnlockList(const std::vector<StoreItemPtr>& items, const std::string& eventPrefix);
    void EndTrial(ItemType type);
    void SwitchTo(const StoreItemPtr& item);
    /// Switches the roster to the equipped vehicle now, or once the player is off the ridden one.
    void SwitchVehicleWhenOff();
    platform::Routine SwitchVehicleWhenOffRoutine();
    void ChangeMoney(long long delta, std::string_view road);
    void LoadWallet();
    void EnforceOneEquipped(ItemType type);
    void ShowCongratulation(const StoreItemPtr& item);
    static void DesignEvent(const std::string& name);

    std::array<Trial, 2> trials_;
    platform::Coroutine deferredSwitch_;
    bool walletLoaded_ = false;
    bool catalogueLoaded_ = false;
};

/// The bridge from the store's Ad items to the rewarded-ad entry: one press, one rewarded ad, and the
/// item unlocked when the ad pays.
class SimpleAdManager : public platform::Behaviour {
public:
    platform::Ref<EnhancedStoreManager> storeManager;  // found in the scene at start
    StoreItemPtr pendingAdReward;

    void Start() override;
    void OnDestroy() override;

    void OnAdRequested(const StoreItemPtr& item);
    void ShowRealAd();
    void OnAdCompleted(bool success);
    void OnAdFailed();
    // Test hooks, bound to nothing.
    void TestAdSuccess();
    void TestAdFailure();
};

}  // namespace courier
