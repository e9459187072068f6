#include "interface/setting_controller.h"

namespace courier {

void SettingController::Awake() {
    instance = this;
}

}  // namespace courier
