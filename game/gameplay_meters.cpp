#include "game/gameplay_parts.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

void BuildMeters(SceneBuilder& b, const MeterData& meters, const VehiclePart& vehicles) {
    // The tank outlives scene loads: it is made once, with the first gameplay scene.
    if (!SharedFuelManager::Instance) {
        auto* tank = b.Obj("SharedFuelManager")->AddComponent<SharedFuelManager>();
        tank->maxFuel = meters.tank.maxFuel;
        tank->currentFuel = meters.tank.currentFuel;
        tank->lowFuelThreshold = meters.tank.lowFuelThreshold;
        tank->equalDistribution = meters.tank.equalDistribution;
        tank->enableAutoSave = meters.tank.enableAutoSave;
        tank->autoSaveInterval = meters.tank.autoSaveInterval;
    }
    if (vehicles.roster) {
        for (const Vehicle& entry : vehicles.roster->vehicle) {
            platform::GameObject* v = entry._vehicleObj.get();
            if (!v) continue;
            if (entry.vehicleType == VehicleType::Cycle) {
                auto* stamina = v->AddComponent<SimpleCycleStamina>();
                stamina->maxStamina = meters.stamina.maxStamina;
                stamina->currentStamina = meters.stamina.currentStamina;
                stamina->movementConsumption = meters.stamina.movementConsumption;
                stamina->minSpeedToConsume = meters.stamina.minSpeedToConsume;
                stamina->enableAutoSave = meters.stamina.enableAutoSave;
                stamina->autoSaveInterval = meters.stamina.autoSaveInterval;
            } else {
                auto* consumer = v->AddComponent<SharedVehicleFuelConsumer>();
                // A stable id keeps its saved total under one key from run to run.
                consumer->vehicleID = entry._name;
                consumer->tuning = meters.consumer.tuning;
                consumer->efficiencyCurve = meters.consumer.efficiencyCurve;
                consumer->terrainModifier = meters.consumer.terrainModifier;
                consumer->vehicleEfficiency = meters.consumer.vehicleEfficiency;
            }
        }
    }
    if (vehicles.bag)
        if (auto* bag = vehicles.bag->GetComponent<VehicleBag>()) {
            bag->delayTimeOpenBag = meters.bag.delayTimeOpenBag;
            bag->delayTimeCloseBag = meters.bag.delayTimeCloseBag;
            bag->cycle_rackPosition = meters.bag.cycle_rackPosition;
            bag->cycle_rackRotation = meters.bag.cycle_rackRotation;
            bag->cycle_fridgePosition = meters.bag.cycle_fridgePosition;
            bag->cycle_fridgeRotation = meters.bag.cycle_fridgeRotation;
        }
}

}  // namespace courier
