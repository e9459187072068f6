#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"
#include "vehicles/statics.h"
#include "vehicles/vehicle_fuel_consumption.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::PrefValue;
using platform::Vec3;
using testing_support::World;

constexpr float kFrame = 0.02f;  // one fixed step per frame, so the body moves the same way every frame

/// A tank and, on demand, fuelled vehicles that glide at a set speed (a dynamic body without gravity).
class FuelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetVehiclesStatics(); }
    void TearDown() override {
        world.reset();
        ResetVehiclesStatics();
    }

    void Make(std::map<std::string, PrefValue> save = {}) {
        world = std::make_unique<World>([&](platform::MemoryPrefsBackend& b) { b.committed = save; });
        tank = world->e().CreateObject("Fuel")->AddComponent<SharedFuelManager>();
    }
    SharedVehicleFuelConsumer* Vehicle(const std::string& name, const std::string& id = "") {
        GameObject* go = world->e().CreateObject(name);
        body = go->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        auto* consumer = go->AddComponent<SharedVehicleFuelConsumer>();
        consumer->vehicleID = id;
        return consumer;
    }
    static void Glide(SharedVehicleFuelConsumer* v, float speed) {
        v->GetComponent<platform::Rigidbody>()->velocity = Vec3{0, 0, speed};
    }
    void Frames(int n) { world->Frames(n, kFrame); }

    std::unique_ptr<World> world;
    SharedFuelManager* tank = nullptr;
    platform::Rigidbody* body = nullptr;
};

TEST_F(FuelTest, DrawsAndRefillsFollowTheTankRules) {
    Make();
    Frames(1);
    std::vector<std::pair<float, float>> changes;
    tank->OnFuelChanged.Add([&](float c, float m) { changes.emplace_back(c, m); });

    EXPECT_TRUE(tank->ConsumeFuel(0, nullptr));
    EXPECT_TRUE(tank->ConsumeFuel(-3, nullptr));
    EXPECT_TRUE(changes.empty());

    tank->currentFuel = 450;
    EXPECT_FLOAT_EQ(tank->AddFuel(100), 50);
    EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{{500, 500}}));
    EXPECT_FLOAT_EQ(tank->AddFuel(100), 0);
    EXPECT_FLOAT_EQ(tank->AddFuel(-10), 0);
    EXPECT_EQ(changes.size(), 1u);

    tank->SetInfiniteFuel(true);
    EXPECT_TRUE(tank->ConsumeFuel(200, nullptr));
    EXPECT_FLOAT_EQ(tank->currentFuel, 500);
    tank->SetInfiniteFuel(false);

    tank->currentFuel = 5;
    EXPECT_FALSE(tank->ConsumeFuel(10, nullptr));  // the draw that empties the tank
    EXPECT_FLOAT_EQ(tank->currentFuel, 0);
    EXPECT_FALSE(tank->ConsumeFuel(1, nullptr));
    EXPECT_TRUE(tank->IsEmpty());
    EXPECT_TRUE(tank->IsLow());
    EXPECT_FALSE(tank->HasFuel());
}

TEST_F(FuelTest, EmptyAndLowFireOnceUntilTheLevelLeavesTheirZone) {
    Make();
    auto* bike = Vehicle("Motorbike");
    Frames(1);
    int low = 0, empty = 0, vehicleLow = 0, vehicleOut = 0;
    tank->OnFuelLow.Add([&] { ++low; });
    tank->OnFuelEmpty.Add([&] { ++empty; });
    bike->OnVehicleLowFuel.Add([&] { ++vehicleLow; });
    bike->OnVehicleOutOfFuel.Add([&] { ++vehicleOut; });

    tank->SetFuel(130);
    Frames(1);
    tank->SetFuel(125);  // exactly a quarter
    Frames(2);
    tank->SetFuel(100);
    Frames(1);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(vehicleLow, 1);

    tank->SetFuel(0);
    Frames(2);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(vehicleOut, 1);
    EXPECT_FALSE(bike->canMove);

    tank->AddFuel(10);  // a pick-up: re-arms the empty event, not the low one
    Frames(1);
    tank->SetFuel(0);
    Frames(1);
    EXPECT_EQ(empty, 2);
    tank->AddFuel(10);
    Frames(1);
    EXPECT_EQ(low, 1);

    tank->SetFuel(200);  // above the quarter: the low event is armed again
    Frames(1);
    tank->SetFuel(100);
    Frames(1);
    EXPECT_EQ(low, 2);
}

