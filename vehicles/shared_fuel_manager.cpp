#include "vehicles/shared_fuel_manager.h"

namespace courier {

void SharedFuelManager::Awake() {
    Instance = this;
}

}  // namespace courier
