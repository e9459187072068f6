#pragma once

#include <string>
#include <string_view>

#include "core/hud.h"
#include "core/toast_type.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "vehicles/vehicle_manager.h"

namespace platform {
class Button;
class Joystick;
class TweenAnimation;
class Animator;
}  // namespace platform

namespace courier {

class CountdownTimer;
class DayCycleSystem;

/// The gameplay scene's HUD hub: every on-screen element of play, the small show / hide operations the
/// other subsystems change the screen through, the day's task counter, the toasts and fades, the three
/// bag events of the hand buttons, and the handlers of the player's buttons (ui_manager_actions.cpp).
/// Every reference comes from the scene; a missing one skips the step that uses it.
class UiManager : public Hud {
public:
    // ---- statics (they outlive a scene load) ----
    /// The hub of the current gameplay scene (also `Hud::instance`, the face the subsystems below see);
    /// the next scene's hub overwrites it, no duplicate check. The bag events are `Hud`'s.
    static inline platform::Ref<UiManager> instance;

    // ---- phone and order ----
    // (the phone canvases, `_DeclineBtn`, `mobileButton`, `OrderText`, `waitingText_mobile` and
    // `_countdownTimer` are `Hud`'s: the order code below reads them)
    platform::Ref<platform::TweenAnimation> mobile_anim;  // the phone button's wobble, on the button itself
    platform::Ref<platform::GameObject> mobile_outline, mobile_outlineGreen;

    // ---- counters ----
    platform::Ref<platform::Text> moneyText, day_text, TaskNumberText;
    platform::Ref<platform::Image> progressBarFill;
    platform::Ref<platform::Text> cashRewardText;
    platform::Ref<platform::GameObject> CashBar;

    // ---- control sets ----
    platform::Ref<platform::GameObject> playerControls;
    platform::Ref<platform::GameObject> vehicleControls, vehicleButtons, carControls;
    platform::Ref<platform::GameObject> TouchZone;
    platform::Ref<platform::GameObject> EnterExitBtn;
    // (`joystick`, `cameraButton`, `EnterExitBtnCycle`, `enterBikeTutorialButton`, `storeBtn`,
    // `NoCashDialouge`, `StaminaUi`, `FuelUi` and `DayCycleSystem` are `Hud`'s)
    platform::Ref<platform::Image> enter_bike, exit_bike1, exit_bike2;
    platform::Sprite enterbike_spr, exitbike_Spr, entercar_spr, exitcar_Spr;

    // ---- hints (each hand carries an animator) ----
    platform::Ref<platform::GameObject> PickUpHand, DropOffHand, DropOffHandforCustomer;
    platform::Ref<platform::GameObject> enterBtnOutLine, exitBtnOutLine, pickHandOutLine, dropHandOutLine,
        dropHandCustomerOutLine;
    platform::Ref<platform::Image> detection_pointer;

    // ---- toasts ----
    platform::Ref<platform::GameObject> _slowDownToast, _sitonVehicleFirst, _dropItemFirst,
        _donthaveItemInHand;
    platform::Ref<platform::GameObject> completeOrderFirst;  // the store's "finish the order first" notice

    // ---- panels and dialogs ----
    platform::Ref<platform::GameObject> FailedBar, GetRewardedPanel, storepanel, RatingPanel,
        IncreaseTime_Panel, GoToHomePanel, OutOffStamina, OutOffFuelDialouge, LowFuelPanel;
    platform::Ref<platform::GameObject> RV_VehicleButton;
    platform::Ref<platform::Image> RV_VehicleImg;
    platform::Sprite bike_spr, car_spr;

    // ---- fades and effects ----
    platform::Ref<platform::GameObject> blackFading, whiteFading, startNewDayPanel, whiteEnterExitFading;
    platform::Ref<platform::GameObject> energyParticles;  // carries an animator
    platform::Ref<platform::GameObject> StartFakeLoading;

    // ---- other ----
    /// The privacy-policy page the privacy button opens; a setting that scene assembly fills from data
    /// (left empty, the button logs an error and opens nothing).
    std::string privacyPolicyUrl;

    // ---- run-time state ----
    int tempTaskNumber = 0;     // deliveries of the current day, 0..2 (saved "TempTaskNumber")
    float progressFill = 0.0f;  // the day's progress bar (saved "ProgressFill")
    bool isShowAd = true;       // the store's "finish the order first" notice may show
    int storeCloseCount = 0;
    bool isPicking = false, isPickingAgain = false, isDroping = false, isTut2 = false, tut1 = false;
    bool firstPhoneRaised = false;  // the first-run offers have been started in this scene
    bool EnterVehicleStatus = false;  // nothing reads it
    static constexpr std::string_view kTempTaskNumberKey = "TempTaskNumber";
    static constexpr std::string_view kProgressFillKey = "ProgressFill";

    // ---- lifecycle ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void ActiveObjectsOnStart();

