#include "vehicles/vehicle_props.h"

#include "core/game_hub.h"

namespace courier {

void VehicleProps::HeadLightStatus(bool /*status*/) {
    if (!headLight) return;
    headLight->SetActive(GameHub::instance && GameHub::instance->headlightStatus);
}

}  // namespace courier
