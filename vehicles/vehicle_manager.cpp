/*
 * Switches the roster to one active vehicle and hands the old one's position and heading on to the
 * new one. Start restores the saved index and goes through SelectVehicle, which gets the rider
 * off, switches everything off, places and activates the choice, then updates camera, saved
 * choice, input, look and HUD. The stored pose links one selection to the next, and _isInitialized
 * tells whether it holds a usable value. Parking comes later, through a delayed call that a newer
 * selection replaces.
 */
#include "vehicles/vehicle_manager.h"

#include <string>

#include "core/global_constant.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ride_controllers.h"
#include "vehicles/bike_components.h"
#include "vehicles/camera_manager.h"
#include "vehicles/drive_vehicle.h"
#include "vehicles/input_manager.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_view_config.h"

namespace courier {

using platform::GameObject;
using platform::Vec3;

void VehicleManager::Awake() {
    instance = this;
}

void VehicleManager::Start() {
    int saved = platform::PlayerPrefs::GetInt(kSelectedVehicleKey, 0);
    if (saved < 0 || saved >= GetVehicleCount()) {
        // With four entries, a saved 6 or -1 is logged and becomes 0. A saved 0 fails the range
        // check only when the roster is empty, which is no bad save, and SelectVehicle then
        // returns at its own check.
        if (saved != 0)
            platform::Log::Error("VehicleManager: saved \"SelectedVehicle\" " + std::to_string(saved) +
                                 " is outside the roster; using vehicle 0");
        saved = 0;
    }
    _currentVehicle = saved;
    // Takes the pose the scene gave the vehicle, unless SetVehiclePosition ran before Start; then
    // the pose set there is kept.
    if (GameObject* v = GetVehicleByIndex(_currentVehicle); v && !_isInitialized) {
        StorePose(*v);
        _isInitialized = true;
    }
    SelectVehicle(_currentVehicle);
}

GameObject* VehicleManager::GetVehicleByIndex(int index) const {
    if (index < 0 || index >= GetVehicleCount()) return nullptr;
    return vehicle[static_cast<std::size_t>(index)]._vehicleObj.get();
}

void VehicleManager::StorePose(const GameObject& v) {
    _previousPosition = v.transform().position();
    // Vehicles stand upright on the ground: their heading is the pose worth carrying over.
    _previousRotation = v.transform().eulerYaw();
}

Vec3 VehicleManager::GetCurrentVehiclePosition() const {
    // Without a current vehicle the last stored pose answers instead.
    return currentVehicle ? currentVehicle->transform().position() : _previousPosition;
}

Vec3 VehicleManager::GetCurrentVehicleRotation() const {
    return currentVehicle ? currentVehicle->transform().eulerYaw() : _previousRotation;
}

void VehicleManager::UpdateStoredPosition() {
    if (currentVehicle) StorePose(*currentVehicle);
}

void VehicleManager::SetVehiclePosition(Vec3 position, Vec3 rotation) {
    _previousPosition = position;
    _previousRotation = rotation;
    // Makes the next selection use this pose even if no vehicle has been selected yet.
    _isInitialized = true;
    if (!currentVehicle) return;
    currentVehicle->transform().SetPosition(position);
    currentVehicle->transform().SetRotation(platform::Quat::Euler(rotation.x, rotation.y, rotation.z));
}

void VehicleManager::SelectVehicle(int vehicleIndex) {
    if (vehicleIndex < 0 || vehicleIndex >= GetVehicleCount()) return;
    // A current vehicle that has been switched off passes this test, so selecting it again brings
    // it back.
    if (vehicleIndex == _currentVehicle && currentVehicle && currentVehicle->activeInHierarchy()) return;

    // Read before the rider leaves and the vehicles go off. Reselecting the same index stores
    // nothing, so that vehicle returns to the last stored pose.
    if (_isInitialized && currentVehicle && vehicleIndex != _currentVehicle) StorePose(*currentVehicle);

    // A rider still on a vehicle about to be switched off gets off first: parented to its seat, the
    // walker would be switched off with it.
    if (auto* rider = engine().FindObjectOfType<DriveVehicle>())
        for (auto& entry : vehicle)
            if (entry._vehicleObj && rider->Rides(entry._vehicleObj.get())) rider->LeaveVehicleNow();

    for (auto& entry : vehicle)
        if (entry._vehicleObj) entry._vehicleObj->SetActive(false);

    const Vehicle& entry = vehicle[static_cast<std::size_t>(vehicleIndex)];
    selectedVehicle = entry._vehicleObj;
    if (!selectedVehicle) return;

    platform::Transform& t = selectedVehicle->transform();
    if (_isInitialized) {
        // Starts slightly above the stored point so the vehicle settles onto the ground: a stored
        // height of 1.0 places it at 1.2, and it drops during kParkDelay.
        t.SetPosition(_previousPosition + Vec3::Up() * 0.2f);
        t.SetRotation(platform::Quat::Euler(_previousRotation.x, _previousRotation.y, _previousRotation.z));
    } else {
        StorePose(*selectedVehicle);
        _isInitialized = true;
    }

    selectedVehicle->SetActive(true);
    // An earlier park may have left this body kinematic, and it could not fall then.
    if (auto* rb = selectedVehicle->GetComponent<platform::Rigidbody>()) rb->SetKinematic(false);
    // The park belongs to this selection: an earlier one still pending would park the new vehicle early.
    parkTarget_ = selectedVehicle;
    CancelInvoke("ActiveRigidBody");
    Invoke("ActiveRigidBody", kParkDelay, [this] { ActiveRigidBody(); });

    // Set before the calls below, since the camera takes its anchors from the current vehicle and
    // SwitchKind looks up the car component on it.
    currentVehicle = selectedVehicle;
    _currentVehicle = vehicleIndex;
    if (VehicleCameraController::instance) VehicleCameraController::instance->SetTarger();

    // Saved only once the entry has proved to have an object, so a failed selection does not
    // replace the stored choice.
    platform::PlayerPrefs::SetInt(kSelectedVehicleKey, vehicleIndex);
    platform::PlayerPrefs::Save();

    // A vehicle without a view config leaves the previous vehicle's value in place.
    if (auto* view = currentVehicle->GetComponent<VehicleViewConfig>()) Vehicle_yValue = view->Vehicle_yValueforLine;
    _mobilePhonePickUp = currentVehicle->GetComponent<MobilePhonePickUp>();
    if (controller) controller->SetVehicle(currentVehicle.get());

    SwitchKind(entry.vehicleType);
    // Detached so that the camera is not switched off along with a vehicle it was parented to.
    if (CameraManager::instance && CameraManager::instance->cam)
        CameraManager::instance->cam->transform().SetParent(nullptr, true);
}

void VehicleManager::SwitchKind(VehicleType kind) {
    // What the vehicle is does not depend on how the rider looks: the kind flags, the bars and the car
    // registry follow the kind even in a scene without a rider look.
    bool stamina = false;
    switch (kind) {
        case VehicleType::Cycle:
            if (skinManager) skinManager->SelectCycleCharacter();
            isCycle = true;
            isCar = false;
            stamina = true;
            break;
        case VehicleType::Motorcycle:
            if (skinManager) skinManager->SelectBikeCharacter();
            isCycle = false;
            isCar = false;
            break;
        case VehicleType::Car:
            // The car shares the cycle's rider look; only the motorcycle has a different one.
            if (skinManager) skinManager->SelectCycleCharacter();
            isCycle = false;
            isCar = true;
            if (auto* car = currentVehicle->GetComponent<platform::CarController>())
                platform::CarController::activePlayerCar = car;
            break;
        default:
            // An unknown kind leaves the flags and the HUD as the previous vehicle set them.
            return;
    }
    // Stamina and fuel bars exclude each other: a cycle shows stamina and the hop button, a
    // motorcycle or car shows fuel and no hop button.
    if (Hud* hud = Hud::instance.get()) {
        platform::SetActive(hud->StaminaUi, stamina);
        platform::SetActive(hud->FuelUi, !stamina);
        platform::SetActive(hud->bHopButton, kind == VehicleType::Cycle);
    }
}

void VehicleManager::ActiveRigidBody() {
    // Uses the target remembered at selection, which may be gone by the time the delay ends.
    GameObject* v = parkTarget_.get();
    if (!v) return;
    // A vehicle already ridden is the rider's to move; it parks again when he gets off.
    if (auto* rider = engine().FindObjectOfType<DriveVehicle>(); rider && rider->Rides(v)) return;
    // Kinematic bodies ignore forces and gravity, so the parked vehicle stays where it settled
    // until something clears the flag.
    if (auto* rb = v->GetComponent<platform::Rigidbody>()) rb->SetKinematic(true);
}

}  // namespace courier
