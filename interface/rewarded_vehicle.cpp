/*
 * Offers a parked vehicle to a player who walks into its trigger, and switches it between parked
 * and rideable. The trigger handlers only open or close the HUD panel and record which vehicle was
 * offered; the change itself happens in ActiveVeicle and ResetVehicle. Both go through
 * SwitchParts, which keeps the parts, the marker, canEnter and the global active flag in step.
 */
#include "interface/rewarded_vehicle.h"

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "interface/ui_manager.h"
#include "platform/ride_controllers.h"
#include "progression/enhanced_store_manager.h"
#include "progression/order_manager.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_props.h"

namespace courier {

namespace {

void StoreNotice(const char* text) {
    if (auto* store = EnhancedStoreManager::instance.get()) store->ShowMessage(text, store->blackGreyColor);
}

}  // namespace

// Runs at each enable, so the pose ResetVehicle returns to is the one from the latest enable, not
// from the scene file.
void RewardedVehicle::OnEnable() {
    initialPosition = transform().position();
    initialRotation = transform().rotation().EulerAngles();
}

void RewardedVehicle::OnTriggerEnter(platform::Collider* other) {
    // canEnter is true while the vehicle is rideable, so it makes no offer then.
    if (canEnter || !other || !other->CompareTag("Player")) return;
    if (GlobalConstant::isPlayerOnVehicle) {
        StoreNotice("Get off your current vehicle before switching to a different one!");
        return;
    }
    // A missing order manager counts as no active order, so the offer is still made.
    const OrderManager* orders = OrderManager::instance.get();
    if (!orders || !orders->isOrderActive) {
        if (auto* hud = UiManager::instance.get()) hud->ShowRewardedVehiclePanel(vehicleType);
        GlobalConstant::RV_VehicleNumber = VehicleNumber;
        return;
    }
    StoreNotice("Complete Current Order before switching to a different one!");
}

void RewardedVehicle::OnTriggerExit(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (auto* hud = UiManager::instance.get()) hud->HideRewardedVideoPanel();
}

void RewardedVehicle::SwitchParts(bool on) {
    platform::SetActive(HandleTriggerLeft, on);
    platform::SetActive(HandleTriggerRight, on);
    if (auto* phone = GetComponent<MobilePhonePickUp>()) phone->SetEnabled(on);
    if (auto* props = GetComponent<VehicleProps>()) props->SetEnabled(on);
    if (auto* fuel = GetComponent<SharedVehicleFuelConsumer>()) fuel->SetEnabled(on);
    // The marker runs opposite to the other parts: shown while parked, hidden while rideable.
    platform::SetActive(_pickPoint, !on);
    canEnter = on;
    GlobalConstant::Rv_VehicleActive = on;
}

void RewardedVehicle::ActiveVeicle() {
    SwitchParts(true);
    if (GameHub::instance && GameHub::instance->_vhicleBag)
        if (auto* bag = GameHub::instance->_vhicleBag->GetComponent<VehicleBag>()) bag->BoxStatus();
    platform::SetActive(MainBody, true);
    platform::SetActive(FakeBody, false);
    // This vehicle, not whichever the roster holds, decides whether it drives as the player's car, and
    // only a car controller that is there can be registered.
    if (vehicleType == VehicleType::Car)
        if (auto* car = GetComponentInChildren<platform::CarController>(true)) platform::CarController::activePlayerCar = car;
}

void RewardedVehicle::ResetVehicle(bool shouldOffTheVehicle) {
    SwitchParts(false);
    transform().SetPosition(initialPosition);
    transform().SetRotation(platform::Quat::Euler(initialRotation.x, initialRotation.y, initialRotation.z));
    // Switched off last, after the pose is restored, so the next OnEnable records the parked pose
    // again.
    if (shouldOffTheVehicle) gameObject()->SetActive(false);
}

}  // namespace courier