TEST_F(FuelTest, AParkedVehicleDoesNotHalveTheRunningOnesDraw) {
    Make();
    auto* motorbike = Vehicle("Motorbike");
    auto* car = Vehicle("Car");
    Frames(2);
    ASSERT_EQ(tank->registeredVehicles.size(), 2u);
    // Both running: each draw is shared out.
    EXPECT_EQ(tank->ActiveVehicleCount(), 2);
    tank->SetFuel(400);
    tank->ConsumeFuel(10, car);
    EXPECT_FLOAT_EQ(tank->currentFuel, 395);

    // The roster switches the motorbike off when the car is chosen; it stays registered with its flags on.
    motorbike->gameObject()->SetActive(false);
    EXPECT_TRUE(motorbike->IsActive());
    EXPECT_EQ(tank->ActiveVehicleCount(), 1);
    tank->ConsumeFuel(10, car);
    EXPECT_FLOAT_EQ(tank->currentFuel, 385);

    car->SetActive(false);
    EXPECT_EQ(tank->ActiveVehicleCount(), 0);
}

TEST_F(FuelTest, StandingStillBurnsTheIdleRateAndCruisingTheCurvedDistance) {
    Make();
    auto* bike = Vehicle("Motorbike");
    Frames(2);
    const float before = tank->currentFuel;
    Frames(500);  // 10 s at rest
    EXPECT_NEAR(before - tank->currentFuel, 1.0f, 0.01f);  // 500 float draws of 0.002 round a little
    EXPECT_NEAR(bike->currentConsumptionRate, 0.1f, 1e-4f);

    Glide(bike, 10);
    Frames(2);  // the speed-up frame pays its penalty
    const float cruising = tank->currentFuel;
    Frames(50);  // 1 s at 10 m/s: 10 m x 2 x 0.95 plus the idle 0.1
    EXPECT_NEAR(cruising - tank->currentFuel, 19.1f, 0.05f);
    EXPECT_NEAR(bike->currentConsumptionRate, 19.1f, 0.05f);
    EXPECT_NEAR(bike->totalFuelConsumed, 500 - tank->currentFuel, 1e-2f);
}

TEST_F(FuelTest, ARefillChargesOnlyTheStretchAfterIt) {
    Make();
    auto* bike = Vehicle("Motorbike");
    Frames(2);
    int out = 0, refuelled = 0;
    bike->OnVehicleOutOfFuel.Add([&] { ++out; });
    bike->OnVehicleRefueled.Add([&] { ++refuelled; });
    tank->SetFuel(0);
    Glide(bike, 10);
    Frames(100);  // 2 s, 20 m, on an empty tank: the scene lets it roll on
    EXPECT_EQ(out, 1);
    EXPECT_EQ(bike->currentConsumptionRate, 0);

    tank->AddFuel(100);
    Frames(1);
    EXPECT_EQ(refuelled, 1);
    EXPECT_TRUE(bike->canMove);
    // One frame's 0.2 m at 10 m/s, not the 20 m driven dry.
    EXPECT_NEAR(100 - tank->currentFuel, 0.382f, 0.01f);
}

TEST_F(FuelTest, ASwitchedOffConsumerBurnsNothingAndIsNotChargedForTheWayMeanwhile) {
    Make();
    auto* bike = Vehicle("Motorbike");
    Frames(2);
    bike->SetActive(false);
    const float before = tank->currentFuel;
    Glide(bike, 10);
    Frames(50);
    EXPECT_FLOAT_EQ(tank->currentFuel, before);
    EXPECT_EQ(bike->currentConsumptionRate, 0);
    EXPECT_EQ(tank->ActiveVehicleCount(), 0);

    bike->SetActive(true);
    Frames(1);
    EXPECT_NEAR(before - tank->currentFuel, 0.382f, 0.01f);

    // Moved while its object was off (the roster places a chosen vehicle where the last one stood).
    bike->gameObject()->SetActive(false);
    bike->transform().SetPosition(Vec3{300, 0, 0});
    bike->gameObject()->SetActive(true);
    Glide(bike, 10);
    const float parked = tank->currentFuel;
    Frames(1);
    EXPECT_NEAR(parked - tank->currentFuel, 0.382f, 0.01f);
}

