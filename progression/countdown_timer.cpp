/*
 * Runs the phone's clock as one of two frame-by-frame coroutines: one offers the current order in
 * rounds, the other counts down an accepted delivery. Both live in currentCoroutine and each start
 * first goes through StopCurrentLoop, so they never compete for the labels.
 * GlobalConstant::orderAccpted decides which may continue: the offer loop runs while it is false,
 * the delivery loop while it is true. Delayed offers are scheduled under the name "StartTimer",
 * which StopAndHideTimer and OrderStarted use to cancel them.
 */
#include "progression/countdown_timer.h"

#include <cmath>
#include <string>

#include "core/haptics.h"
#include "core/sound_board.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/tween.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/order_manager.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/remote_config.h"

namespace courier {

namespace {

constexpr float kBarTweenSeconds = 0.5f;

using platform::SetActive;

void ShowOrderText(const std::string& text) {
    if (Hud::instance) Hud::instance->UpdateOrderText(text);
}

void SetPhoneOutline(bool on) {
    if (GameManager::instance && GameManager::instance->_mobileOutline)
        GameManager::instance->_mobileOutline->SetEnabled(on);
}

void ShowAcceptOrderHand(bool on) {
    if (TutorialManager::instance) SetActive(TutorialManager::instance->AcceptOrderHand, on);
}

// Both parts are rounded down, so 75.9 gives 1 and 15 and reads "01:15", while a positive time
// below one second already reads "00:00".
std::string ClockText(float t) {
    int minutes = static_cast<int>(std::floor(t / 60.0f));
    int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
    return platform::Format("{0:00}:{1:00}", minutes, seconds);
}

}  // namespace

void CountdownTimer::Start() {
    // A returning player gets the first offer shortly after the scene starts; on the first run the first
    // phone raise starts it.
    if (PrefsManager::GetTutorialStatus() == 1) Invoke("StartTimer", 2.0f, [this] { StartTimer(); });
    canShowTimePanel = false;
}

void CountdownTimer::StopCurrentLoop() {
    if (currentCoroutine.running()) StopCoroutine(currentCoroutine);
    currentCoroutine = {};
}

void CountdownTimer::StartTimer() {
    StopCurrentLoop();
    currentCoroutine = StartCoroutine(OfferLoop());
    SetActive(timerBar, true);
}

void CountdownTimer::StopAndHideTimer() {
    StopCurrentLoop();
    // An accept right after a decline must not be undone by the decline's pending re-offer.
    CancelInvoke("StartTimer");
    SetActive(timerBar, false);
    ShowOrderText("waiting for the order");
}

// The name has to stay the same as in the CancelInvoke calls, otherwise an accept could not
// withdraw this pending offer and it would later replace the delivery countdown.
void CountdownTimer::StartTimerAgainAfterDecline() {
    Invoke("StartTimer", 5.0f, [this] { StartTimer(); });
}

// orderAccpted must already be true when the new loop first tests it, or the countdown ends at
// once. Stopping the offer loop can cut it off before its own closing steps, so the outline is
// switched off here as well.
void CountdownTimer::OrderStarted() {
    StopCurrentLoop();
    CancelInvoke("StartTimer");
    SetPhoneOutline(false);
    currentCoroutine = StartCoroutine(DeliveryCountdownLoop());
}

void CountdownTimer::StopAllTimers() {
    StopCurrentLoop();
    SetActive(timerBar, false);
    if (timerText2) timerText2->text = "00:00";
}

void CountdownTimer::ShowTimePanel() {
    // True means the offer was already made, whatever the name suggests. UpdateDeliveryDisplay
    // calls this on every frame of the last 15 seconds, and this test reduces those calls to one.
    if (canShowTimePanel) return;
    canShowTimePanel = true;
    if (Hud::instance) Hud::instance->ShowTimePanel();
}

platform::Routine CountdownTimer::OfferLoop() {
    while (!GlobalConstant::orderAccpted) {
        const bool firstRun = PrefsManager::GetTutorialStatus() == 0;
        float t = countdownDuration;
        if (timerBar) platform::tweens::ScaleX(timerBar->transform(), 1.0f, kBarTweenSeconds);
        ShowOrderText("Accept the order");
        if (Hud* ui = Hud::instance.get()) {
            SetActive(ui->_OrderDetailCanvas, true);
            SetActive(ui->_EmptyDetailCanvas, false);
            SetActive(ui->_DeliveringCanvas, false);
        }
        // A delivery countdown may have left this label yellow or red, so each round resets it.
        if (timerText2) timerText2->color = OrderManager::WhiteColor;
        if (firstRun && GlobalConstant::isFrontCameraView) ShowAcceptOrderHand(true);
        Haptics::PlayVibration(HapticTypes::LightImpact);
        if (SoundBoard::instance) SoundBoard::instance->PlayOrderSound();
        if (Hud::instance) Hud::instance->PlayMobileAnim();
        SetPhoneOutline(true);

        // An accept ends the round early, within a frame, even if no one stops the coroutine from
        // outside.
        while (t > 0.0f && !GlobalConstant::orderAccpted) {
            UpdateTimerDisplay(t);
            t -= platform::Time::deltaTime();
            co_await platform::NextFrame{};
        }

        // The last pass may have shown any remaining time, for example "00:07" after an early
        // accept, so zero is written explicitly.
        UpdateTimerDisplay(0.0f);
        if (timerBar) platform::tweens::ScaleX(timerBar->transform(), 0.0f, kBarTweenSeconds);
        if (Hud::instance) Hud::instance->StopMobileAnim();
        if (PrefsManager::GetTutorialStatus() == 0) ShowAcceptOrderHand(false);
        ShowOrderText("waiting for the order");
        if (Hud* ui = Hud::instance.get()) {
            SetActive(ui->_OrderDetailCanvas, false);
            SetActive(ui->_EmptyDetailCanvas, true);
        }
        SetPhoneOutline(false);
        // A pause set to zero in scene data still yields a frame, so the loop never spins within one.
        if (delayBetweenRounds > 0.0f)
            co_await platform::WaitForSeconds{delayBetweenRounds};
        else
            co_await platform::NextFrame{};
    }
}

platform::Routine CountdownTimer::DeliveryCountdownLoop() {
    while (GlobalConstant::orderAccpted) {
        OrderManager* orders = OrderManager::instance.get();
        // Without an order the time is 0, the inner loop is skipped and the outer loop looks again
        // after the pause.
        float t = orders && orders->currentOrderData ? orders->currentOrderData->orderDuration : 0.0f;
        while (t > 0.0f && GlobalConstant::orderAccpted) {
            // The remaining time is published before the yield so that the HUD can change it in
            // between: with 12 stored and 60 added, the next frame continues from 72 less the
            // frame time.
            timeLeftOrder = t;
            UpdateDeliveryDisplay(t);
            co_await platform::NextFrame{};
            // Read back the stored value, so the HUD's extra minute counts at once.
            t = timeLeftOrder - platform::Time::deltaTime();
        }
        // A pause set to zero in scene data still yields a frame, so the loop never spins within one.
        if (delayBetweenRounds > 0.0f)
            co_await platform::WaitForSeconds{delayBetweenRounds};
        else
            co_await platform::NextFrame{};
    }
}

void CountdownTimer::UpdateTimerDisplay(float t) {
    if (!timerText) return;
    std::string text = ClockText(t);
    timerText->text = text;
    if (timerText2) timerText2->text = text;
}

void CountdownTimer::UpdateDeliveryDisplay(float t) {
    // This stands before the label test so that the extra-time offer does not depend on timerText2
    // being set.
    if (t <= kExtraTimeOfferAt && OrderManager::instance && OrderManager::instance->isOrderActive &&
        GARemoteconfig::showTimerPanel == 1)
        ShowTimePanel();
    if (!timerText2) return;
    // The limits are inclusive and tested from the lowest up: 10 is red, 30 is yellow and 30.5 is
    // still white, although it also reads "00:30".
    timerText2->color = t <= 10.0f   ? OrderManager::RedColor
                        : t <= 30.0f ? OrderManager::YellowColor
                                     : OrderManager::WhiteColor;
    timerText2->text = ClockText(t);
}

}  // namespace courier
