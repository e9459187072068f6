/*
 * Gives the gameplay scene its stamina and fuel rules, the bars that display them and the places
 * that refill them. BuildMeters works on vehicles and a bag that already exist, so it must follow
 * BuildVehicles, and BuildMeterBars fills objects held by the HUD hub, so it must follow BuildHud.
 * BuildRefuelPoints depends on the city data and the player alone. The three builders hand no
 * pointers to one another: tuning flows one way, from the data structs into the components, and
 * the bars get no reference to the tank or the stamina here.
 */
#include <string>

#include "game/gameplay_parts.h"
#include "interface/increase_energy.h"
#include "interface/shared_fuel_bar_ui.h"
#include "interface/simple_stamina_ui.h"
#include "interface/ui_manager.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/nearest_game_object_activator.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

// Splits the roster by vehicle type: a cycle gets a stamina of its own, a vehicle of another type
// gets a consumer. Run it once per set of vehicles, because only the tank is checked for an
// existing instance; the components on the vehicles are added unconditionally.
void BuildMeters(SceneBuilder& b, const MeterData& meters, const VehiclePart& vehicles) {
    // The tank outlives scene loads: it is made once, with the first gameplay scene.
    if (!SharedFuelManager::Instance) {
        // When a tank already exists this whole block is skipped, so the tank data is not applied
        // again and the fuel level carries over instead of jumping back to the configured start.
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
            // A roster entry may have no object behind it; such an entry gets neither stamina nor
            // consumer, and the loop goes on.
            if (!v) continue;
            if (entry.vehicleType == VehicleType::Cycle) {
                auto* stamina = v->AddComponent<SimpleCycleStamina>();
                stamina->maxStamina = meters.stamina.maxStamina;
                stamina->currentStamina = meters.stamina.currentStamina;
                stamina->movementConsumption = meters.stamina.movementConsumption;
                stamina->minSpeedToConsume = meters.stamina.minSpeedToConsume;
                stamina->enableAutoSave = meters.stamina.enableAutoSave;
                stamina->autoSaveInterval = meters.stamina.autoSaveInterval;
                // Out of stamina the bicycle stops where it is; a full refill lets it go again.
                if (auto* bike = v->GetComponent<BicycleController>()) {
                    // The callbacks run long after this loop, so they capture a Ref by value
                    // rather than the loop's local pointer.
                    platform::Ref<BicycleController> ride = bike;
                    stamina->OnStaminaEmpty.Add(bike, [ride] { ride->OnStaminaOut(); });
                    stamina->OnStaminaRefilled.Add(bike, [ride] { ride->OnStaminaRefulled(); });
                }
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
    // The bag is optional twice over: with no bag object, or one without a VehicleBag, the tuning
    // is skipped and the rest of the build stands.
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

namespace {

using platform::GameObject;

platform::Image* BarImage(SceneBuilder& b, const std::string& name, GameObject* bar) {
    return b.Obj(name, bar)->AddComponent<platform::Image>();
}

/// A warning under a bar: a message, hidden until the bar shows it.
GameObject* Warning(SceneBuilder& b, const std::string& name, GameObject* bar, const char* text) {
    // Hands back the label's object rather than the text component, because the bars store their
    // warnings as objects.
    return b.Label(name, bar, text, false)->gameObject();
}

}  // namespace

// Requires hud.ui to be set, as it is dereferenced at once. The two bar objects are independent:
// if one is missing, its block is skipped and the other bar is still built.
void BuildMeterBars(SceneBuilder& b, const HudPart& hud) {
    UiManager* ui = hud.ui;
    if (GameObject* bar = ui->FuelUi.get()) {
        auto* fuel = bar->AddComponent<SharedFuelBarUI>();
        fuel->backgroundImage = BarImage(b, "Background", bar);
        fuel->backgroundImage->color = {0.1f, 0.1f, 0.12f, 0.8f};
        fuel->fuelFillImage = BarImage(b, "Fill", bar);
        fuel->fuelIcon = BarImage(b, "Icon", bar);
        fuel->fuelIcon->color = {0.95f, 0.55f, 0.1f, 1};
        fuel->fuelText = b.Label("Level", bar);
        // The level changes nearly every frame while riding: a read-out, not a message.
        fuel->fuelText->liveReadout = true;
        fuel->vehicleCountText = b.Label("Vehicles", bar);
        fuel->lowFuelWarning = Warning(b, "LowFuelWarning", bar, "Fuel low");
        fuel->emptyFuelWarning = Warning(b, "EmptyFuelWarning", bar, "Out of fuel");
    }
    if (GameObject* bar = ui->StaminaUi.get()) {
        auto* stamina = bar->AddComponent<SimpleStaminaUI>();
        // The stamina bar keeps no reference to its background, unlike the fuel bar, so the colour
        // is set directly on the returned image.
        BarImage(b, "Background", bar)->color = {0.1f, 0.1f, 0.12f, 0.8f};
        stamina->staminaFillImage = BarImage(b, "Fill", bar);
        stamina->staminaText = b.Label("Level", bar);
        stamina->staminaText->liveReadout = true;
        stamina->speedText = b.Label("Speed", bar);
        stamina->speedText->liveReadout = true;
        stamina->lowStaminaWarning = Warning(b, "LowStaminaWarning", bar, "Stamina low");
        stamina->exhaustedWarning = Warning(b, "ExhaustedWarning", bar, "Exhausted");
    }
}

// Hangs stations and pick-ups under one root that also carries the manager and the nearest-marker
// switch. Empty lists are fine: the root and its two components still exist, with no targets.
void BuildRefuelPoints(SceneBuilder& b, const CityData& city, const PlayerPart& player) {
    GameObject* root = b.Obj("EnergyAndFuel");
    root->AddComponent<EnergyAndFuelManager>();
    auto* nearest = root->AddComponent<NearestGameObjectActivator>();
    // Low on fuel, the nearest station's marker shows from wherever the courier is.
    nearest->referencePoint = player.player;
    nearest->updateContinuously = true;
    for (std::size_t i = 0; i < city.fuelStations.size(); ++i) {
        const CityBox& zone = city.fuelStations[i];
        GameObject* station = b.At("FuelStation_" + std::to_string(i + 1), zone.center, root);
        auto* trigger = station->AddComponent<platform::BoxCollider>();
        // A trigger reports the vehicle driving in without blocking it.
        trigger->isTrigger = true;
        trigger->size = zone.size;
        station->AddComponent<FuelStation>();
        auto* pad = station->AddComponent<platform::Shape>();
        pad->size = {zone.size.x, 0.05f, zone.size.z};
        // Drops the pad from the zone's centre to its floor. For a zone 4 high the offset is 0.025
        // - 2 = -1.975, and with a thickness of 0.05 the pad fills -2 to -1.95, resting on the
        // zone's bottom face.
        pad->offset = {0, 0.025f - zone.size.y * 0.5f, 0};
        pad->color = zone.color;
        GameObject* marker = b.At("StationMarker", zone.center + platform::Vec3{0, 3, 0}, station, false);
        auto* arrow = marker->AddComponent<platform::Shape>();
        arrow->size = {0.6f, 1.5f, 0.6f};
        arrow->color = zone.color;
        // The marker starts switched off and is registered here; a marker left out of this list
        // would not be among the candidates for the nearest station.
        nearest->targetObjects.push_back(marker);
    }
    for (std::size_t i = 0; i < city.pickUps.size(); ++i) {
        const PickUpData& data = city.pickUps[i];
        // Both kinds share one running number, taken from the place in the list: an energy entry
        // followed by a fuel entry gives EnergyPickUp_1 and FuelPickUp_2. Reordering the data
        // therefore renames the objects.
        GameObject* pickUp = b.At((data.energy ? "EnergyPickUp_" : "FuelPickUp_") + std::to_string(i + 1),
                                  data.position, root);
        auto* trigger = pickUp->AddComponent<platform::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 1.0f;
        // Raised so that the sphere surrounds the item: it reaches from -0.25 to 1.75 in height,
        // while the item stands between 0.2 and 1.0.
        trigger->center = {0, 0.75f, 0};
        auto* use = pickUp->AddComponent<IncreaseEnergy>();
        // The two flags come from one bool and are always opposite, so a pick-up refills either
        // energy or fuel, not both.
        use->isEnergy = data.energy;
        use->isFuel = !data.energy;
        const platform::Color colour = data.energy ? platform::Color(0.2f, 0.9f, 0.3f) : platform::Color(0.95f, 0.75f, 0.1f);
        // The two children the pick-up hides once used: the can or drink, and its glow on the ground.
        auto* item = b.Obj("Item", pickUp)->AddComponent<platform::Shape>();
        item->kind = platform::Shape::Kind::Cylinder;
        item->size = {0.5f, 0.8f, 0.5f};
        item->offset = {0, 0.6f, 0};
        item->color = colour;
        auto* glow = b.Obj("Glow", pickUp)->AddComponent<platform::Shape>();
        glow->kind = platform::Shape::Kind::Cylinder;
        glow->size = {1.6f, 0.03f, 1.6f};
        glow->color = colour;
    }
}

}  // namespace courier