TEST_F(FuelTest, TheMultipliersNeverDropBelowATenth) {
    Make();
    auto* bike = Vehicle("Motorbike");
    bike->SetTerrainModifier(0);
    bike->SetVehicleEfficiency(-1);
    EXPECT_FLOAT_EQ(bike->terrainModifier, 0.1f);
    EXPECT_FLOAT_EQ(bike->vehicleEfficiency, 0.1f);
}

TEST_F(FuelTest, TheTankSurvivesARestartUnderItsKeys) {
    Make();
    auto* bike = Vehicle("Motorbike", "Motorbike");
    Frames(2);
    EXPECT_EQ(world->SavedInt("SharedFuel_TotalSessions"), 1);
    EXPECT_FALSE(world->Saved("SharedFuel_CurrentFuel"));  // nothing changed, nothing saved
    tank->ConsumeFuel(80, bike);
    bike->totalFuelConsumed = 80;
    tank->SetFuel(0);
    world->e().SetPaused(true);
    world->e().SetPaused(false);
    EXPECT_FLOAT_EQ(world->SavedFloat("SharedFuel_CurrentFuel", -1), 0);
    EXPECT_FLOAT_EQ(world->SavedFloat("SharedFuel_MaxFuel"), 500);
    EXPECT_EQ(world->SavedInt("SharedFuel_InfiniteFuel", -1), 0);
    EXPECT_FLOAT_EQ(world->SavedFloat("SharedFuel_LowFuelThreshold"), 0.25f);
    EXPECT_EQ(world->SavedString("SharedFuel_LastSaveTime").substr(0, 1), "-");
    EXPECT_FLOAT_EQ(world->SavedFloat("SharedFuel_Vehicle_Motorbike_TotalConsumed"), 80);
    Frames(1);  // the empty event clears the vehicle's fuel flag
    ASSERT_FALSE(bike->canMove);
    tank->AddFuel(300);
    tank->SetFuel(0);
    tank->AddFuel(50);
    tank->ForceSave();
    // Saved while the tank was dry it is still the same running vehicle: not "inactive" for good.
    EXPECT_EQ(world->SavedInt("SharedFuel_Vehicle_Motorbike_IsActive", -1), 1);

    auto save = world->prefsBackend->committed;
    world.reset();
    ResetVehiclesStatics();
    Make(save);
    auto* again = Vehicle("Motorbike", "Motorbike");
    Frames(3);
    EXPECT_NEAR(tank->currentFuel, 50, 0.01f);  // less the idle burn of the frames since
    EXPECT_NEAR(again->totalFuelConsumed, 80, 0.01f);
    EXPECT_TRUE(again->isActive);
    EXPECT_EQ(world->SavedInt("SharedFuel_TotalSessions"), 2);
    EXPECT_TRUE(tank->GetSaveStats().hasSavedData);
}

/// A save kept outside the engine, so what its shutdown commits can be read after it is gone.
class OutlivingPrefs : public platform::PrefsBackend {
public:
    explicit OutlivingPrefs(platform::MemoryPrefsBackend& store) : store_(store) {}
    std::map<std::string, PrefValue> LoadAll() override { return store_.LoadAll(); }
    bool Commit(const std::vector<platform::PrefChange>& changes) override { return store_.Commit(changes); }
    bool Clear() override { return store_.Clear(); }
    std::string lastError() const override { return store_.lastError(); }

private:
    platform::MemoryPrefsBackend& store_;
};

