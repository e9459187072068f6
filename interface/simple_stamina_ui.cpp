/*
 * Draws the stamina bar from the events of one SimpleCycleStamina, and moves over when another one
 * becomes the current instance. Subscribe ties the bar to a system and pushes its present level
 * through UpdateStaminaDisplay, which sets the fill target, colour, text and pulse. Update then
 * glides the visible fill to that target and refreshes the speed label. The pulse and the warnings
 * run as coroutines, so hiding the bar has to restore the pulsed scale separately.
 */
#include "interface/simple_stamina_ui.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/format.h"
#include "vehicles/simple_cycle_stamina.h"

namespace courier {

using platform::Color;
using platform::GameObject;

namespace {
constexpr float kLowFraction = 0.25f;
constexpr float kPulseRadiansPerSecond = 4;
// The scale swings between 0.9 and 1.1 times its resting size.
constexpr float kPulseIntensity = 0.1f;
constexpr float kWarningSeconds = 3;
}  // namespace

void SimpleStaminaUI::Start() {
    SimpleCycleStamina* stamina = SimpleCycleStamina::Instance.get();
    // Falls back to a scene search when no instance is registered yet; finding none leaves the bar
    // unsubscribed until Update sees one.
    if (!stamina) stamina = engine().FindObjectOfType<SimpleCycleStamina>();
    Subscribe(stamina);
    if (staminaFillImage) staminaFillImage->SetFilled(platform::Image::FillMethod::Vertical);
    platform::SetActive(lowStaminaWarning, false);
    platform::SetActive(exhaustedWarning, false);
}

void SimpleStaminaUI::Subscribe(SimpleCycleStamina* stamina) {
    // Dropping the old listeners first keeps a repeated call from registering this bar twice, and
    // stops the previous system from driving it.
    Unsubscribe();
    staminaSystem = stamina;
    if (!stamina) return;
    stamina->OnStaminaChanged.Add(this, [this](float current, float max) { UpdateStaminaDisplay(current, max); });
    stamina->OnStaminaLow.Add(this, [this] { ShowLowStaminaWarning(); });
    stamina->OnStaminaEmpty.Add(this, [this] { ShowExhaustedWarning(); });
    subscribed_ = true;
    // The events report only later changes, so the present level is drawn at once.
    UpdateStaminaDisplay(stamina->currentStamina, stamina->maxStamina);
}

void SimpleStaminaUI::Unsubscribe() {
    if (SimpleCycleStamina* stamina = staminaSystem.get(); stamina && subscribed_) {
        stamina->OnStaminaChanged.Remove(this);
        stamina->OnStaminaLow.Remove(this);
        stamina->OnStaminaEmpty.Remove(this);
    }
    // Cleared even when the old system is gone, so the flag never outlives its subscription.
    subscribed_ = false;
}

void SimpleStaminaUI::OnEnable() {
    // Routines stop while the bar is hidden (the roster hides it off the bicycle); still low, it pulses.
    if (pulseOnLowStamina && PulseWanted()) StartPulse();
}

void SimpleStaminaUI::OnDisable() {
    // The pulse routine does not reach its own End when the bar is hidden mid-swing, so the scale
    // is put back here. Clearing the handle lets OnEnable start a new pulse.
    pulse_.End(staminaFillImage ? &staminaFillImage->transform() : nullptr);
    pulseCoroutine = {};
}

void SimpleStaminaUI::Update() {
    // Another bicycle taken from the roster claims the current stamina: the bar moves over to it, or it
    // would go on showing the one put away while the ridden one runs down.
    if (SimpleCycleStamina* current = SimpleCycleStamina::Instance.get(); current && current != staminaSystem.get()) {
        Subscribe(current);
    }
    if (smoothFillAnimation && staminaFillImage) {
        // Moves by at most speed times frame time and never overshoots: at a speed of 2, a 0.02 s
        // frame changes the fill by up to 0.04.
        currentFillAmount = platform::mathf::MoveTowards(currentFillAmount, targetFillAmount,
                                                         fillAnimationSpeed * platform::Time::deltaTime());
        staminaFillImage->fillAmount = currentFillAmount;
    }
    if (SimpleCycleStamina* stamina = staminaSystem.get(); showSpeed && speedText && stamina) {
        const float speed = stamina->CurrentSpeed();
        speedText->text = platform::Format("Speed: {0:F1} m/s", speed);
        speedText->color = speed >= stamina->minSpeedToConsume ? Color::White() : Color(0.5f, 0.5f, 0.5f, 1);
    }
}

void SimpleStaminaUI::OnDestroy() { Unsubscribe(); }

Color SimpleStaminaUI::StaminaColor(float p) const {
    if (p <= 0) return exhaustedColor;
    if (p <= kLowFraction) return lowStaminaColor;
    // The blend starts from the low colour at a quarter, so there is no jump there. The 0.75 is
    // the rest of the range and must change with kLowFraction: a level of 0.625 gives 0.375 / 0.75
    // = 0.5, halfway to full.
    return Color::Lerp(lowStaminaColor, fullStaminaColor, platform::mathf::Clamp01((p - kLowFraction) / 0.75f));
}

void SimpleStaminaUI::UpdateStaminaDisplay(float currentStamina, float maxStamina) {
    // Guards the division below; written as a negation, it also rejects NaN.
    if (!(maxStamina > 0)) return;
    const float p = currentStamina / maxStamina;
    targetFillAmount = p;
    if (!smoothFillAnimation) {
        currentFillAmount = p;
        if (staminaFillImage) staminaFillImage->fillAmount = p;
    }
    if (staminaFillImage) staminaFillImage->color = StaminaColor(p);
    if (staminaText)
        staminaText->text = showPercentage ? platform::Format("{0:P0}", p)
                                           : platform::Format("{0:F0}/{1:F0}", currentStamina, maxStamina);
    // Zero is left out on purpose: an empty bar shows the exhausted colour and stands still.
    if (p > 0 && p <= kLowFraction) {
        if (pulseOnLowStamina) StartPulse();
    } else {
        StopPulse();
    }
}

void SimpleStaminaUI::ShowLowStaminaWarning() {
    ShowWarning(lowStaminaWarning.get());
}

void SimpleStaminaUI::ShowExhaustedWarning() {
    ShowWarning(exhaustedWarning.get());
    StopPulse();
}

void SimpleStaminaUI::ShowWarning(GameObject* warning) {
    if (!warning) return;
    // A hidden bar shows no warnings: nothing could hide them again while it stays hidden.
    if (!isActiveAndEnabled()) return;
    warning->SetActive(true);
    StartCoroutine(HideWarningAfterDelay(warning));
}

// The reference is taken by value so that it lives in the coroutine across the wait.
platform::Routine SimpleStaminaUI::HideWarningAfterDelay(platform::Ref<GameObject> warning) {
    co_await platform::WaitForSeconds{kWarningSeconds};
    platform::SetActive(warning, false);
}

// The condition for resuming a pulse in OnEnable and for keeping one going; no system or an empty
// one means no pulse.
bool SimpleStaminaUI::PulseWanted() const {
    const SimpleCycleStamina* stamina = staminaSystem.get();
    return stamina && stamina->currentStamina > 0 && stamina->IsLow();
}

void SimpleStaminaUI::StartPulse() {
    // A running pulse keeps running: the level is reported every frame while the bicycle drains.
    if (pulseCoroutine.running() || !isActiveAndEnabled()) return;
    pulseCoroutine = StartCoroutine(PulseStaminaBar());
}

void SimpleStaminaUI::StopPulse() {
    // Stopping the routine skips its closing lines, so the handle and the scale are reset here.
    // End does nothing if no pulse was active.
    if (pulseCoroutine.running()) StopCoroutine(pulseCoroutine);
    pulseCoroutine = {};
    // Back to the fill's own scale, which need not be one.
    pulse_.End(staminaFillImage ? &staminaFillImage->transform() : nullptr);
}

platform::Routine SimpleStaminaUI::PulseStaminaBar() {
    if (!staminaFillImage) co_return;
    // The resting scale is taken once, before the first swing. Each frame is computed from it, so
    // the swings do not add up: a resting scale of 2 stays between 1.8 and 2.2.
    pulse_.Begin(staminaFillImage->transform());
    while (PulseWanted() && staminaFillImage) {
        pulse_.Swing(staminaFillImage->transform(), kPulseIntensity, kPulseRadiansPerSecond);
        co_await platform::NextFrame{};
    }
    // Reached when the level recovers or runs out while the bar is shown; the image is checked
    // again because it may have gone during a wait.
    pulse_.End(staminaFillImage ? &staminaFillImage->transform() : nullptr);
    pulseCoroutine = {};
}

}  // namespace courier
