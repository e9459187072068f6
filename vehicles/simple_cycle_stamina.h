#pragma once

#include "platform/event.h"
#include "platform/object.h"

namespace courier {

/// The bicycle rider's stamina. The vehicle work completes it (drain while moving, low, empty and
/// refilled events, saving under "CycleStamina_").
class SimpleCycleStamina : public platform::Behaviour {
public:
    static inline platform::Ref<SimpleCycleStamina> Instance;

    float maxStamina = 100.0f;
    float currentStamina = 100.0f;
    bool infiniteStamina = false;
    /// (current, max) after a change.
    platform::Event<float, float> OnStaminaChanged;

    void Awake() override;

    /// Adds up to the maximum and returns the amount added; zero or less adds nothing and returns 0.
    float AddStamina(float amount);
};

}  // namespace courier
