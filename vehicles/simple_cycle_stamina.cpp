#include "vehicles/simple_cycle_stamina.h"

#include <algorithm>

namespace courier {

void SimpleCycleStamina::Awake() {
    Instance = this;
}

float SimpleCycleStamina::AddStamina(float amount) {
    if (!(amount > 0.0f)) return 0.0f;  // also refuses NaN
    float old = currentStamina;
    currentStamina = std::min(maxStamina, currentStamina + amount);
    float added = currentStamina - old;
    if (added > 0.0f) OnStaminaChanged.Invoke(currentStamina, maxStamina);
    return added;
}

}  // namespace courier
