#pragma once

#include <string>

#include "core/toast_type.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace courier {

class CountdownTimer;
class DayCycleSystem;

/// The first-run hints the riding code switches from below the HUD.
enum class HudHint { EnterVehicleHand, TakeItemFromBag };

/// The gameplay HUD as the subsystems below it see it: the references they read, the show / hide
/// operations they change the screen through, and the three bag events of the hand buttons. The HUD hub
/// (`UiManager`, above every subsystem it drives) is the one implementation and registers itself as
/// `instance` when it is created; below the HUD nothing else of it is reachable, so the layers stay
/// one-way. Every reference comes from the scene; a missing one skips the step that uses it.
class Hud : public platform::Behaviour {
public:
    /// The HUD of the current gameplay scene; the next scene's HUD overwrites it, no duplicate check.
    static inline platform::Ref<Hud> instance;
    /// Raised first by the pick-up button: the vehicle bag opens, the carrying controller takes the parcel.
    static inline platform::Event<> BagPickup;
    /// Raised right after `BagPickup`: the delivery boy the player stands at hands the parcel over.
    static inline platform::Event<> BagPickupDeliveryBoy;
    /// Raised by the drop button, and by the deliver button when there is nothing to deliver.
    static inline platform::Event<> BagDropOff;

    // ---- references the phone, order, carrying, mount and bag code read directly ----
    platform::Ref<platform::GameObject> _OrderDetailCanvas, _EmptyDetailCanvas, _DeliveringCanvas;
    platform::Ref<platform::Button> _DeclineBtn;
    platform::Ref<platform::Button> mobileButton;
    platform::Ref<platform::Text> OrderText, waitingText_mobile;
    /// The scene's phone offer timer; only the order code below the HUD dereferences it.
    platform::Ref<CountdownTimer> _countdownTimer;
    platform::Ref<platform::Joystick> joystick;
    platform::Ref<platform::Button> cameraButton;
    platform::Ref<platform::GameObject> EnterExitBtnCycle, enterBikeTutorialButton, storeBtn;
    platform::Ref<platform::GameObject> NoCashDialouge;
    platform::Ref<platform::GameObject> StaminaUi, FuelUi;
    /// The hop button among the riding controls: shown only while the selected vehicle is a bicycle.
    platform::Ref<platform::GameObject> bHopButton;
    /// The scene's day clock (the day-end sequence, the game hub and the level sequence reach it here).
    platform::Ref<courier::DayCycleSystem> DayCycleSystem;

    // ---- what the subsystems below the HUD ask of it ----
    virtual void UpdateOrderText(const std::string& text) = 0;
    virtual void UpdateDayText() = 0;
    virtual void UpdateCashPanel(int cash) = 0;
    virtual void PlayMobileAnim() = 0;
    virtual void StopMobileAnim() = 0;
    virtual void ShowTimePanel() = 0;
    virtual void ShowRatingPanel() = 0;
    virtual void HideAllHands() = 0;
    virtual void ShowPickUpHand() = 0;
    virtual void HidePickUpHand() = 0;
    virtual void PlayPickhandAnim() = 0;
    virtual void ShowDropHandCustomer() = 0;
    virtual void HideDropHandCustomer() = 0;
    virtual void PlayDrophandCustomerAnim() = 0;
    virtual void ShowDropOffHand() = 0;
    virtual void HideDropOffHand() = 0;
    virtual void PlayDrophandAnim() = 0;
    virtual void HidePickhandOutline() = 0;
    virtual void HideEnterExitBtn() = 0;
    virtual void HideEnterVehicleOutline() = 0;
    virtual void ActiveOrHideVehicleButtons(bool on) = 0;
    virtual void ActiveGetOutVehicleAnim(bool on) = 0;
    /// Shows the toast of `type` and hides it 1000 ms of real time later.
    virtual void ShowToast(ToastType type) = 0;
    /// The first raise of the phone on the first run: the offer timer starts, then the tutorial moves on.
    virtual void FirstPhoneRaise() = 0;
    /// The carrying controller's two notifications of an order's end.
    virtual void OrderDeliverSuccefully() = 0;
    virtual void OrderFailToDeliver() = 0;
    /// The day-end sequence in real time (fades, the new-day panel), then a new day with the level rebuilt.
    virtual void DayEndScene() {}
    /// Hides the low fuel / stamina panel (a refilled bicycle asks for it).
    virtual void HideLowFuelPanel() {}

    // ---- what the mount, the drive buttons and the roster ask of it ----
    virtual void ShowEnterExitSprites() = 0;
    virtual void ShowEnterExitBtn() = 0;
    virtual void ActiveVehicleControls() = 0;
    virtual void HideVehicleControls() = 0;
    virtual void ActivePlayerControls() = 0;
    virtual void HidePlayerControls() = 0;
    virtual void ActiveTouchZone() = 0;
    virtual void HideTouchZone() = 0;
    virtual void ShowOutOffStaminaDial() = 0;
    virtual void ShowOutOffFuelDial() = 0;
    /// The white fade of getting on or off.
    virtual void CarEnterExitFading() = 0;
    /// The first-run tutorial, which sits with the HUD: the next step, one hint on or off, every panel off.
    virtual void NextTutorial() = 0;
    virtual void SetHint(HudHint hint, bool on) = 0;
    virtual void HideAllTutorialPanels() = 0;
};

}  // namespace courier
