/*
 * Keeps one shared navigation target and passes each change on to the displays that guide the
 * player.
 */
#include "progression/task_controller.h"

#include "platform/minimap.h"
#include "progression/game_manager.h"
#include "world/draw_map_path.h"

namespace courier {

void TaskController::Awake() {
    instance = this;
}

void TaskController::SetCurrentTarget(platform::GameObject* target) {
    currentTarget = target;
    if (DrawMapPath::_instance) DrawMapPath::_instance->Target = target;
    // The stored target and the guide line are already updated, so a scene without a GameManager
    // still gets both.
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    if (hub->routes) hub->routes->SetDestination(target ? &target->transform() : nullptr);
    if (hub->minimapItem)
        hub->minimapItem->Highlight(target ? target->GetComponent<platform::MinimapItem>() : nullptr);
}

}  // namespace courier
