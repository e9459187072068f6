#pragma once

#include "platform/event.h"
#include "platform/object.h"
#include "vehicles/capped_meter.h"

namespace courier {

/// The bicycle rider's stamina. The vehicle work completes it (drain while moving, low, empty and
/// refilled events, saving under "CycleStamina_").
class SimpleCycleStamina : public platform::Behaviour {
public:
    static inline platform::Ref<SimpleCycleStamina> Instance;

    CappedMeter stamina{100.0f};
    float& maxStamina = stamina.max;
    float& currentStamina = stamina.current;
    bool& infiniteStamina = stamina.infinite;
    /// (current, max) after a change.
    platform::Event<float, float>& OnStaminaChanged = stamina.changed;

    void Awake() override;

    /// Adds up to the maximum and returns the amount added; zero or less adds nothing and returns 0.
    float AddStamina(float amount) { return stamina.Add(amount); }
};

}  // namespace courier
