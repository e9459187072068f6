#include "vehicles/simple_cycle_stamina.h"

namespace courier {

void SimpleCycleStamina::Awake() {
    Instance = this;
}

}  // namespace courier
