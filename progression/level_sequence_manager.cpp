/*
 * Runs the scene's cycle of orders: it builds a level from its template, uses phase flags to
 * decide which events count, and replaces the level once its order ends. Accepting an order
 * switches on the first pick point, pick-ups advance the level until its count is reached, and a
 * delivery saves the next index and builds from it. A failed order destroys the level and builds
 * the saved index again after a wait. Since builds read the index from the save, it has to be
 * written before InstantiateCurrentLevel runs. The delivered level is tracked apart from the live
 * one because it outlasts its order by some seconds.
 */
#include "progression/level_sequence_manager.h"

#include <exception>
#include <string>

#include "core/hud.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progression/countdown_timer.h"
#include "progression/customer.h"
#include "progression/day_cycle_system.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/moving_bus.h"
#include "progression/order_manager.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Debug;
using platform::Format;
using platform::GameObject;

namespace {

using platform::SetActive;

void HideFpsHands() {
    if (SkinManager::instance) SkinManager::instance->HideFpsHands();
}

/// The HUD's phone timer, when both exist.
CountdownTimer* PhoneTimer() {
    return Hud::instance ? Hud::instance->_countdownTimer.get() : nullptr;
}

// Resets the four flags together, so a new attempt cannot start with an item in hand or in the bag
// from the previous one.
void ClearCarriedOrder() {
    GlobalConstant::orderAccpted = false;
    GlobalConstant::playerOnDropPoint = false;
    GlobalConstant::isItemInHand = false;
    GlobalConstant::isAnythingInBag = false;
}

}  // namespace

void LevelSequenceManager::Awake() {
    instance = this;
}

// The subscription is keyed by `this`, which is how OnDisable finds and removes it. Pairing the
// two keeps a disabled manager from reacting to failures and a re-enabled one from registering
// twice.
void LevelSequenceManager::OnEnable() {
    if (!OrderManager::instance) {
        platform::Log::Error(
            "LevelSequenceManager: no order manager when enabled; failed orders will not rebuild the level");
        return;
    }
    OrderManager::instance->OnOrderFailed.Add(this, [this](OrderData* record) { OrderNotComplete(record); });
}

void LevelSequenceManager::OnDisable() {
    if (OrderManager::instance) OrderManager::instance->OnOrderFailed.Remove(this);
}

// The level is built before the day-end marker is handled, so StartNewDayButtonClicked finds one
// in place. The marker is cleared before that call, which makes it good for a single scene start.
void LevelSequenceManager::Start() {
    if (!levelData.empty()) {
        InstantiateCurrentLevel();
        isPickPhase = true;
        waitingForOrderAccept = true;
        isProcessingDelivery = false;
    }
    if (PrefsManager::IsDayEnd() == 1) {
        PrefsManager::IsDayEnd(0);
        if (Hud::instance && Hud::instance->DayCycleSystem)
            Hud::instance->DayCycleSystem->StartNewDayButtonClicked();
    }
}

// With 3 templates, saved values 0 to 2 are returned as they are, while 3 or -1 gives 0. An empty
// list also gives 0, which indexes nothing, so InstantiateCurrentLevel rules that case out first.
int LevelSequenceManager::SavedLevelIndex() const {
    const int saved = PrefsManager::GetCurrentLevel();
    const int count = static_cast<int>(levelData.size());
    if (saved >= 0 && saved < count) return saved;
    // A save from a longer list (or a corrupt value) must not index past this one. The saved value is
    // left alone: the next delivery writes a valid one.
    platform::Log::Error(
        Format("LevelSequenceManager: saved \"LEVEL\" {0} is not an index of the {1} level "
               "templates; building template 0",
               saved, count));
    return 0;
}

// The live level is replaced only after the new one exists: an entry without a factory, or a
// factory that returns null, leaves the old level untouched. currentLevelIndex has already been
// reloaded from the save by then.
void LevelSequenceManager::InstantiateCurrentLevel() {
    if (levelData.empty()) {
        platform::Log::Error("LevelSequenceManager: no level templates to build");
        return;
    }
    currentLevelIndex = SavedLevelIndex();
    const LevelData& entry = levelData[static_cast<std::size_t>(currentLevelIndex)];
    if (!entry.levelPrefab) return;

    GameObject* root = nullptr;
    {
        // The scope has to close before the root is used. Components get their Awake after the
        // factory has set their fields, and Level::Awake clamps the order count and fills in the
        // customer that ValidateLevel checks below.
        platform::BuildScope scope(engine());
        root = entry.levelPrefab(engine());
    }
    if (!root) {
        platform::Log::Error(
            Format("LevelSequenceManager: template {0} (\"{1}\") built nothing; the live level stays",
                   currentLevelIndex, entry.levelName));
        return;
    }
    // The day end and the go-home panel build the level again while one is live; it is replaced, not
    // doubled. The level just delivered is left to its own delayed destruction.
    if (GameObject* live = liveLevel_.get(); live && live != previousLevelToDestroy.get())
        platform::Destroy(live);

    root->name = Format("Level_{0}_Instance", currentLevelIndex + 1);
    root->SetActive(true);
    liveLevel_ = root;
    currentLevel = root->GetComponent<Level>();
    // A level that fails validation is still the live one; it just skips InitializeLevel.
    if (currentLevel && currentLevel->ValidateLevel()) currentLevel->InitializeLevel();
}

