/*
 * Checks the ways to top up fuel and stamina: pick-ups, a station that opens the refuel dialog,
 * and the cash buttons of the dialogs. Contacts are not left to the physics; the tests call
 * OnTriggerEnter and OnTriggerExit themselves, so a contact happens exactly when they want it. A
 * pick-up raises a meter directly and bumps the static AdjustTrackingManager counters, while a
 * station just opens or closes the hub's dialog and leaves payment to the buttons.
 */
#include <gtest/gtest.h>

#include <string>

#include "interface/increase_energy.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/interface/hud_fixture.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"

namespace hud_test {
namespace {

using courier::AdjustTrackingManager;
using courier::FuelStation;
using courier::IncreaseEnergy;

/// The HUD with the shared tank and the bicycle stamina, plus whatever touches the pick-ups and stations:
/// colliders on tagged objects, handed to the trigger callbacks as the physics step would.
class RefuelPointsTest : public HudTest {
protected:
    // The tag decides who may use a pick-up; `fuelled` adds the consumer that a station looks for,
    // with the name doubling as its vehicle ID.
    platform::Collider* Toucher(const std::string& name, const std::string& tag, bool fuelled = false) {
        GameObject* o = world->e().CreateObject(name);
        // Far from everything, so only the contacts the test hands over reach the triggers.
        o->transform().SetPosition({200.0f + 20.0f * static_cast<float>(++touchers_), 0, 200});
        o->tag = tag;
        if (fuelled) o->AddComponent<courier::SharedVehicleFuelConsumer>()->vehicleID = name;
        return o->AddComponent<platform::BoxCollider>();
    }
    // The order of the children matters: the first two disappear when the pick-up is used, the
    // third stays. With both flags false it is a pick-up that gives nothing.
    IncreaseEnergy* PickUp(bool energy, bool fuelCan) {
        GameObject* o = world->e().CreateObject("PickUp");
        auto* trigger = o->AddComponent<platform::SphereCollider>();
        trigger->isTrigger = true;
        world->e().CreateObject("Item", o);
        world->e().CreateObject("Glow", o);
        world->e().CreateObject("Label", o);
        auto* p = o->AddComponent<IncreaseEnergy>();
        p->isEnergy = energy;
        p->isFuel = fuelCan;
        return p;
    }
    int touchers_ = 0;
    // True just when the collider and the first two children are all on; one of them being off is
    // enough for false.
    static bool Available(IncreaseEnergy* p) {
        platform::Transform& t = p->transform();
        return p->gameObject()->GetComponent<platform::Collider>()->enabled() &&
               t.GetChild(0)->gameObject()->activeSelf() && t.GetChild(1)->gameObject()->activeSelf();
    }
};

TEST_F(RefuelPointsTest, APickUpAddsUpToTenOnceAndIsUsedUpForTheScene) {
    struct Case {
        const char* name;
        bool energy, fuel;
        float fuelBefore, staminaBefore;
        float fuelAfter, staminaAfter;
        int fuelCount, staminaCount;
        bool effect;
    };
    // The gain is 10, cut at the maximum: 495 becomes 500, and 100 stays 100 yet still counts and
    // plays the effect. With both flags set, energy wins and the fuel is untouched. With neither,
    // there is no gain, count or effect, but the pick-up is used up all the same.
    const Case cases[] = {
        {"FuelNearlyFull", false, true, 495, 50, 500, 50, 1, 0, true},
        {"FuelLow", false, true, 20, 50, 30, 50, 1, 0, true},
        {"EnergyAtFull", true, false, 300, 100, 300, 100, 0, 1, true},
        {"EnergyLow", true, false, 300, 5, 300, 15, 0, 1, true},
        {"EnergyWinsOverFuel", true, true, 300, 5, 300, 15, 0, 1, true},
        {"Neither", false, false, 300, 5, 300, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({.tutorial = 1});
        fuel->SetFuel(c.fuelBefore);
        stamina->SetStamina(c.staminaBefore);
        IncreaseEnergy* pickUp = PickUp(c.energy, c.fuel);
        platform::Collider* walker = Toucher("Player", "Player");
        world->Step();
        ASSERT_TRUE(Available(pickUp));

        pickUp->OnTriggerEnter(walker);
        pickUp->OnTriggerEnter(walker);  // a second contact in the same step
        // If the second contact counted as well, FuelLow would read 40 instead of 30 and its
        // counter 2.
        EXPECT_FLOAT_EQ(fuel->currentFuel, c.fuelAfter);
        EXPECT_FLOAT_EQ(stamina->currentStamina, c.staminaAfter);
        EXPECT_EQ(AdjustTrackingManager::fuel_ingame_count, c.fuelCount);
        EXPECT_EQ(AdjustTrackingManager::stamina_ingame_count, c.staminaCount);
        EXPECT_EQ(On(hub->energyParticles), c.effect);
        EXPECT_TRUE(pickUp->used());
        EXPECT_FALSE(Available(pickUp));
        EXPECT_TRUE(pickUp->transform().GetChild(2)->gameObject()->activeSelf()) << "only the first two hide";
        world->Seconds(1.1f);
        EXPECT_FALSE(On(hub->energyParticles)) << "the effect lasts a second";
        world->Seconds(6);
        EXPECT_FALSE(Available(pickUp)) << "it does not come back within the scene";
        // Rebuilds the fixture by hand, so the next case starts with fresh meters and counters.
        // After the last case it leaves a set-up fixture for the TearDown that gtest runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(RefuelPointsTest, OnlyThePlayerAndItsVehicleUseAPickUp) {
    Build({.tutorial = 1});
    stamina->SetStamina(50);
    IncreaseEnergy* pickUp = PickUp(true, false);
    platform::Collider* stranger = Toucher("Pedestrian", "Untagged");
    // Carries the vehicle tag but no fuel consumer; for a pick-up the tag is enough.
    platform::Collider* motorbike = Toucher("Motorbike", "MyVehicle");
    world->Step();
    pickUp->OnTriggerEnter(stranger);
    pickUp->OnTriggerEnter(nullptr);
    EXPECT_TRUE(Available(pickUp));
    EXPECT_FLOAT_EQ(stamina->currentStamina, 50);
    pickUp->OnTriggerEnter(motorbike);
    EXPECT_FLOAT_EQ(stamina->currentStamina, 60) << "the stamina goes to the bicycle whoever touched it";
}

TEST_F(RefuelPointsTest, APickUpWithoutItsMeterIsUsedUpAndGivesNothing) {
    Build({.tutorial = 1});
    IncreaseEnergy* energy = PickUp(true, false);
    IncreaseEnergy* can = PickUp(false, true);
    platform::Collider* walker = Toucher("Player", "Player");
    platform::Destroy(fuel->gameObject());
    platform::Destroy(stamina->gameObject());
    // Carries out the destruction, so the contacts below find the meters gone.
    world->Step();
    // Started after the meters are gone, so it holds what the two contacts log and not messages
    // from building the scene.
    platform::LogCapture log;
    energy->OnTriggerEnter(walker);
    can->OnTriggerEnter(walker);
    EXPECT_TRUE(energy->used() && can->used());
    EXPECT_EQ(energy->amountAdded() + can->amountAdded(), 0);
    EXPECT_TRUE(log.Contains("no bicycle stamina", platform::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("no fuel tank", platform::LogLevel::Warning));
    EXPECT_FALSE(log.Contains("", platform::LogLevel::Error));
}

TEST_F(RefuelPointsTest, AStationOpensTheRefuelDialogForFuelledVehiclesOnly) {
    Build({.tutorial = 1});
    GameObject* zone = world->e().CreateObject("Station");
    zone->AddComponent<platform::BoxCollider>()->isTrigger = true;
    auto* station = zone->AddComponent<FuelStation>();
    platform::Collider* motorbike = Toucher("Motorbike", "MyVehicle", true);
    // Same tag as the motorbike but no consumer, so the pair shows that the consumer, not the tag,
    // opens the dialog.
    platform::Collider* cycle = Toucher("Bicycle", "MyVehicle");
    platform::Collider* walker = Toucher("Player", "Player");
    world->Step();

    station->OnTriggerEnter(cycle);
    station->OnTriggerEnter(walker);
    EXPECT_FALSE(On(hub->OutOffFuelDialouge)) << "no fuel consumer, no dialog";
    station->OnTriggerEnter(motorbike);
    EXPECT_TRUE(On(hub->OutOffFuelDialouge));
    // Someone without a consumer walking out must not close the dialog that the motorbike opened.
    station->OnTriggerExit(walker);
    EXPECT_TRUE(On(hub->OutOffFuelDialouge));
    station->OnTriggerExit(motorbike);
    EXPECT_FALSE(On(hub->OutOffFuelDialouge));

    // Opened because the tank ran dry, it still closes when the vehicle leaves.
    fuel->SetFuel(0);
    hub->ShowOutOffFuelDial();
    station->OnTriggerEnter(motorbike);
    station->OnTriggerExit(motorbike);
    EXPECT_FALSE(On(hub->OutOffFuelDialouge));
    EXPECT_EQ(wallet->playerMoney, 0);
    EXPECT_FLOAT_EQ(fuel->currentFuel, 0) << "the station itself gives nothing";
}

TEST_F(RefuelPointsTest, APaidRefillIsNotSoldToAFullTankOrStamina) {
    // Both meters stay as Build leaves them; the refusals below rely on their being full.
    Build({.tutorial = 1, .money = 50});
    for (bool fuelRefill : {true, false}) {
        platform::Ref<GameObject> dialog = fuelRefill ? hub->OutOffFuelDialouge : hub->OutOffStamina;
        dialog->SetActive(true);
        // The press itself is accepted: the dialog closes, but no money is taken and no purchase
        // is counted.
        ASSERT_TRUE((fuelRefill ? fuelOnCash : staminaOnCash)->Press());
        EXPECT_EQ(wallet->playerMoney, 50) << (fuelRefill ? "fuel" : "stamina");
        EXPECT_FALSE(On(dialog));
    }
    EXPECT_EQ(AdjustTrackingManager::fuel_buy_count + AdjustTrackingManager::stamina_buy_count, 0);
    fuel->SetFuel(450);
    hub->OutOffFuelDialouge->SetActive(true);
    ASSERT_TRUE(fuelOnCash->Press());
    // From 450 there is room for 50, so the sale goes through: 10 of the 50 in the wallet are paid
    // and the tank is filled to 500.
    EXPECT_EQ(wallet->playerMoney, 40) << "a tank with room pays as before";
    EXPECT_FLOAT_EQ(fuel->currentFuel, 500);
}

}  // namespace
}  // namespace hud_test
