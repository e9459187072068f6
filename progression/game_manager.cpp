#include "progression/game_manager.h"

#include "core/hud.h"
#include "platform/minimap.h"
#include "progression/day_cycle_system.h"
#include "core/prefs_manager.h"

namespace courier {

void GameManager::Awake() {
    instance = this;
    GameHub::instance = this;
}

void GameManager::Start() {
    if (PrefsManager::FirstLevelComplete() == 1 && _PlayerLine) _PlayerLine->SetActive(true);
}

void GameManager::ActiveHomePoint() {
    ++activeHomePointCalls;
    if (Hud::instance && Hud::instance->DayCycleSystem)
        Hud::instance->DayCycleSystem->StartNewDayButtonClicked();
    ResetTarget();
}

void GameManager::ResetTarget() {
    if (routes && _Player) routes->SetDestination(&_Player->transform());
}

}  // namespace courier
