#include "world/draw_map_path.h"

#include "platform/minimap.h"
#include "progression/game_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

void DrawMapPath::Awake() {
    _instance = this;
}

void DrawMapPath::ResetTarget() {
    Target = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    if (GameManager::instance && GameManager::instance->routes) {
        platform::GameObject* target = Target.get();
        GameManager::instance->routes->SetDestination(target ? &target->transform() : nullptr);
    }
}

}  // namespace courier
