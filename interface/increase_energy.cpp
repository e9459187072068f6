/*
 * Handles two kinds of roadside trigger: a station that opens and closes the refuel dialog, and a
 * pick-up that gives stamina or fuel once. Both go by the tag of the collider's object, and reach
 * the HUD, the stamina and the tank through shared instances that are tested before use. For the
 * pick-up, used_ and the disabled collider together block a second touch.
 */
#include "interface/increase_energy.h"

#include "interface/ui_manager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "services/adjust_tracking_manager.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"
#include "vehicles/simple_cycle_stamina.h"

namespace courier {

bool FuelStation::IsFuelledVehicle(const platform::Collider* other) {
    if (!other) return false;
    const platform::GameObject* object = other->gameObject();
    // BuildVehicle tags every vehicle it builds MyVehicle, so the component is what tells a
    // fuelled one apart.
    return object->tag == "MyVehicle" && object->GetComponent<SharedVehicleFuelConsumer>();
}

void FuelStation::OnTriggerEnter(platform::Collider* other) {
    if (!IsFuelledVehicle(other)) return;
    if (UiManager* hud = UiManager::instance.get()) hud->ShowOutOffFuelDial();
}

void FuelStation::OnTriggerExit(platform::Collider* other) {
    if (!IsFuelledVehicle(other)) return;
    if (UiManager* hud = UiManager::instance.get()) hud->HideOutOffFuelDial();
}

void IncreaseEnergy::OnTriggerEnter(platform::Collider* other) {
    if (!other || used_) return;
    const std::string& tag = other->gameObject()->tag;
    if (tag != "MyVehicle" && tag != "Player") return;
    added_ = 0;
    // The stamina lives on the bicycle and the tank comes with the first gameplay scene; a scene without
    // one still uses the pick-up up, but gives nothing rather than reaching for a missing meter.
    if (isEnergy) {
        // Counts the touch even when there is no stamina to fill. With both flags set, this branch
        // wins and no fuel is given.
        AdjustTrackingManager::stamina_ingame_count += 1;
        if (SimpleCycleStamina* stamina = SimpleCycleStamina::Instance.get())
            added_ = stamina->AddStamina(kAmount);
        else
            platform::Log::Warning("IncreaseEnergy '" + name() + "': no bicycle stamina to add to");
        if (UiManager* hud = UiManager::instance.get()) hud->AddEnergyOrFuel();
    } else if (isFuel) {
        if (SharedFuelManager* tank = SharedFuelManager::Instance.get())
            added_ = tank->AddFuel(kAmount);
        else
            platform::Log::Warning("IncreaseEnergy '" + name() + "': no fuel tank to add to");
        AdjustTrackingManager::fuel_ingame_count += 1;
        if (UiManager* hud = UiManager::instance.get()) hud->AddEnergyOrFuel();
    }
    // Set on every accepted touch, even with neither flag, so when player and vehicle reach the
    // pick-up together the second call returns at once.
    used_ = true;
    SetAvailable(false);
}

void IncreaseEnergy::SetAvailable(bool available) {
    if (auto* collider = gameObject()->GetComponent<platform::Collider>()) collider->SetEnabled(available);
    platform::Transform& t = transform();
    for (int i = 0; i < 2 && i < t.childCount(); ++i) t.GetChild(i)->gameObject()->SetActive(available);
}

platform::Routine IncreaseEnergy::ActiveAgain() {
    SetAvailable(false);
    co_await platform::WaitForSeconds{wt};
    SetAvailable(true);
    // The collider alone is not enough: with used_ still true, the next touch would be ignored.
    used_ = false;
}

}  // namespace courier