void LevelSequenceManager::DestroyLevelOnRestart() {
    if (liveLevel_) platform::Destroy(liveLevel_.get());
}

// Clearing the waiting flag first makes a second accept return false, so the pick-ups cannot be
// restarted halfway through an order.
bool LevelSequenceManager::OnOrderAccepted() {
    if (!waitingForOrderAccept || !currentLevel) return false;
    waitingForOrderAccept = false;
    if (isPickPhase) {
        currentLevel->currentPickupIndex = 0;
        currentLevel->ActivateCurrentPickPoint();
        if (OrderManager::instance) OrderManager::instance->OrderAccepted();
    }
    return true;
}

// The level advances its own index, and this method only compares it with the count. With
// orderCount 2, the first hand-over leaves the index at 1 and the phase stays; the second brings
// it to 2 and delivery begins.
void LevelSequenceManager::OnItemPickedUp() {
    if (!isPickPhase || !currentLevel) return;
    currentLevel->OnPickupCompleted();
    if (currentLevel->currentPickupIndex >= currentLevel->orderCount) isPickPhase = false;
}

// Refused while pick points remain or a delivery is already being handled, so a repeated report
// cannot complete the order twice. MoveToNextLevel comes last because the steps before it need the
// index and objects of the level just delivered.
void LevelSequenceManager::OnItemDelivered() {
    if (isPickPhase || !currentLevel || isProcessingDelivery) return;
    isProcessingDelivery = true;
    Hud* ui = Hud::instance.get();
    if (ui) SetActive(ui->_DeliveringCanvas, false);
    currentLevel->CompleteLevel();

    if (OrderManager::instance) OrderManager::instance->CompleteCurrentOrder();

    // Index 0 is the first order: finishing it opens the store button and, 4 seconds later, shows
    // the store hand.
    if (currentLevelIndex == 0) {
        if (ui) {
            if (ui->_DeclineBtn && VehicleManager::instance && VehicleManager::instance->_mobilePhonePickUp)
                ui->_DeclineBtn->interactable = true;
            SetActive(ui->storeBtn, true);
        }
        Invoke("ShowStoreHand", kAfterDeliveryDelay, [] {
            if (TutorialManager::instance) SetActive(TutorialManager::instance->StoreHand, true);
        });
    }

    if (GARemoteconfig::ActiveFirstAdAfterLevel == 1) {
        PrefsManager::ActiveInterAdStatus(1);
        Invoke("ShowInterstitialAfterDelivery", kAfterDeliveryDelay,
               [this] { ShowInterstitialAfterDelivery(); });
    }

    PrefsManager::SetTutorialStatus(1);
    if (GameManager::instance) SetActive(GameManager::instance->_PlayerLine, true);
    if (ui) SetActive(ui->storeBtn, true);
    PrefsManager::FirstLevelComplete(1);
    HideFpsHands();

    // rating_number counts orders from 1 while the index counts from 0, so a value of 3 prompts
    // after the level at index 2.
    if (GARemoteconfig::rating_number == currentLevelIndex + 1) {
        Invoke("ShowRatingPanel", kAfterDeliveryDelay, [] {
            if (Hud::instance) Hud::instance->ShowRatingPanel();
        });
    }

    // Has to be set before MoveToNextLevel: InstantiateCurrentLevel destroys any live level other
    // than this one, so without it the delivered level would vanish at once.
    previousLevelToDestroy = liveLevel_;
    MoveToNextLevel();
}

void LevelSequenceManager::ShowInterstitialAfterDelivery() {
    MaxAdsManager* ads = MaxAdsManager::Insatance.get();
    if (!ads) return;
    const std::string placement(InterPlacement::order_delivered);
    // The first after-delivery ad of a scene skips the first-ad rule; later ones take the usual gates.
    if (!firstAddshowed) {
        firstAddshowed = true;
        ads->ShowInterstitialAdOnDemand(placement);
    } else {
        ads->ShowInterstitial(placement);
    }
}

// After the last level nothing is saved or built yet. With 3 levels the index goes from 2 to 3,
// and the restart follows 3 seconds later; until then isProcessingDelivery stays true, so further
// deliveries are refused.
void LevelSequenceManager::MoveToNextLevel() {
    ++currentLevelIndex;
    if (currentLevelIndex >= static_cast<int>(levelData.size())) {
        if (Hud::instance) Hud::instance->UpdateOrderText("All Levels Complete! Restarting...");
        Invoke("RestartFromFirstLevel", kRestartDelay, [this] { RestartFromFirstLevel(); });
        return;
    }
    // InstantiateCurrentLevel takes its index from the save, so writing it later would build the
    // delivered level again.
    PrefsManager::SetCurrentLevel(currentLevelIndex);
    isProcessingDelivery = false;
    isPickPhase = true;
    waitingForOrderAccept = true;
    GlobalConstant::orderAccpted = false;
    InstantiateCurrentLevel();
    if (PhoneTimer()) StartCoroutine(StartNewOrderAfterDelay());
    if (Hud::instance) Hud::instance->UpdateDayText();
}

