#include "core/haptics.h"

#include "core/prefs_manager.h"

namespace courier {

void Haptics::PlayVibration(HapticTypes type) {
    // Exactly 1: the haptics slider set anywhere below the top means "off".
    if (PrefsManager::GetVibration() != 1.0f) return;
    vibrations.push_back(type);
}

}  // namespace courier