TEST_F(FuelTest, AQuitKeepsTheTotalOfAVehicleThatGoesBeforeTheTank) {
    platform::MemoryPrefsBackend save;
    float level = 0, total = 0;
    {
        platform::Engine e(std::make_unique<platform::FakeTimeSource>(), std::make_unique<OutlivingPrefs>(save));
        // As the gameplay scene builds them: the vehicle first, then the tank, so the engine's shutdown
        // destroys the vehicle first.
        GameObject* go = e.CreateObject("Motorbike");
        auto* glider = go->AddComponent<platform::Rigidbody>();
        glider->useGravity = false;
        auto* bike = go->AddComponent<SharedVehicleFuelConsumer>();
        bike->vehicleID = "Motorbike";
        tank = e.CreateObject("Fuel")->AddComponent<SharedFuelManager>();
        e.StepFrame(kFrame);
        glider->velocity = Vec3{0, 0, 10};
        for (int i = 0; i < 100; ++i) e.StepFrame(kFrame);  // two seconds: no periodic save yet
        ASSERT_EQ(save.committed.count("SharedFuel_CurrentFuel"), 0u);
        level = tank->currentFuel;
        total = bike->totalFuelConsumed;
        ASSERT_GT(total, 10.0f);
        e.Quit();
    }
    ASSERT_EQ(save.committed.count("SharedFuel_CurrentFuel"), 1u);
    EXPECT_FLOAT_EQ(save.committed["SharedFuel_CurrentFuel"].f, level);
    ASSERT_EQ(save.committed.count("SharedFuel_Vehicle_Motorbike_TotalConsumed"), 1u) << "the vehicle's total is saved";
    EXPECT_FLOAT_EQ(save.committed["SharedFuel_Vehicle_Motorbike_TotalConsumed"].f, total);
}

TEST_F(FuelTest, TheSaveIsStampedFromTheEnginesCalendarClock) {
    Make();
    world->e().fakeTime()->utcStart = 1700000000LL * 1000000;  // 2023-11-14 22:13:20 UTC
    Frames(1);                                                  // and 20 ms on
    tank->ForceSave();
    // The UTC ticks since year 1 with bit 63 set and bit 62 clear, as signed decimal text.
    EXPECT_EQ(world->SavedString("SharedFuel_LastSaveTime"), "-8585016068854575808");
    EXPECT_EQ(tank->GetSaveStats().lastSaveTime, "-8585016068854575808");
}

TEST_F(FuelTest, ABadSavedCapacityIsRefusedWithoutLosingTheSave) {
    struct Case {
        float max;
    } cases[] = {{0}, {-20}, {NAN}, {INFINITY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        world.reset();
        ResetVehiclesStatics();
        platform::LogCapture log;
        Make({{"SharedFuel_CurrentFuel", PrefValue::Float(320)},
              {"SharedFuel_MaxFuel", PrefValue::Float(c.max)},
              {"SharedFuel_LowFuelThreshold", PrefValue::Float(NAN)}});
        std::vector<std::pair<float, float>> changes;
        tank->OnFuelChanged.Add([&](float cur, float max) { changes.emplace_back(cur, max); });
        Frames(1);
        EXPECT_TRUE(log.Contains("SharedFuel_MaxFuel", platform::LogLevel::Error));
        EXPECT_TRUE(log.Contains("SharedFuel_LowFuelThreshold", platform::LogLevel::Error));
        EXPECT_FLOAT_EQ(tank->maxFuel, 500);
        EXPECT_FLOAT_EQ(tank->lowFuelThreshold, 0.25f);
        EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{{320, 500}}));
        EXPECT_FLOAT_EQ(tank->FuelPercentage(), 320.0f / 500.0f);
        EXPECT_FALSE(tank->IsLow());
        // Nothing changed in play, so the bad row is not rewritten, and the level is still there.
        EXPECT_FLOAT_EQ(world->SavedFloat("SharedFuel_CurrentFuel"), 320);
    }
}

