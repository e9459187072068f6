#include "world/draw_map_path.h"

#include "core/game_hub.h"
#include "platform/minimap.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

void DrawMapPath::Awake() {
    _instance = this;
}

void DrawMapPath::ResetTarget() {
    Target = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    if (GameHub::instance && GameHub::instance->routes) {
        platform::GameObject* target = Target.get();
        GameHub::instance->routes->SetDestination(target ? &target->transform() : nullptr);
    }
}

}  // namespace courier
