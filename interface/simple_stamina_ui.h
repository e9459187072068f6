#pragma once

#include "interface/meter_pulse.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace courier {

class SimpleCycleStamina;

/// The HUD's stamina bar for the bicycle: a vertical fill that glides to the rider's stamina and turns
/// from green through yellow to red, the level as text, the bicycle's speed, the fill pulsing while the
/// stamina is low, and low and exhausted warnings that hide 3 s after each show. It finds the stamina
/// when it first starts, and follows the bicycle being ridden: each bicycle of the roster has a stamina of
/// its own, and the one switched on last is the current one.
class SimpleStaminaUI : public platform::Behaviour {
public:
    platform::Ref<platform::Image> staminaFillImage;  // also the object that pulses
    platform::Ref<platform::Text> staminaText;
    platform::Ref<platform::Text> speedText;
    platform::Ref<platform::GameObject> lowStaminaWarning, exhaustedWarning;

    platform::Color fullStaminaColor{0, 1, 0, 1};
    platform::Color lowStaminaColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    platform::Color exhaustedColor{1, 0, 0, 1};
    bool smoothFillAnimation = true;
    float fillAnimationSpeed = 3;  // fill fraction per second
    bool pulseOnLowStamina = true;
    bool showPercentage = true;
    bool showSpeed = true;

    platform::Ref<SimpleCycleStamina> staminaSystem;
    float targetFillAmount = 0, currentFillAmount = 0;
    platform::Coroutine pulseCoroutine;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    /// The stamina's change listener: fill target, colour, text and the pulse.
    void UpdateStaminaDisplay(float currentStamina, float maxStamina);
    void ShowLowStaminaWarning();
    void ShowExhaustedWarning();

    /// The fill colour for level fraction `p`.
    platform::Color StaminaColor(float p) const;

private:
    void ShowWarning(platform::GameObject* warning);
    platform::Routine HideWarningAfterDelay(platform::Ref<platform::GameObject> warning);
    void StartPulse();
    void StopPulse();
    platform::Routine PulseStaminaBar();
    bool PulseWanted() const;
    void Subscribe(SimpleCycleStamina* stamina);
    void Unsubscribe();

    bool subscribed_ = false;
    MeterPulse pulse_;
};

}  // namespace courier
