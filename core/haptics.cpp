#include "core/haptics.h"

#include "core/prefs_manager.h"

namespace courier {

void Haptics::PlayVibration(HapticTypes type) {
    // The haptics setting is a slider, as the effects volume is: anything above zero means "on".
    if (!(PrefsManager::GetVibration() > 0.0f)) return;
    vibrations.push_back(type);
}

}  // namespace courier
