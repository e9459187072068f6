// The handlers of the HUD's buttons and the few callbacks that reach the HUD (delivered, failed, rewards).

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "interface/ui_manager.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "progression/coins_generator.h"
#include "progression/countdown_timer.h"
#include "progression/customer.h"
#include "progression/day_cycle_system.h"
#include "progression/enhanced_store_manager.h"
#include "progression/game_manager.h"
#include "progression/get_rewarded.h"
#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_manager.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"
#include "vehicles/camera_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_props.h"

namespace courier {

using platform::GameObject;
using platform::Ref;

namespace {

// The cash handlers refuse only when the balance is below this, so a player with exactly 10 can
// still buy and one with 9 gets the no-cash dialog.
constexpr int kRefillPrice = 10;
// One amount serves both meters and both ways of paying, so a change here alters the cash and the
// video refills together.
constexpr float kRefillAmount = 100.0f;
constexpr float kExtraSeconds = 60.0f;
constexpr int kMenuSceneIndex = 1;

using platform::SetActive;

// "tutorial" stays 0 until the first delivery: every first-run branch reads it.
bool FirstRun() {
    // The stored status is read afresh on each call, not cached, so a handler that asks twice, as
    // AcceptOrder does, sees a change made in between.
    return PrefsManager::GetTutorialStatus() == 0;
}

// The number is read at the moment of the call: with 4 stored, an accept is reported as
// "accepted_order_4". Build the event name before the stored number moves on.
std::string TaskStatusText() {
    return std::to_string(PrefsManager::TaskNumber());
}

// Analytics is optional: without a manager the report is dropped silently and the button still
// does its work.
void SendProgression(const std::string& name) {
    if (AnalyticsManager::instance) AnalyticsManager::instance->SentNewProgressionEvent(name);
}

void SendDesign(const std::string& name) {
    if (AnalyticsManager::instance) AnalyticsManager::instance->SentNewDesignEvent(name);
}

// Takes the ad manager's direct entry, not the one behind the hub's ShowInterstitialAd. Closing
// the store and restarting use it.
void ShowDirectInterstitial(const std::string& placement) {
    if (MaxAdsManager::Insatance) MaxAdsManager::Insatance->ShowInterstitialAdDirect(placement);
}

void ShowJoystick(const Ref<platform::Joystick>& joystick, bool on) {
    if (joystick) joystick->gameObject()->SetActive(on);
}

// The pointer is borrowed from the vehicle manager and is null when there is no manager or no
// phone, so callers test it and fetch it again for each use.
MobilePhonePickUp* CurrentPhone() {
    return VehicleManager::instance ? VehicleManager::instance->_mobilePhonePickUp.get() : nullptr;
}

/// The rewarded entry keeps the latest callback for ever: a reward must never reach a hub that is gone.
template <class F>
std::function<void(bool)> WhileAlive(UiManager* hub, F&& onReward) {
    Ref<UiManager> self = hub;
    return [self, onReward = std::forward<F>(onReward)](bool rewarded) {
        // The hub is tested when the answer arrives, not when the ad was asked for. A handler
        // wrapped here therefore runs only for a granted reward and with a live hub, and needs
        // neither check itself.
        if (!rewarded || !self) return;
        onReward(*self.get());
    };
}

void ShowRewarded(std::function<void(bool)> callback, std::string_view placement) {
    // Without a rewarded entry the callback is dropped and never called, so nothing is paid and
    // the dialog that offered the video stays as it was.
    if (!RewardedAdsController::Instance) {
        platform::Log::Error("UiManager: no rewarded-ad entry for \"" + std::string(placement) + "\"");
        return;
    }
    RewardedAdsController::Instance->ShowRewardedAd(std::move(callback), std::string(placement));
}

/// Yaw in [0, 360) of a look rotation along `direction`; a direction too short to normalise looks along
/// the forward axis.
}  // namespace

void UiManager::ShowInterstitialAd(std::string_view placement) {
    if (MaxAdsManager::Insatance) MaxAdsManager::Insatance->ShowInterstitial(std::string(placement));
}

// ---------------------------------------------------------------------------------------------------------
// Order buttons

void UiManager::AcceptOrder() {
    // Kept so that an accept the level sequence refuses can put the flag back exactly as it was.
    const bool wasAccepted = GlobalConstant::orderAccpted;
    SetActive(_DeliveringCanvas, true);
    SetActive(_OrderDetailCanvas, false);
    SetActive(_EmptyDetailCanvas, false);
    GlobalConstant::orderAccpted = true;
    if (_countdownTimer) {
        // The offer countdown is stopped before the order's clock starts; in the reverse order the
        // stop would fall on the timer that had just been started.
        _countdownTimer->StopAndHideTimer();
        _countdownTimer->OrderStarted();
    }
    UpdateOrderText("Accept Order");
    if (waitingText_mobile) waitingText_mobile->text = "Picking Order";
    StopMobileAnim();
    SendProgression("accepted_order_" + TaskStatusText());
    if (FirstRun()) {
        GlobalConstant::showGetinVehicleButton = false;
        SetActive(EnterExitBtnCycle, false);
    }
    TutorialManager::SetHint(&TutorialManager::AcceptOrderHand, false);
    ShowInterstitialAd("accept_order");
    if (mobileButton) mobileButton->enabled = true;

    // LevelStartEvent takes no argument, so the order number has to be in place before it is
    // called.
    AdjustTrackingManager::order = PrefsManager::TaskNumber();
    AdjustTrackingManager::LevelStartEvent();
    AdjustTrackingManager::accepted_order_count += 1;

    if (GameManager::instance && GameManager::instance->_vhicleBag)
        if (auto* bag = GameManager::instance->_vhicleBag->GetComponent<VehicleBag>()) bag->BoxStatus();

    // isTut2 lets this step run once per hub. A failed first order does not clear it, so accepting
    // the retry skips the block.
    if (FirstRun() && !isTut2) {
        isTut2 = true;
        if (cameraButton) cameraButton->interactable = true;
        if (TutorialManager::instance) TutorialManager::instance->hideAllPanels();
        ActiveVehicleControls();
        // Undoes the lock that TogglePhone sets on the first raise: the flag is cleared and the
        // button works again before the phone is lowered below.
        GlobalConstant::togglePhone = false;
        if (mobileButton) mobileButton->enabled = true;
    }
    TogglePhone();  // lowers the raised phone

    // The call sits inside the condition, so the sequence is told of each accept, and the block
    // runs only when it answers false. With no sequence in the scene the accept simply stands.
    if (LevelSequenceManager::instance && !LevelSequenceManager::instance->OnOrderAccepted()) {
        // The level was not ready for this accept (between templates, or none live), so no order runs.
        // Left set, the flag would run the deadline of an order nobody started and keep the phone from
        // offering again; give the flag back and let the phone offer the order once more.
        GlobalConstant::orderAccpted = wasAccepted;
        // Offers restart only when no order was accepted before this press. From false the flag
        // returns to false and the timer starts; from true it stays true and no new offer is
        // started.
        if (!wasAccepted && _countdownTimer) _countdownTimer->StartTimer();
        platform::Debug::Log("UiManager: accept ignored by the level sequence; offering again");
    }

    // Reached on a refused accept as well, since the block above does not return.
    if (VehicleCameraController::instance) VehicleCameraController::instance->ChangeCamToTPS();
}

// Of the three phone canvases one is left on after each button: the delivering one after an
// accept, the empty one here.
void UiManager::DeclineOrder() {
    GlobalConstant::orderAccpted = false;
    SetActive(_OrderDetailCanvas, false);
    SetActive(_EmptyDetailCanvas, true);
    SetActive(_DeliveringCanvas, false);
    // "taskStatus" stays: the declined order's number is sent again by the next accept.
    SendProgression("decline_order_" + TaskStatusText());
    ShowInterstitialAd("decline_order");
    AdjustTrackingManager::decline_order_count += 1;
    if (_countdownTimer) {
        // Stop first, then restart: the other way round, the stop would cancel the wait for the
        // next offer.
        _countdownTimer->StopAndHideTimer();
        _countdownTimer->StartTimerAgainAfterDecline();
    }
    if (OrderManager::instance) OrderManager::instance->ActivateRandomOrder();
}

void UiManager::TogglePhone() {
    // AcceptOrder lowers the phone through this method, so with the remote switch on, one accept
    // asks for this placement as well as for "accept_order".
    if (GARemoteconfig::phone_toggle_int && MaxAdsManager::Insatance)
        MaxAdsManager::Insatance->ShowInterstitial("toggle_phone");
    MobilePhonePickUp* phone = CurrentPhone();
    // The phone is toggled on either path; the test only decides whether the first-run lock below
    // is considered. After the first delivery this branch is always taken.
    if (GlobalConstant::togglePhone || !FirstRun()) {
        if (phone) phone->TogglePhone();
        return;
    }
    if (phone) phone->TogglePhone();
    // First run: the first raise locks the phone button until the order is accepted.
    if (!tut1) {
        // tut1 limits the lock to one raise per hub. The button stays disabled until AcceptOrder
        // enables it, which leads a new player to the accept button.
        tut1 = true;
        GlobalConstant::togglePhone = true;
        if (mobileButton) mobileButton->enabled = false;
        SendDesign("ft_toggle_phone");
    }
}

void UiManager::PickUpItem() {
    // Both events go out before the tutorial flags change, so a listener that looks at the hub
    // sees the state from before this press.
    BagPickup.Invoke();
    BagPickupDeliveryBoy.Invoke();
    if (FirstRun()) {
        // The second pick-up takes the parcel out of the bag at the customer.
        if (isPicking && !isPickingAgain) {
            // Traced over first-run presses: the first finds isPicking false and runs the lower
            // block, the second finds it true and runs this one, and a third runs neither. With
            // the blocks swapped, the first press would run both.
            isPickingAgain = true;
            TutorialManager::SetHint(&TutorialManager::TakeitemFromBagAndDeliver, false);
            GlobalConstant::showPickupItemHand = false;
            // Gives back the joystick that DropItemInBag hid for the ride to the customer.
            ShowJoystick(joystick, true);
            GlobalConstant::showDropoffHand = false;
            ChangeCamRotation(0.0f);
        }
        // The first pick-up, at the delivery boy. Tested after the second so one press does one of them.
        if (!isPicking) {
            isPicking = true;
            TutorialManager::SetHint(&TutorialManager::PutItemInBag, true);
            TutorialManager::SetHint(&TutorialManager::VehicleBagArrow, true);
        }
    }
    if (GARemoteconfig::pickupItemAd_Status) ShowInterstitialAd("pickup_item");
    PlayGetinVehicleButtonAnim(false);
}

void UiManager::DropItemInBag() {
    // Raised first, so the hand and bag flags tested at the end are read after the listeners have
    // been called.
    BagDropOff.Invoke();
    isDroping = true;
    if (FirstRun()) {
        TutorialManager::SetHint(&TutorialManager::EnterVehicleAgainToDeliverOrder, true);
        TutorialManager::SetHint(&TutorialManager::EnterehicleHand, true);
        TutorialManager::SetHint(&TutorialManager::VehicleBagArrow, false);
        ShowEnterVehicleOutline();
        GlobalConstant::showGetinVehicleButton = true;
        GlobalConstant::showPickupItemHand = false;
        SetActive(EnterExitBtnCycle, false);
        // The joystick stays hidden to steer the new player to the vehicle; the second pick-up or
        // the reset after a failed order shows it again.
        ShowJoystick(joystick, false);
    }
    if (GARemoteconfig::pickupItemAd_Status) ShowInterstitialAd("dropoff_item");
    if (GlobalConstant::isItemInHand) PlayGetinVehicleButtonAnim(true);
    // The drop hint goes only once something is in the bag; a press that stored nothing leaves it
    // on screen.
    if (GlobalConstant::isAnythingInBag) {
        HideDropOffHand();
        HideDrophandOutline();
    }
}

void UiManager::DeliverToCustomer() {
    LevelSequenceManager* sequence = LevelSequenceManager::instance.get();
    if (!sequence) return;
    Level* level = sequence->currentLevel.get();
    // A hand-over needs a live level, a drop point that is active along with its parents, and the
    // pick phase over. If one of these fails, the press ends in the toast below.
    const bool deliverable =
        level && level->dropPoint && level->dropPoint->activeInHierarchy() && !sequence->isPickPhase;
    if (deliverable) {
        Customer* customer = level->customer.get();
        // A level without a customer ends the press here, with no toast and no ad.
        if (!customer) return;
        customer->GiveBagToCustomer();
    } else {
        // Nothing to hand over here: put the carried parcel away.
        ShowToast(ToastType::donthaveiteminhand);
        BagDropOff.Invoke();
    }
    if (GARemoteconfig::pickupItemAd_Status) ShowInterstitialAd("dropOffCustomer");
}

void UiManager::ChangeCamRotation(float offset) {
    GameObject* player = GameManager::instance ? GameManager::instance->_Player.get() : nullptr;
    LevelSequenceManager* sequence = LevelSequenceManager::instance.get();
    Level* level = sequence ? sequence->currentLevel.get() : nullptr;
    GameObject* drop = level ? level->dropPoint.get() : nullptr;
    platform::ThirdPersonCamera* camera =
        CameraManager::instance ? CameraManager::instance->playerCamera.get() : nullptr;
    if (!player || !drop || !camera) return;
    // Target minus player, so the heading points at the drop point; swapped, the camera would turn
    // to face directly away from it.
    const platform::Vec3 direction = drop->transform().position() - player->transform().position();
    // The sum is passed on without wrapping: a heading of 90 with offset 30 gives 120, and 350
    // with 30 gives 380. PickUpItem passes 0 to face the drop point squarely.
    camera->TweenYaw(platform::mathf::HeadingDegrees(direction) + offset, 0.5f);
}

// ---------------------------------------------------------------------------------------------------------
// Delivered and failed

void UiManager::OrderDeliverSuccefully() {
    // Every report carries the number of the order just delivered; it moves on only at the end.
    SendProgression("delivered_order_" + TaskStatusText());
    AdjustTrackingManager::delivered_order_count += 1;
    AdjustTrackingManager::LevelFinished(PrefsManager::TaskNumber(), PrefsManager::CurrentDay());
    GlobalConstant::showGetinVehicleButton = true;
    HideTimeup();
    // The same name reads without an argument and stores with one. If order 4 was delivered, the
    // reports above say 4 and 5 is stored for the next accept.
    PrefsManager::TaskNumber(PrefsManager::TaskNumber() + 1);
    OnTaskCompleted();  // also flushes the preference store
}

void UiManager::FirstPhoneRaise() {
    // A second vehicle's first raise would restart the offer loop (under an accepted order too) and
    // skip a tutorial panel.
    if (firstPhoneRaised) return;
    // Kept on the hub and not saved, so the hub of a newly loaded scene starts its offers again.
    firstPhoneRaised = true;
    if (_countdownTimer) _countdownTimer->StartTimer();
    if (TutorialManager::instance) TutorialManager::instance->NextTutorial();
}

void UiManager::OrderFailToDeliver() {
    // Success and failure both close the level with the same LevelFinished call; the counters and
    // the progression event are what tell them apart.
    AdjustTrackingManager::failed_order_count += 1;
    AdjustTrackingManager::LevelFinished(PrefsManager::TaskNumber(), PrefsManager::CurrentDay());
    if (TutorialManager::instance) TutorialManager::instance->hideAllPanels();
    ResetTutorialValuesOnOrderFailed();
    SetActive(FailedBar, true);
    // "taskStatus" stays: the retried order keeps its number.
    SendProgression("failed_order_" + TaskStatusText());
    HideTimeup();
    HideAllHands();
}

// Takes the first-run walk-through back to before the first pick-up. tut1 and isTut2 are left set,
// so the phone lock and the first-accept step are not repeated in this scene.
void UiManager::ResetTutorialValuesOnOrderFailed() {
    if (!FirstRun()) return;
    GlobalConstant::showGetinVehicleButton = true;
    TutorialManager::SetHint(&TutorialManager::ExitFromVehicleHand, false);
    TutorialManager::SetHint(&TutorialManager::PickItemHand, false);
    TutorialManager::SetHint(&TutorialManager::DeilverOrderToCustomer, false);
    TutorialManager::SetHint(&TutorialManager::TakeitemFromBagAndDeliver, false);
    SetActive(EnterExitBtnCycle, false);
    SetActive(PickUpHand, false);
    ShowJoystick(joystick, true);
    // Recentred after being shown again, so a stick position from before it was hidden does not
    // carry into the retry.
    if (joystick) joystick->Recenter();
    if (GameControl::manager) GameControl::manager->isTut = false;
    GlobalConstant::showPickupItemHand = false;
    GlobalConstant::showDropoffHand = true;
    // The retried order walks through the pick-up and drop hints again.
    isPicking = false;
    isPickingAgain = false;
    isDroping = false;
}

void UiManager::UpdateCashPanel(int cash) {
    // The argument only feeds this label. The amount paid is GlobalConstant::CoinsToAdd, so a
    // caller sets that first and passes the same number here, as GetOnly120Cash does with 120.
    if (cashRewardText) cashRewardText->text = "+" + std::to_string(cash);
    // A panel already on screen would not be activated again, and that payer would be lost: hand the
    // pending amount to the showing panel instead.
    if (GetRewardedPanel && GetRewardedPanel->activeInHierarchy()) {
        if (auto* panel = GetRewardedPanel->GetComponent<GetRewarded>()) {
            panel->Pay(GlobalConstant::CoinsToAdd);
            return;
        }
    }
    // Also reached when the panel is showing but carries no GetRewarded component.
    SetActive(GetRewardedPanel, true);
}

// ---------------------------------------------------------------------------------------------------------
// Refills and rewards

void UiManager::AddFuelOnCash() {
    // Wallet, tank and balance are checked in that order before money moves, so each early return
    // leaves both the balance and the tank untouched.
    EnhancedStoreManager* wallet = EnhancedStoreManager::instance.get();
    if (!wallet) {
        platform::Log::Error("UiManager: fuel refill without a wallet; nothing bought");
        return;
    }
    // The dialog also opens at a station with a full tank: a refill that cannot go in is not sold.
    SharedFuelManager* tank = SharedFuelManager::Instance.get();
    // A missing tank counts as full. At 100 of 100 the sale is refused, while at 99 of 100 it goes
    // through at the full price.
    if (!tank || !(tank->currentFuel < tank->maxFuel)) {
        platform::Log::Info("UiManager: the tank takes no more fuel; nothing bought");
        HideLowFuelPanel();
        HideOutOffFuelDial();
        return;
    }
    if (wallet->playerMoney < kRefillPrice) {
        // The refill dialog is left open here, so the player can still choose the video or try
        // again after getting cash.
        SetActive(NoCashDialouge, true);
        return;
    }
    wallet->DeductMoney(kRefillPrice, "fuel refill");
    tank->AddFuel(kRefillAmount);
    HideLowFuelPanel();
    HideOutOffFuelDial();
    AdjustTrackingManager::fuel_buy_count += 1;
}

void UiManager::AddStaminaOnCash() {
    EnhancedStoreManager* wallet = EnhancedStoreManager::instance.get();
    if (!wallet) {
        platform::Log::Error("UiManager: stamina refill without a wallet; nothing bought");
        return;
    }
    // Follows the same sequence as the fuel purchase: the meter is checked before the balance, so
    // a full meter closes the dialogs even for a player who could not pay.
    SimpleCycleStamina* stamina = SimpleCycleStamina::Instance.get();
    if (!stamina || !(stamina->currentStamina < stamina->maxStamina)) {
        platform::Log::Info("UiManager: the stamina takes no more; nothing bought");
        HideLowFuelPanel();
        HideOutOffStaminaDial();
        return;
    }
    if (wallet->playerMoney < kRefillPrice) {
        SetActive(NoCashDialouge, true);
        return;
    }
    wallet->DeductMoney(kRefillPrice, "stamina refill");
    stamina->AddStamina(kRefillAmount);
    HideLowFuelPanel();
    HideOutOffStaminaDial();
    AdjustTrackingManager::stamina_buy_count += 1;
}

void UiManager::AddFuelOnVideo() {
    // The constant true is correct because WhileAlive has already dropped refused rewards. The
    // lambda works on the hub it is handed and captures no pointer of its own.
    ShowRewarded(WhileAlive(this, [](UiManager& hub) { hub.OnFuelAdd(true); }), "fuel_add");
}

void UiManager::AddStaminaOnVideo() {
    ShowRewarded(WhileAlive(this, [](UiManager& hub) { hub.OnStaminaAdd(true); }), "stamina_add");
}

void UiManager::OnFuelAdd(bool rewarded) {
    if (!rewarded) return;
    // Unlike the cash purchase, nothing here asks whether the tank has room: the video was already
    // watched, so it is counted and the dialogs close in any case.
    AdjustTrackingManager::fuel_rewarded_count += 1;
    if (SharedFuelManager::Instance) SharedFuelManager::Instance->AddFuel(kRefillAmount);
    HideLowFuelPanel();
    HideOutOffFuelDial();
}

void UiManager::OnStaminaAdd(bool rewarded) {
    if (!rewarded) return;
    if (SimpleCycleStamina::Instance) SimpleCycleStamina::Instance->AddStamina(kRefillAmount);
    HideLowFuelPanel();
    HideOutOffStaminaDial();
    AdjustTrackingManager::stamina_rewarded_count += 1;
}

void UiManager::WatchAdToGetCash() {
    ShowRewarded(WhileAlive(this,
                            [](UiManager& hub) {
                                // Set before the particles and the text are started, since neither
                                // call is given the amount. This payout goes through the coins
                                // generator and not through UpdateCashPanel.
                                GlobalConstant::CoinsToAdd = 100;
                                if (CoinsGenerator::instance) {
                                    CoinsGenerator::instance->ActiveCashParticles();
                                    CoinsGenerator::instance->AnimateCashText();
                                }
                                SetActive(hub.NoCashDialouge, false);
                                AdjustTrackingManager::store_rewarded_cash_count += 1;
                            }),
                 "get_cash_100");
}

void UiManager::WatchVideoGetMinutes() {
    // The minute belongs to the order it was asked for: a reward that arrives once that order has ended
    // must not lengthen the next one.
    const OrderManager* orders = OrderManager::instance.get();
    // Remembers which accept asked, with -1 for no active order. If accept 3 asked and the reward
    // arrives during accept 4, the counts differ and no time is added.
    const int askedFor = orders && orders->isOrderActive ? orders->acceptCount : -1;
    ShowRewarded(WhileAlive(this,
                            [askedFor](UiManager& hub) {
                                OrderManager* now = OrderManager::instance.get();
                                if (now && now->isOrderActive && now->acceptCount == askedFor) {
                                    if (hub._countdownTimer) {
                                        // The phone timer and the order manager each keep a clock
                                        // for the same order, so both get the same 60 seconds: 12
                                        // left on each becomes 72 on each.
                                        hub._countdownTimer->timeLeftOrder += kExtraSeconds;
                                        // The offer may come again when 15 s are left once more.
                                        hub._countdownTimer->canShowTimePanel = false;
                                    }
                                    now->currentOrderTimer += kExtraSeconds;
                                } else {
                                    platform::Log::Warning(
                                        "UiManager: the extra minute arrived after its order ended; "
                                        "nothing added");
                                }
                                // Outside the test on purpose: a reward that came too late must
                                // still close the panel and set time running, or the game could
                                // stay frozen behind it.
                                hub.HideTimeup();
                                platform::Time::SetTimeScale(1.0f);
                            }),
                 "timeAdded");
}

// ---------------------------------------------------------------------------------------------------------
// Day end

void UiManager::DayEndScene() {
    StartAsync(DayEndSceneAsync());
}

platform::Routine UiManager::DayEndSceneAsync() {
    // Each screen is shown right after the previous one is hidden, so no frame of the street
    // appears between them. The waits add up to 1 + 2 + 2 = 5 seconds before the new day starts.
    SetActive(blackFading, true);
    co_await platform::Delay{1000};
    SetActive(blackFading, false);
    SetActive(whiteFading, true);
    co_await platform::Delay{2000};
    SetActive(whiteFading, false);
    SetActive(startNewDayPanel, true);
    co_await platform::Delay{2000};
    // The day moves on before the level is created, so the level is built in the new day and not
    // in the one that just ended.
    if (DayCycleSystem) DayCycleSystem->StartNewDayButtonClicked();
    if (LevelSequenceManager::instance) LevelSequenceManager::instance->InstantiateCurrentLevel();
}

void UiManager::GetOnly120Cash() {
    // The panel goes with its payout, as after the doubled one: left up, its buttons would pay this day
    // end again.
    GlobalConstant::CoinsToAdd = 120;
    // The label must match the amount set just above, because the panel pays the global and only
    // displays this number.
    UpdateCashPanel(120);
    SetActive(GoToHomePanel, false);
    if (GameManager::instance) GameManager::instance->ActiveHomePoint();
}

void UiManager::WatchAdToDoubleCash() {
    ShowRewarded(WhileAlive(this,
                            [](UiManager& hub) {
                                // Twice the plain 120. Without a reward this body does not run, so
                                // the go-home panel stays up and the plain payout can still be
                                // chosen.
                                GlobalConstant::CoinsToAdd = 240;
                                hub.UpdateCashPanel(240);
                                SetActive(hub.GoToHomePanel, false);
                                if (GameManager::instance) GameManager::instance->ActiveHomePoint();
                                AdjustTrackingManager::double_rewarded_cash_count += 1;
                            }),
                 "rv_double_cash");
}

// ---------------------------------------------------------------------------------------------------------
// Store

void UiManager::OpenStore() {
    if (OrderManager::instance && OrderManager::instance->isOrderActive) {
        // The store stays shut during an order; one notice at a time.
        if (isShowAd) {
            // Cleared until the notice has gone, so further presses in that second neither show it
            // again nor start a second routine.
            isShowAd = false;
            SetActive(completeOrderFirst, true);
            StartAsync(CompleteOrderFirstAsync());
        }
        return;
    }
    // The cash bar is hidden for as long as the store is open; CloseStore shows it again.
    SetActive(CashBar, false);
    SetActive(storepanel, true);
    ShowInterstitialAd("store_button");
}

platform::Routine UiManager::CompleteOrderFirstAsync() {
    co_await platform::Delay{1000};
    if (completeOrderFirst && completeOrderFirst->activeSelf()) completeOrderFirst->SetActive(false);
    // Set even if the notice object is missing or already hidden; otherwise the notice could not
    // appear again in this scene.
    isShowAd = true;
}

void UiManager::CloseStore() {
    SetActive(storepanel, false);
    SetActive(CashBar, true);
    storeCloseCount += 1;
    // An ad is asked for on the second, fourth and sixth close and so on. The count lives on the
    // hub, so it starts from zero in a new scene.
    if (storeCloseCount % 2 == 0) ShowDirectInterstitial("store_back");
}

void UiManager::ContinueVehicleCongrats() {
    SetActive(storepanel, false);
    ShowInterstitialAd("unlock_vehicle_continue");
}

// ---------------------------------------------------------------------------------------------------------
// Other buttons

void UiManager::HeadLightFun() {
    if (!GameManager::instance) return;
    // The setting lives in the game manager and flips even when there is no current vehicle; the
    // vehicle's lamps then follow the stored value, not a state of their own.
    GameManager::instance->headlightStatus = !GameManager::instance->headlightStatus;
    GameObject* vehicle = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    if (!vehicle) return;
    if (auto* props = vehicle->GetComponent<VehicleProps>())
        props->HeadLightStatus(GameManager::instance->headlightStatus);
}

void UiManager::PauseGame() {
    SendDesign("pause_game");
    // Stops scaled time only. The hub's own delays run in real time, so a toast or fade already
    // under way still finishes during the pause.
    platform::Time::SetTimeScale(0.0f);
}

void UiManager::ResumeGame() {
    platform::Time::SetTimeScale(1.0f);
}

void UiManager::RestartGame() {
    AdjustTrackingManager::restartCount += 1;
    // The time scale is global and the button may be pressed while paused, so it goes back to 1
    // before the menu loads; left at 0, the menu would start frozen.
    platform::Time::SetTimeScale(1.0f);
    SendDesign("restart_game");
    ShowDirectInterstitial("restart_game");
    // These flags are static and outlive the scene, so they are reset by hand before leaving.
    // Restart and home each have their own reset, though both then load the menu.
    GlobalConstant::ResetForRestart();
    LeaveGameplay();
}

void UiManager::LoadHomeScene() {
    platform::Time::SetTimeScale(1.0f);
    SendDesign("goToMainMenu");
    GlobalConstant::ResetForHome();
    LeaveGameplay();
}

void UiManager::LeaveGameplay() {
    // The timer's routines are stopped before the load, so none of them can act on the scene while
    // it is being replaced.
    if (_countdownTimer) _countdownTimer->StopAllCoroutines();
    platform::SceneManager::LoadScene(kMenuSceneIndex);
}

void UiManager::PrivacyPolicy() {
    platform::Application::OpenURL(privacyPolicyUrl);
}

void UiManager::EnteInVehicleOnTut() {
    SendDesign("ft_getin_vehicle");
}
void UiManager::EnteInVehicle() {
    EnterVehicleStatus = true;
}
void UiManager::ExitFromVehicle() {
    EnterVehicleStatus = false;
}

void UiManager::ShowRewardedVehiclePanel(VehicleType type) {
    // There is no bicycle picture: a bicycle shows the car.
    if (RV_VehicleImg) RV_VehicleImg->sprite = type == VehicleType::Motorcycle ? bike_spr : car_spr;
    // Shown only after the picture has been set, so the button does not appear with the previous
    // vehicle on it.
    SetActive(RV_VehicleButton, true);
}

void UiManager::HideRewardedVideoPanel() {
    SetActive(RV_VehicleButton, false);
}

}  // namespace courier
