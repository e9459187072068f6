#include "core/haptics.h"

#include "core/prefs_manager.h"
#include "platform/sdk/sdk_registry.h"

namespace courier {

void Haptics::PlayVibration(HapticTypes type) {
    // The haptics setting is a slider, as the effects volume is: anything above zero means "on".
    if (!(PrefsManager::GetVibration() > 0.0f)) return;
    platform::sdk::SdkRegistry::haptics().Play(type);
}

}  // namespace courier
