#include "vehicles/vehicle_manager.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_camera_controller.h"

namespace courier {

void VehicleManager::Awake() {
    instance = this;
}

void VehicleManager::Start() {
    int saved = platform::PlayerPrefs::GetInt(kSelectedVehicleKey, 0);
    if (saved < 0 || saved >= GetVehicleCount()) {
        if (saved != 0)
            platform::Log::Error("VehicleManager: saved \"SelectedVehicle\" " + std::to_string(saved) +
                                 " is outside the roster; using vehicle 0");
        saved = 0;
    }
    _currentVehicle = saved;
    SelectVehicle(_currentVehicle);
}

platform::GameObject* VehicleManager::GetVehicleByIndex(int index) const {
    if (index < 0 || index >= GetVehicleCount()) return nullptr;
    return vehicle[static_cast<std::size_t>(index)]._vehicleObj.get();
}

void VehicleManager::SelectVehicle(int vehicleIndex) {
    if (vehicleIndex < 0 || vehicleIndex >= GetVehicleCount()) return;
    if (vehicleIndex == _currentVehicle && currentVehicle && currentVehicle->activeInHierarchy()) return;

    for (auto& entry : vehicle)
        if (entry._vehicleObj) entry._vehicleObj->SetActive(false);

    const Vehicle& entry = vehicle[static_cast<std::size_t>(vehicleIndex)];
    selectedVehicle = entry._vehicleObj;
    if (!selectedVehicle) return;

    selectedVehicle->SetActive(true);
    currentVehicle = selectedVehicle;
    _currentVehicle = vehicleIndex;
    if (VehicleCameraController::instance) VehicleCameraController::instance->SetTarger();

    platform::PlayerPrefs::SetInt(kSelectedVehicleKey, vehicleIndex);
    platform::PlayerPrefs::Save();

    _mobilePhonePickUp = currentVehicle->GetComponent<MobilePhonePickUp>();

    if (!skinManager) return;
    switch (entry.vehicleType) {
        case VehicleType::Cycle:
            skinManager->SelectCycleCharacter();
            isCycle = true;
            isCar = false;
            break;
        case VehicleType::Motorcycle:
            skinManager->SelectBikeCharacter();
            isCycle = false;
            isCar = false;
            break;
        case VehicleType::Car:
            skinManager->SelectCycleCharacter();
            isCycle = false;
            isCar = true;
            break;
    }
}

}  // namespace courier