    // ---- counters ----
    /// The wallet's listener: shows the new balance; the hub never reads the wallet itself.
    void UpdateMoneyText(int newMoney);
    void UpdateDayText() override;
    void UpdateTaskNumberText();
    void UpdateProgressBar();
    void UpdateOrderText(const std::string& text) override;
    /// One delivered order: the day's counter moves on (0/3 again at the third) and is saved at once.
    void OnTaskCompleted();

    // ---- show / hide ----
    void PlayMobileAnim() override;
    void StopMobileAnim() override;
    void ShowRatingPanel() override;
    void HideRatingPanel();
    void HideAllHands() override;
    void ShowPickUpHand() override;
    void HidePickUpHand() override;
    void ShowDropOffHand() override;
    void HideDropOffHand() override;
    void ShowDropHandCustomer() override;
    void HideDropHandCustomer() override;
    void PlayPickhandAnim() override;
    void HidePickhandOutline() override;
    void PlayDrophandAnim() override;
    void HideDrophandOutline();
    void PlayDrophandCustomerAnim() override;
    void ShowEnterVehicleOutline();
    void HideEnterVehicleOutline() override;
    void ActiveGetOutVehicleAnim(bool on) override;
    void PlayGetinVehicleButtonAnim(bool on);
    void ResetAllButtonScale();
    void ShowEnterExitSprites() override;
    void ShowEnterExitBtn() override;
    void HideEnterExitBtn() override;
    void ActiveVehicleControls() override;
    void ActivePlayerControls() override;
    void HideVehicleControls() override;
    void HidePlayerControls() override;
    void ActiveOrHideVehicleButtons(bool on) override;
    void ActiveTouchZone() override;
    void HideTouchZone() override;
    void ShowOutOffStaminaDial() override;
    void HideOutOffStaminaDial();
    void ShowOutOffFuelDial() override;
    void HideOutOffFuelDial();
    void ShowLowFuelPanel();
    void ShowLowStaminaPanel();
    void HideLowFuelPanel() override;
    void HideLowStaminaPanel();
    void ShowTimePanel() override;
    void HideTimeup();
    void PointerActivation(bool on);
    void UpdatePointerColor(platform::Color color);
    void HideFakeLoading();

    // ---- timed, in real milliseconds (each call starts its own run) ----
    /// Shows the toast of `type` and hides that object 1000 ms of real time later.
    void ShowToast(ToastType type) override;
    void CarEnterExitFading() override;
    void NextTutorial() override;
    void SetHint(HudHint hint, bool on) override;
    void HideAllTutorialPanels() override;
    void AddEnergyOrFuel();

    // ---- no effect ----
    void ShowMaxBanner() {}
    void GetVehicleOnRv() {}
    void StaminaAddedParticles() {}
    void FuelAddedParticles() {}

    // ---- order buttons and notifications (ui_manager_actions.cpp) ----
    void AcceptOrder();
    void DeclineOrder();
    void TogglePhone();
    void PickUpItem();
    void DropItemInBag();
    void DeliverToCustomer();
    void OrderDeliverSuccefully() override;
    void OrderFailToDeliver() override;
    /// Once per scene: each vehicle's phone asks on its own first raise, but the offers start and the
    /// tutorial moves on only for the first.
    void FirstPhoneRaise() override;
    void ResetTutorialValuesOnOrderFailed();
    void UpdateCashPanel(int cash) override;
    /// Turns the on-foot camera, over 0.5 s, toward the current drop point plus `offset` degrees.
    void ChangeCamRotation(float offset);
    /// The hub's gated interstitial: asked only when the ad manager exists.
    void ShowInterstitialAd(std::string_view placement);

    // ---- refills and rewards ----
    void AddFuelOnCash();
    void AddStaminaOnCash();
    void AddFuelOnVideo();
    void AddStaminaOnVideo();
    void OnFuelAdd(bool rewarded);
    void OnStaminaAdd(bool rewarded);
    void WatchAdToGetCash();
    void WatchVideoGetMinutes();

    // ---- day end ----
    /// Black fade 1 s, white fade 2 s, the new-day panel 2 s, then the new day and its level (real time).
    void DayEndScene() override;
    /// The go-home panel's plain payout: 120, and the panel closes.
    void GetOnly120Cash();
    void WatchAdToDoubleCash();

    // ---- store and other buttons ----
    void OpenStore();
    void CloseStore();
    void ContinueVehicleCongrats();
    void HeadLightFun();
    void PauseGame();
    void ResumeGame();
    void RestartGame();
    void LoadHomeScene();
    void PrivacyPolicy();
    void EnteInVehicleOnTut();
    void EnteInVehicle();
    void ExitFromVehicle();
    void ShowRewardedVehiclePanel(VehicleType type);
    void HideRewardedVideoPanel();

private:
    void ShowBanner();
    platform::Routine ShowToastAsync(ToastType type);
    platform::Routine CarEnterExitFadingAsync();
    platform::Routine AddEnergyOrFuelAsync();
    platform::Routine DayEndSceneAsync();
    platform::Routine CompleteOrderFirstAsync();
    platform::GameObject* ToastObject(ToastType type) const;
    /// Time scale 1, the phone timer's routines stopped and the menu loaded: what restart and home share.
    void LeaveGameplay();
};

}  // namespace courier
