#include "vehicles/shared_fuel_manager.h"

#include <algorithm>

namespace courier {

void SharedFuelManager::Awake() {
    Instance = this;
}

float SharedFuelManager::AddFuel(float amount) {
    if (!(amount > 0.0f)) return 0.0f;  // also refuses NaN
    float old = currentFuel;
    currentFuel = std::min(maxFuel, currentFuel + amount);
    float added = currentFuel - old;
    if (added > 0.0f) OnFuelChanged.Invoke(currentFuel, maxFuel);
    return added;
}

}  // namespace courier