TEST_F(FuelTest, ASavedLevelAboveTheCapacityIsClampedAtStart) {
    Make({{"SharedFuel_CurrentFuel", PrefValue::Float(900)}, {"SharedFuel_MaxFuel", PrefValue::Float(600)}});
    Frames(1);
    EXPECT_FLOAT_EQ(tank->maxFuel, 600);
    EXPECT_FLOAT_EQ(tank->currentFuel, 600);
    EXPECT_FALSE(tank->dataChanged);
}

TEST_F(FuelTest, PeriodicSavesComeAtMostEveryFiveSecondsOfChange) {
    Make();
    Frames(1);
    world->Frames(100, 0.1f);  // nothing changes: nothing saved
    EXPECT_FALSE(world->Saved("SharedFuel_CurrentFuel"));
    int saved = 0;
    float last = -1;
    for (int i = 0; i < 100; ++i) {  // 10 s of draws
        tank->ConsumeFuel(1, nullptr);
        world->Step(0.1f);
        const float level = world->SavedFloat("SharedFuel_CurrentFuel", -1);
        if (level != last) ++saved;
        last = level;
        EXPECT_LE(level - tank->currentFuel, 50.0f);  // never more than 5 s of draws behind
    }
    EXPECT_EQ(saved, 2);
    world->e().SetTimeScale(0);
    tank->ConsumeFuel(1, nullptr);
    world->Frames(100, 0.1f);  // paused: game time stands, no periodic save
    EXPECT_TRUE(tank->dataChanged);
}

TEST_F(FuelTest, ASecondTankDestroysItselfUnlessTheFirstIsGoing) {
    Make();
    Frames(1);
    tank->SetFuel(200);
    platform::Ref<SharedFuelManager> second = world->e().CreateObject("Fuel")->AddComponent<SharedFuelManager>();
    Frames(1);
    EXPECT_EQ(SharedFuelManager::Instance.get(), tank);
    EXPECT_FALSE(second);
    EXPECT_FLOAT_EQ(tank->currentFuel, 200);

    // A tank replaced in the frame the old one goes takes over instead of leaving none.
    world->e().Destroy(tank->gameObject());
    auto* third = world->e().CreateObject("Fuel")->AddComponent<SharedFuelManager>();
    Frames(2);
    EXPECT_EQ(SharedFuelManager::Instance.get(), third);
    EXPECT_FLOAT_EQ(world->SavedFloat("SharedFuel_CurrentFuel"), 200);  // the old one saved as it went
    world->e().Destroy(third->gameObject());
    Frames(1);
    EXPECT_FALSE(SharedFuelManager::Instance);
}

TEST_F(FuelTest, TheStandAloneVariantBurnsItsOwnTankByTheSameRule) {
    world = std::make_unique<World>();
    GameObject* go = world->e().CreateObject("Scooter");
    body = go->AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    auto* own = go->AddComponent<VehicleFuelConsumption>();
    int empty = 0, low = 0, changes = 0;
    own->OnFuelEmpty.Add([&] { ++empty; });
    own->OnFuelLow.Add([&] { ++low; });
    own->OnFuelChanged.Add([&](float, float) { ++changes; });
    Frames(2);
    body->velocity = Vec3{0, 0, 10};
    Frames(2);
    const float cruising = own->currentFuel;
    Frames(50);
    EXPECT_NEAR(cruising - own->currentFuel, 19.1f, 0.05f);
    EXPECT_GE(changes, 52);  // announced on every burning frame

    own->SetFuel(30);
    Frames(300);
    EXPECT_EQ(own->currentFuel, 0);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(empty, 1);

    // Refilled after rolling on dry: charged for the frame after, not for the way driven empty.
    changes = 0;
    EXPECT_FLOAT_EQ(own->AddFuel(50), 50);
    Frames(1);
    EXPECT_NEAR(50 - own->currentFuel, 0.382f, 0.01f);
    own->SetFuel(100);
    EXPECT_FLOAT_EQ(own->AddFuel(5), 0);
    EXPECT_EQ(changes, 4);  // the add, the burn, the set and the add that fitted nothing
    own->SetInfiniteFuel(true);
    Frames(50);
    EXPECT_FLOAT_EQ(own->currentFuel, 100);
}

}  // namespace
}  // namespace courier
