#include "progression/day_cycle_system.h"

#include "core/prefs_manager.h"

namespace courier {

void DayCycleSystem::StartNewDayButtonClicked() {
    currentTime = 0.0f;
    rotationSpeed = 0.0f;
    PrefsManager::IsDayEnd(0);
    isNewdayStarted = true;
    ++newDayCalls;
}

}  // namespace courier
