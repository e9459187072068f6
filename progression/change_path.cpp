/*
 * Hands the current level's drop point to the task controller when the player's vehicle enters;
 * other colliders leave the trigger armed.
 */
#include "progression/change_path.h"

#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/task_controller.h"

namespace courier {

void ChangePath::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag(GlobalConstant::myVehicle)) return;
    const LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    Level* level = levels ? levels->currentLevel.get() : nullptr;
    if (level && level->dropPoint && TaskController::instance)
        TaskController::instance->SetCurrentTarget(level->dropPoint.get());
    // Reached even when no level, drop point or task controller was found, so that pass uses the
    // trigger up too.
    gameObject()->SetActive(false);
}

}  // namespace courier
