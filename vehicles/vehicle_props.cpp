#include "vehicles/vehicle_props.h"

#include "progression/game_manager.h"

namespace courier {

void VehicleProps::HeadLightStatus(bool /*status*/) {
    if (!headLight) return;
    headLight->SetActive(GameManager::instance && GameManager::instance->headlightStatus);
}

}  // namespace courier
