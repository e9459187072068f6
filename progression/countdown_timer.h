#pragma once

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace courier {

/// The phone's clock. While no order is accepted it offers the current order again and again (15 s
/// on, 5 s off); after the accept it counts the delivery time down on the phone and, at 15 s left,
/// offers extra time once per latch. One loop runs at a time: starting either stops the other.
class CountdownTimer : public platform::Behaviour {
public:
    // ---- scene references ----
    platform::Ref<platform::Text> timerText;
    platform::Ref<platform::Text> timerText2;      // also the delivery countdown
    platform::Ref<platform::GameObject> timerBar;  // scaled on its x axis

    // ---- settings ----
    float countdownDuration = 15.0f;
    float delayBetweenRounds = 5.0f;
    bool showLogs = false;  // not used

    // ---- state ----
    platform::Coroutine currentCoroutine;
    /// Seconds left on the phone's delivery countdown; the HUD adds 60 for the rewarded extra time.
    float timeLeftOrder = 0.0f;
    /// The extra-time offer has been shown; the HUD clears it when it grants the extra time.
    bool canShowTimePanel = false;

    void Start() override;

    /// Stops the running loop, starts the offer loop and shows the bar.
    void StartTimer();
    /// Stops the running loop (and a pending re-offer), hides the bar, "waiting for the order".
    void StopAndHideTimer();
    /// `StartTimer` 5 s (scaled) later, by name "StartTimer".
    void StartTimerAgainAfterDecline();
    /// Accept: stops the running loop (and a pending re-offer), outline off, starts the delivery countdown.
    void OrderStarted();
    /// Stops the running loop, hides the bar, "00:00"; nothing calls it.
    void StopAllTimers();
    /// Shows the extra-time offer unless it was already shown under this latch.
    void ShowTimePanel();

    static constexpr float kExtraTimeOfferAt = 15.0f;

private:
    platform::Routine OfferLoop();
    platform::Routine DeliveryCountdownLoop();
    void StopCurrentLoop();
    void UpdateTimerDisplay(float t);
    void UpdateDeliveryDisplay(float t);
};

}  // namespace courier
