/*
 * Turns the arrival of the tagged vehicle into the end of the day, calling each manager only if it
 * exists.
 */
#include "progression/home_point.h"

#include "core/global_constant.h"
#include "core/hud.h"
#include "progression/game_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

void homePoint::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag(GlobalConstant::myVehicle)) return;
    if (Hud::instance) Hud::instance->DayEndScene();
    // A kinematic body no longer reacts to forces, so the vehicle stays where it stopped.
    if (VehicleManager::instance && VehicleManager::instance->currentVehicle)
        if (auto* body = VehicleManager::instance->currentVehicle->GetComponent<platform::Rigidbody>())
            body->SetKinematic(true);
    if (GameManager::instance) GameManager::instance->ResetTarget();
    gameObject()->SetActive(false);
}

}  // namespace courier
