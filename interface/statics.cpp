/*
 * Empties the static pointers and the ad callback of the interface, after the progression and
 * world statics, so nothing set earlier carries over.
 */
#include "interface/statics.h"

#include "interface/setting_controller.h"
#include "interface/sound_manager.h"
#include "interface/splash.h"
#include "interface/ui_manager.h"
#include "progression/statics.h"
#include "world/statics.h"

namespace courier {

void ResetInterfaceStatics() {
    ResetProgressionStatics();
    ResetWorldStatics();
    SoundManager::instance = nullptr;
    UiManager::instance = nullptr;
    SettingController::instance = nullptr;
    Splash_Loading::appOpenAdRequest = nullptr;
}

}  // namespace courier