// Keeps the delivered level in the scene for 4 seconds beside the new one, then destroys it and
// starts the phone timer for the next order.
platform::Routine LevelSequenceManager::StartNewOrderAfterDelay() {
    GlobalConstant::orderAccpted = false;
    GlobalConstant::isItemInHand = false;
    GlobalConstant::isAnythingInBag = false;
    GlobalConstant::playerOnDropPoint = false;
    co_await platform::WaitForSeconds{kNewOrderDelay};
    if (previousLevelToDestroy) platform::Destroy(previousLevelToDestroy.get());
    previousLevelToDestroy = nullptr;
    if (CountdownTimer* timer = PhoneTimer()) timer->StartTimer();
}

// Both levels go, and their references are emptied before the rebuild, so InstantiateCurrentLevel
// has no old level to deal with. An exception is logged here and ends the restart at the step that
// threw.
void LevelSequenceManager::RestartFromFirstLevel() {
    try {
        if (liveLevel_) platform::Destroy(liveLevel_.get());
        if (previousLevelToDestroy) platform::Destroy(previousLevelToDestroy.get());
        liveLevel_ = nullptr;
        currentLevel = nullptr;
        previousLevelToDestroy = nullptr;
        currentLevelIndex = 0;
        PrefsManager::SetCurrentLevel(0);
        ClearCarriedOrder();
        isPickPhase = true;
        waitingForOrderAccept = true;
        isProcessingDelivery = false;
        InstantiateCurrentLevel();
        if (Hud* ui = Hud::instance.get()) {
            ui->UpdateOrderText("Game Restarted! Order 1 Ready");
            SetActive(ui->_DeliveringCanvas, false);
            SetActive(ui->_OrderDetailCanvas, false);
            SetActive(ui->_EmptyDetailCanvas, true);
            if (ui->_countdownTimer) ui->_countdownTimer->StartTimer();
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Error restarting from the first level: ") + e.what());
    } catch (...) {
        Debug::LogError("Error restarting from the first level");
    }
}

// The phase flags go back to waiting at once, although the same level is only built again after
// the delay. The saved index is not touched, which is what makes the rebuild a retry.
void LevelSequenceManager::OrderNotComplete(OrderData* /*record*/) {
    Level* level = currentLevel.get();
    const bool busLevel = level && level->isBusLevel;
    if (busLevel && level->Bus) {
        // Must come before the level is destroyed: MoveBus detaches the bus, which would otherwise
        // be destroyed along with its level.
        if (auto* bus = level->Bus->GetComponent<MovingBus>()) bus->MoveBus();
    }
    if (liveLevel_) platform::Destroy(liveLevel_.get());
    if (PhoneTimer()) StartCoroutine(RebuildLevelAfterDelay(busLevel ? kBusDriveOffDelay : 0.0f));

    isPickPhase = true;
    waitingForOrderAccept = true;
    isProcessingDelivery = false;
    ClearCarriedOrder();
    HideFpsHands();
    GlobalConstant::showPickupItemHand = true;
}

platform::Routine LevelSequenceManager::RebuildLevelAfterDelay(float extraDelay) {
    // The bus drives off first; the rebuild waits for it so the new bus does not appear beside it.
    if (extraDelay > 0.0f) co_await platform::WaitForSeconds{extraDelay};
    // Added to the bus wait: a normal level returns after 2 seconds, a bus level after 10 + 2 =
    // 12.
    co_await platform::WaitForSeconds{kRebuildDelay};
    InstantiateCurrentLevel();
    if (CountdownTimer* timer = PhoneTimer()) timer->StartTimer();
}

void LevelSequenceManager::DeliverToCurrentCustomer() {
    if (!currentLevel || isPickPhase || isProcessingDelivery) return;
    if (currentLevel->customer) currentLevel->customer->GiveBagToCustomer();
}

// The waiting flag is tested first because isPickPhase is also true then. At index 0, with the
// name "Order 1" and the first of two pick-ups under way, the text is "Order 1: Order 1 - Pickup
// 1/2".
std::string LevelSequenceManager::GetCurrentLevelInfo() const {
    const Level* level = currentLevel.get();
    if (!level) return "Game Complete";
    std::string phase = waitingForOrderAccept ? std::string("Waiting for Order")
                        : isPickPhase
                            ? Format("Pickup {0}/{1}", level->currentPickupIndex + 1, level->orderCount)
                            : std::string("Delivery");
    return Format("Order {0}: {1} - {2}", currentLevelIndex + 1, level->levelName, phase);
}

}  // namespace courier
