/*
 * Carries out the HUD's show and hide requests and keeps the day's delivery counter. Awake
 * publishes the instance, OnEnable loads and checks the saved counter and bar before drawing them,
 * and OnTaskCompleted advances and saves both. Most other methods switch scene objects on or off,
 * some only when the global flags for the carried item or the drop point allow it. Toasts, the
 * fade and the energy particles are short routines that show an object, wait and hide it again.
 * References left unset in the scene are generally skipped, so a partly filled HUD still works.
 */
#include "interface/ui_manager.h"

#include <cmath>
#include <string>

#include "interface/sound_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progression/enhanced_store_manager.h"
#include "progression/tutorial_manager.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "services/check_internet.h"
#include "services/max_ads_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Ref;

namespace {

using platform::SetActive;

// Does nothing for an unset object or one without an animator, so callers can pass each hand
// unchecked.
void SetAnimatorEnabled(const Ref<GameObject>& object, bool on) {
    if (!object) return;
    if (auto* animator = object->GetComponent<platform::Animator>()) animator->enabled = on;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void UiManager::Awake() {
    instance = this;
    // Code that knows only the Hud interface reaches this object here.
    Hud::instance = this;
    Debug::SetEnabled(GlobalConstant::useLogs);
    ActiveObjectsOnStart();
}

void UiManager::ActiveObjectsOnStart() {
    // On the first run the phone, camera and store stay as the scene set them: the tutorial opens them.
    if (PrefsManager::GetTutorialStatus() != 1) return;
    if (mobileButton) mobileButton->enabled = true;
    if (cameraButton) cameraButton->interactable = true;
    SetActive(storeBtn, true);
}

void UiManager::OnEnable() {
    // The time scale is global, so a pause from the previous scene would otherwise carry over into
    // this one.
    platform::Time::SetTimeScale(1.0f);
    // The event is static and can outlive this object. Registering under this lets OnDisable
    // remove the listener before the captured pointer goes stale.
    EnhancedStoreManager::OnMoneyChanged.Add(this, [this](int money) { UpdateMoneyText(money); });
    GlobalConstant::isPlayerOnVehicle = false;
    platform::Screen::SetSleepTimeout(platform::Screen::NeverSleep);
    if (SoundManager::instance) SoundManager::instance->PlayMusic();
    if (CheckInternet::instance) CheckInternet::instance->InternetPanelActivation();
    isPicking = false;
    // The loading cover stays up for one more second after the HUD is enabled.
    Invoke("HideFakeLoading", 1.0f, [this] { HideFakeLoading(); });

    tempTaskNumber = PlayerPrefs::GetInt(kTempTaskNumberKey, 0);
    if (tempTaskNumber < 0 || tempTaskNumber > 2) {
        // A day never holds more than two finished deliveries; anything else is a damaged save. Count the
        // day from zero; the key keeps its value until the next delivery writes it.
        platform::Log::Error("UiManager: saved \"TempTaskNumber\" " + std::to_string(tempTaskNumber) +
                             " is outside 0..2; counting this day from 0");
        tempTaskNumber = 0;
    }
    progressFill = PlayerPrefs::GetFloat(kProgressFillKey, 0.0f);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(progressFill >= 0.0f && progressFill <= 1.0f)) {
        platform::Log::Error("UiManager: saved \"ProgressFill\" " + std::to_string(progressFill) +
                             " is not a fill amount; showing an empty bar");
        progressFill = 0.0f;
    }
    // Drawn only now, when both saved values have been checked.
    UpdateProgressBar();
    UpdateTaskNumberText();
    UpdateDayText();
}

// Shows the banner at once if it is already loaded. Otherwise one further attempt follows after 30
// seconds, and ShowBanner looks the ads manager up again because it may have appeared or gone by
// then.
void UiManager::Start() {
    MaxAdsManager* ads = MaxAdsManager::Insatance.get();
    if (ads && ads->isBannerLoaded)
        ads->ShowMaxBanner();
    else
        Invoke("ShowBanner", 30.0f, [this] { ShowBanner(); });
}

void UiManager::ShowBanner() {
    if (MaxAdsManager::Insatance) MaxAdsManager::Insatance->ShowMaxBanner();
}

void UiManager::OnDisable() {
    EnhancedStoreManager::OnMoneyChanged.Remove(this);
}

// ---------------------------------------------------------------------------------------------------------
// Counters

void UiManager::UpdateMoneyText(int newMoney) {
    if (moneyText) moneyText->text = std::to_string(newMoney);
}

void UiManager::UpdateDayText() {
    if (day_text) day_text->text = "DAY " + std::to_string(PrefsManager::CurrentDay());
}

void UiManager::UpdateTaskNumberText() {
    if (TaskNumberText) TaskNumberText->text = std::to_string(tempTaskNumber) + "/3";
}

void UiManager::UpdateProgressBar() {
    if (progressBarFill) progressBarFill->fillAmount = progressFill;
}

void UiManager::UpdateOrderText(const std::string& text) {
    if (OrderText) OrderText->text = text;
}

// Counts one finished delivery. From an empty day the first gives 1 and a fill of 0.33, the second
// 2 and 0.66; the third reaches 3 and sets both back to zero. OnEnable accepts only 0 to 2, so the
// reset has to come before the save.
void UiManager::OnTaskCompleted() {
    tempTaskNumber += 1;
    progressFill = platform::mathf::Clamp(0.33f * static_cast<float>(tempTaskNumber), 0.0f, 1.0f);
    // The third delivery closes the day's bar: it goes back to empty rather than showing full. It also
    // ends the day (the result panel advances it when it closes), so the day and this counter never part,
    // however many level templates there are.
    if (tempTaskNumber >= 3) {
        tempTaskNumber = 0;
        progressFill = 0.0f;
        GlobalConstant::ShowGiftPanel = true;
    }
    // The counter and the fill are written together and saved at once, so a restart finds a pair
    // that belongs together.
    PlayerPrefs::SetInt(kTempTaskNumberKey, tempTaskNumber);
    PlayerPrefs::SetFloat(kProgressFillKey, progressFill);
    PlayerPrefs::Save();
    UpdateProgressBar();
    UpdateTaskNumberText();
    UpdateDayText();
}

// ---------------------------------------------------------------------------------------------------------
// Show / hide

void UiManager::PlayMobileAnim() {
    if (mobile_anim) mobile_anim->Play();
    SetActive(mobile_outline, true);
    SetActive(mobile_outlineGreen, true);
}

void UiManager::StopMobileAnim() {
    // Without an animation the button itself is turned upright, so the phone comes to rest
    // straight in either case.
    if (mobile_anim) {
        mobile_anim->Pause();
        // The wobble may have stopped mid-swing; the button must come to rest upright.
        mobile_anim->transform().localRotation = platform::Quat::Identity();
    } else if (mobileButton) {
        mobileButton->transform().localRotation = platform::Quat::Identity();
    }
    SetActive(mobile_outline, false);
    SetActive(mobile_outlineGreen, false);
}

void UiManager::ShowRatingPanel() {
    SetActive(RatingPanel, true);
}
void UiManager::HideRatingPanel() {
    SetActive(RatingPanel, false);
}

// Clears the hands, their animators and their outlines in one go. The methods that show a hand
// activate only its object, so an animator switched off here stays off until something else
// enables it.
void UiManager::HideAllHands() {
    SetActive(PickUpHand, false);
    SetActive(DropOffHand, false);
    SetActive(DropOffHandforCustomer, false);
    SetAnimatorEnabled(PickUpHand, false);
    SetAnimatorEnabled(DropOffHand, false);
    SetAnimatorEnabled(DropOffHandforCustomer, false);
    SetActive(pickHandOutLine, false);
    SetActive(dropHandOutLine, false);
    SetActive(dropHandCustomerOutLine, false);
}

void UiManager::ShowPickUpHand() {
    // The flag decides only whether the hand may appear; hiding it is unconditional.
    if (GlobalConstant::showPickupItemHand) SetActive(PickUpHand, true);
}

void UiManager::HidePickUpHand() {
    SetActive(PickUpHand, false);
    SetAnimatorEnabled(PickUpHand, false);
}

void UiManager::ShowDropOffHand() {
    // Needs both an item in hand and the drop-off hint switched on. If either is missing, the hand
    // keeps its present state instead of being hidden.
    if (GlobalConstant::isItemInHand && GlobalConstant::showDropoffHand) SetActive(DropOffHand, true);
}

void UiManager::HideDropOffHand() {
    SetActive(DropOffHand, false);
    SetAnimatorEnabled(DropOffHand, false);
}

void UiManager::ShowDropHandCustomer() {
    // Unlike ShowDropOffHand this depends on the carried item alone, and it lights the outline
    // together with the hand.
    if (!GlobalConstant::isItemInHand) return;
    SetActive(DropOffHandforCustomer, true);
    SetActive(dropHandCustomerOutLine, true);
}

void UiManager::HideDropHandCustomer() {
    SetActive(DropOffHandforCustomer, false);
    SetAnimatorEnabled(DropOffHandforCustomer, false);
    SetActive(dropHandCustomerOutLine, false);
}

void UiManager::PlayPickhandAnim() {
    SetActive(pickHandOutLine, true);
}
void UiManager::HidePickhandOutline() {
    SetActive(pickHandOutLine, false);
}
void UiManager::PlayDrophandAnim() {
    SetActive(dropHandOutLine, true);
}
void UiManager::HideDrophandOutline() {
    SetActive(dropHandOutLine, false);
}
void UiManager::PlayDrophandCustomerAnim() {
    SetActive(dropHandCustomerOutLine, true);
}
void UiManager::ShowEnterVehicleOutline() {
    SetActive(enterBtnOutLine, true);
}
void UiManager::HideEnterVehicleOutline() {
    SetActive(enterBtnOutLine, false);
}
void UiManager::ActiveGetOutVehicleAnim(bool on) {
    SetActive(exitBtnOutLine, on);
}

// Switching off removes only the get-in outline. Switching on also stops the hands' animators and
// clears their outlines, but leaves the hand objects as active as they were.
void UiManager::PlayGetinVehicleButtonAnim(bool on) {
    SetActive(enterBtnOutLine, on);
    if (!on) return;
    // Only one hint at a time: the get-in outline replaces the hands.
    SetAnimatorEnabled(PickUpHand, false);
    SetAnimatorEnabled(DropOffHand, false);
    SetAnimatorEnabled(DropOffHandforCustomer, false);
    SetActive(pickHandOutLine, false);
    SetActive(dropHandOutLine, false);
    SetActive(dropHandCustomerOutLine, false);
    // Comes after the animators are off, since a running one could overwrite the scale again. A
    // hand stopped in mid-animation would otherwise keep an odd size.
    ResetAllButtonScale();
}

void UiManager::ResetAllButtonScale() {
    // Walks over pointers so that the references are not copied; unset hands are skipped.
    for (const Ref<GameObject>* hand : {&PickUpHand, &DropOffHand, &DropOffHandforCustomer})
        if (*hand) (*hand)->transform().localScale = platform::Vec3::One();
}

void UiManager::ShowEnterExitSprites() {
    // With no vehicle manager the bike sprites are used.
    const bool car = VehicleManager::instance && VehicleManager::instance->isCar;
    const platform::Sprite& enter = car ? entercar_spr : enterbike_spr;
    const platform::Sprite& exit = car ? exitcar_Spr : exitbike_Spr;
    if (enter_bike) enter_bike->sprite = enter;
    if (exit_bike1) exit_bike1->sprite = exit;
    if (exit_bike2) exit_bike2->sprite = exit;
}

// Refreshes the sprites even when the button stays hidden, so they already fit the vehicle when it
// appears. The button is shown only with empty hands and away from a drop point; a button already
// visible is not hidden here.
void UiManager::ShowEnterExitBtn() {
    ShowEnterExitSprites();
    if (!GlobalConstant::isItemInHand && !GlobalConstant::playerOnDropPoint) SetActive(EnterExitBtn, true);
}

void UiManager::HideEnterExitBtn() {
    SetActive(EnterExitBtn, false);
}

void UiManager::ActiveVehicleControls() {
    ShowEnterExitSprites();
    SetActive(playerControls, false);
    // A car has a control set of its own; other vehicles use the common set plus the separate
    // button group. The choice matches the one in ShowEnterExitSprites, including the fallback
    // when there is no vehicle manager.
    if (VehicleManager::instance && VehicleManager::instance->isCar) {
        SetActive(carControls, true);
    } else {
        SetActive(vehicleControls, true);
        SetActive(vehicleButtons, true);
    }
}

// Hides both vehicle sets without asking which one was in use, so it works after a car and after a
// bike.
void UiManager::ActivePlayerControls() {
    SetActive(playerControls, true);
    SetActive(vehicleControls, false);
    SetActive(carControls, false);
}

void UiManager::HideVehicleControls() {
    SetActive(carControls, false);
    SetActive(vehicleControls, false);
}

void UiManager::HidePlayerControls() {
    SetActive(playerControls, false);
    // A finger still on the stick would otherwise keep walking the player once the set returns.
    if (joystick) joystick->Recenter();
}

void UiManager::ActiveOrHideVehicleButtons(bool on) {
    SetActive(vehicleButtons, on);
}
void UiManager::ActiveTouchZone() {
    SetActive(TouchZone, true);
}
void UiManager::HideTouchZone() {
    SetActive(TouchZone, false);
}
void UiManager::ShowOutOffStaminaDial() {
    SetActive(OutOffStamina, true);
}
void UiManager::HideOutOffStaminaDial() {
    SetActive(OutOffStamina, false);
}
void UiManager::ShowOutOffFuelDial() {
    SetActive(OutOffFuelDialouge, true);
}
void UiManager::HideOutOffFuelDial() {
    SetActive(OutOffFuelDialouge, false);
}
// Fuel and stamina share the one low-level panel.
void UiManager::ShowLowFuelPanel() {
    SetActive(LowFuelPanel, true);
}
void UiManager::ShowLowStaminaPanel() {
    SetActive(LowFuelPanel, true);
}
// Closes the shared panel whether fuel or stamina opened it, just as HideLowStaminaPanel does.
void UiManager::HideLowFuelPanel() {
    SetActive(LowFuelPanel, false);
}
void UiManager::HideLowStaminaPanel() {
    SetActive(LowFuelPanel, false);
}
void UiManager::ShowTimePanel() {
    SetActive(IncreaseTime_Panel, true);
}
void UiManager::HideTimeup() {
    SetActive(IncreaseTime_Panel, false);
}

void UiManager::PointerActivation(bool on) {
    if (detection_pointer) detection_pointer->gameObject()->SetActive(on);
}

// Changes only the tint, so a colour set while the pointer is hidden shows when PointerActivation
// brings it back.
void UiManager::UpdatePointerColor(platform::Color color) {
    if (detection_pointer) detection_pointer->color = color;
}

void UiManager::HideFakeLoading() {
    SetActive(StartFakeLoading, false);
}

// ---------------------------------------------------------------------------------------------------------
// Timed operations, in real milliseconds: they run on while the game is paused.

GameObject* UiManager::ToastObject(ToastType type) const {
    switch (type) {
        case ToastType::slowDownVehicle:
            return _slowDownToast.get();
        case ToastType::_sitonVehicleFirst:
            return _sitonVehicleFirst.get();
        case ToastType::dropItemFirst:
            return _dropItemFirst.get();
        case ToastType::donthaveiteminhand:
            return _donthaveItemInHand.get();
    }
    // Reached for a value outside the enumeration. ShowToastAsync treats this null like a toast
    // the scene left unset and ends without showing anything.
    return nullptr;
}

void UiManager::ShowToast(ToastType type) {
    const int value = static_cast<int>(type);
    // An enum can hold a number that names no enumerator, for example after a cast. A new toast
    // type needs this range widened as well as a case in ToastObject.
    if (value < 0 || value > 3) {
        platform::Log::Error("UiManager: ShowToast with unknown toast type " + std::to_string(value) +
                             "; nothing shown");
        return;
    }
    StartAsync(ShowToastAsync(type));
}

platform::Routine UiManager::ShowToastAsync(ToastType type) {
    // Held as a handle: the toast may be destroyed during the wait.
    Ref<GameObject> toast = ToastObject(type);
    if (!toast) co_return;
    toast->SetActive(true);
    // Each toast waits in its own routine, so toasts of different types can be on screen together,
    // each for one second.
    co_await platform::Delay{1000};
    SetActive(toast, false);
}

void UiManager::NextTutorial() {
    if (TutorialManager::instance) TutorialManager::instance->NextTutorial();
}

// Translates the HUD's hint names into TutorialManager members. Callers need only HudHint, and a
// new hint needs a case here or the call does nothing.
void UiManager::SetHint(HudHint hint, bool on) {
    switch (hint) {
        case HudHint::EnterVehicleHand:
            TutorialManager::SetHint(&TutorialManager::EnterehicleHand, on);
            break;
        case HudHint::TakeItemFromBag:
            TutorialManager::SetHint(&TutorialManager::TakeitemFromBagAndDeliver, on);
            break;
    }
}

void UiManager::HideAllTutorialPanels() {
    if (TutorialManager::instance) TutorialManager::instance->hideAllPanels();
}

void UiManager::CarEnterExitFading() {
    StartAsync(CarEnterExitFadingAsync());
}

platform::Routine UiManager::CarEnterExitFadingAsync() {
    SetActive(whiteEnterExitFading, true);
    // The fade object stays active for 1.3 seconds, and callers of CarEnterExitFading do not wait
    // for it.
    co_await platform::Delay{1300};
    SetActive(whiteEnterExitFading, false);
}

void UiManager::AddEnergyOrFuel() {
    StartAsync(AddEnergyOrFuelAsync());
}

platform::Routine UiManager::AddEnergyOrFuelAsync() {
    SetActive(energyParticles, true);
    // Activating an object does not enable an animator that was switched off, so that is done
    // separately.
    SetAnimatorEnabled(energyParticles, true);
    co_await platform::Delay{1000};
    SetActive(energyParticles, false);
}

}  // namespace courier
