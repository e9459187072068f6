#include "vehicles/mobile_phone_pick_up.h"

#include "core/toast_type.h"
#include "core/hud.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "vehicles/vehicle_camera_controller.h"

namespace courier {

void MobilePhonePickUp::TogglePhone() {
    if (!GlobalConstant::isPlayerOnVehicle) {
        if (Hud::instance) Hud::instance->ShowToast(ToastType::_sitonVehicleFirst);
        return;
    }
    if (VehicleCameraController::instance) VehicleCameraController::instance->ChangeCamToFixedView();
    if (PrefsManager::GetTutorialStatus() == 0 && !isTut) {
        // The first raise of the first run is what starts the order offers.
        isTut = true;
        if (Hud::instance) Hud::instance->FirstPhoneRaise();
    }
    isPickUpPhone = !isPickUpPhone;
    ++toggleCount;
}

}  // namespace courier
