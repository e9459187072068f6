#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/global_constant.h"
#include "game/autoplay.h"
#include "interface/increase_energy.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "services/adjust_tracking_manager.h"
#include "tests/game/shipped_scene_fixture.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

/// The shipped gameplay scene on a returning player's save, played by the autoplayer, whose transcript
/// lines the test keeps.
class AutoplayDetourTest : public testing_support::ShippedGameplayScene {
protected:
    AutoPlayer* Play(int deliveries) {
        player = w.e().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
        player->deliveriesWanted = deliveries;
        player->onDone = [this] { done = true; };
        player->note = [this](const std::string& line) { notes.push_back(line); };
        return player;
    }
    /// Steps frames until `until` holds or `seconds` of game time have passed; `each` runs every frame.
    bool StepUntil(const std::function<bool()>& until, float seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !until(); ++i) {
            w.Step();
            if (each) each();
        }
        return until();
    }
    bool Noted(const std::string& part) const {
        return std::any_of(notes.begin(), notes.end(),
                           [&](const std::string& n) { return n.find(part) != std::string::npos; });
    }
    std::string Last() const { return notes.empty() ? std::string() : notes.back(); }

    std::vector<IncreaseEnergy*> EnergyPickUps() {
        std::vector<IncreaseEnergy*> found;
        w.e().ForEachObject([&](platform::GameObject& o) {
            if (auto* p = o.GetComponent<IncreaseEnergy>(); p && p->isEnergy) found.push_back(p);
        });
        return found;
    }

    AutoPlayer* player = nullptr;
    bool done = false;
    std::vector<std::string> notes;
};

// Low on stamina on the first ride, with a pick-up on the street a few metres ahead: the bicycle rides
// over it (its stamina jumps by the pick-up's 10) and goes on to deliver.
TEST_F(AutoplayDetourTest, ALowBicycleRidesOverAnEnergyPickUpAheadAndGoesOnToDeliver) {
    Play(1);
    ASSERT_TRUE(StepUntil([] { return GlobalConstant::isPlayerOnVehicle; }, 30)) << Last();
    SimpleCycleStamina* stamina = SimpleCycleStamina::Instance.get();
    ASSERT_TRUE(stamina);
    platform::GameObject* bike = VehicleManager::instance->currentVehicle.get();
    ASSERT_TRUE(bike);
    // Under way on its first street, the shipped pick-up nearest the bicycle is laid 6 m ahead of it.
    ASSERT_TRUE(StepUntil([&] {
        auto* rb = bike->GetComponent<platform::Rigidbody>();
        return rb && rb->velocity.Magnitude() > 3.0f;
    }, 10)) << Last();
    const platform::Vec3 at = bike->transform().position(), forward = bike->transform().forward();
    IncreaseEnergy* ahead = EnergyPickUps().front();
    ahead->transform().SetPosition(platform::Vec3{at.x + forward.x * 6, 0, at.z + forward.z * 6});
    w.Step();
    stamina->SetStamina(24);
    float before = stamina->currentStamina, biggestRise = 0;
    ASSERT_TRUE(StepUntil([&] { return Noted("rode over EnergyPickUp_"); }, 20, [&] {
        biggestRise = std::max(biggestRise, stamina->currentStamina - before);
        before = stamina->currentStamina;
    })) << ::testing::PrintToString(notes);
    EXPECT_TRUE(Noted("stamina low (24%): turns off to " + ahead->name()));
    EXPECT_TRUE(ahead->used());
    EXPECT_GE(biggestRise, 9.0f) << "the pick-up's 10 never reached the stamina";
    const auto pickUps = EnergyPickUps();
    EXPECT_EQ(std::count_if(pickUps.begin(), pickUps.end(), [](IncreaseEnergy* p) { return p->used(); }), 1);
    ASSERT_TRUE(StepUntil([this] { return done; }, 120)) << Last();
    EXPECT_FALSE(player->gaveUp());
}

// With every pick-up gone from the street it rides on, and the empty stamina is refilled through the
// dialog as before.
TEST_F(AutoplayDetourTest, WithNoPickUpNearTheWayTheEmptyStaminaIsRefilledThroughTheDialog) {
    for (IncreaseEnergy* p : EnergyPickUps()) p->gameObject()->SetActive(false);
    Play(1);
    ASSERT_TRUE(StepUntil([] { return GlobalConstant::isPlayerOnVehicle; }, 30)) << Last();
    SimpleCycleStamina* stamina = SimpleCycleStamina::Instance.get();
    ASSERT_TRUE(stamina);
    stamina->SetStamina(24);
    ASSERT_TRUE(StepUntil([this] { return Noted("watched a video for stamina"); }, 30)) << Last();
    EXPECT_TRUE(Noted("stamina low (24%): no energy pick-up near the way to the pick point; rides on"));
    EXPECT_FALSE(Noted("turns off to"));
    float most = 0;
    ASSERT_TRUE(StepUntil([this] { return done; }, 120, [&] { most = std::max(most, stamina->currentStamina); }))
        << Last();
    EXPECT_GT(most, 90.0f) << "the dialog's refill of 100";
}

/// The same scene with the motorbike bought, equipped and selected, and the shared tank low.
class AutoplayOnALowTankTest : public AutoplayDetourTest {
protected:
    void SetUp() override {
        platform::PlayerPrefs::SetInt("SelectedVehicle", 3);
        platform::PlayerPrefs::SetString("EquippedVehicle", "Scooter");
        platform::PlayerPrefs::SetInt("Item_Scooter_State", 2);
        AutoplayDetourTest::SetUp();
    }
    /// Stands the tank at `fuel` once the courier sits on the motorbike.
    void RideWith(float fuel) {
        ASSERT_TRUE(StepUntil([] { return GlobalConstant::isPlayerOnVehicle; }, 30)) << Last();
        ASSERT_TRUE(VehicleManager::instance && !VehicleManager::instance->isCycle);
        ASSERT_TRUE(SharedFuelManager::Instance);
        SharedFuelManager::Instance->SetFuel(fuel);
    }
};

// Low on fuel it rides into the nearest station, stops, pays at the dialog the station opens (one
// refill each time it comes in, until the tank is clear of the low mark) and still delivers.
TEST_F(AutoplayOnALowTankTest, ItRefuelsAtTheNearestStationByCashAndStillDelivers) {
    Play(1);
    RideWith(110);
    SharedFuelManager* tank = SharedFuelManager::Instance.get();
    const int bought = AdjustTrackingManager::fuel_buy_count;
    float before = tank->currentFuel, biggestRise = 0;
    ASSERT_TRUE(StepUntil([&] { return Noted("refuelled at FuelStation_"); }, 40, [&] {
        biggestRise = std::max(biggestRise, tank->currentFuel - before);
        before = tank->currentFuel;
    })) << Last();
    EXPECT_TRUE(Noted("fuel low (22%): rides to FuelStation_"));
    EXPECT_TRUE(Noted("paid for fuel at FuelStation_"));
    EXPECT_FALSE(Noted("watched a video for fuel"));
    EXPECT_GE(AdjustTrackingManager::fuel_buy_count, bought + 1);
    EXPECT_GE(biggestRise, 99.0f) << "no refill of 100 reached the tank";
    EXPECT_FALSE(tank->IsLow());
    EXPECT_FALSE(UiManager::instance->OutOffFuelDialouge->activeInHierarchy());
    ASSERT_TRUE(StepUntil([this] { return done; }, 120)) << Last();
    EXPECT_FALSE(player->gaveUp());
}

// A station's dialog that comes up with fuel to spare (the way leads through the station) is not
// answered: the ride goes on, which closes it.
TEST_F(AutoplayOnALowTankTest, AStationsDialogWithFuelToSpareIsRiddenPast) {
    Play(1);
    RideWith(400);
    platform::GameObject* bike = VehicleManager::instance->currentVehicle.get();
    ASSERT_TRUE(bike);
    w.Seconds(1.0f);
    const platform::Vec3 from = bike->transform().position();
    UiManager::instance->ShowOutOffFuelDial();
    w.Seconds(2.0f);
    EXPECT_FALSE(Noted("video for fuel"));
    EXPECT_FALSE(Noted("paid for fuel"));
    EXPECT_GT(platform::Vec3::Distance(from, bike->transform().position()), 3.0f) << "it stopped for the dialog";
    EXPECT_NEAR(SharedFuelManager::Instance->currentFuel, 400, 60);
}

/// The same low tank with the car: it backs out of the station for another refill with its own pedal.
class AutoplayInACarOnALowTankTest : public AutoplayOnALowTankTest {
protected:
    void SetUp() override {
        platform::PlayerPrefs::SetInt("SelectedVehicle", 7);
        platform::PlayerPrefs::SetString("EquippedVehicle", "Car");
        platform::PlayerPrefs::SetInt("Item_Car_State", 2);
        AutoplayDetourTest::SetUp();
    }
};

// The car has no reverse of its own: the brake pedal, held past a stop, backs it. Backing out with the
// pedals let go, the car stood in the station until the back-out gave up; and waiting on the dialog's
// button with the brake still held, it backed out of the zone and came in to pay again and again.
TEST_F(AutoplayInACarOnALowTankTest, ItBacksOutOfTheStationWithTheBrakePedalForAnotherRefillAndLeavesRefuelled) {
    Play(1);
    RideWith(110);
    ASSERT_TRUE(VehicleManager::instance->isCar);
    ASSERT_TRUE(StepUntil([&] { return Noted("backs out of FuelStation_"); }, 40)) << Last();
    ASSERT_TRUE(StepUntil([&] { return Noted("refuelled at FuelStation_") || Noted("cannot back out"); }, 60)) << Last();
    EXPECT_FALSE(Noted("cannot back out")) << Last();
    EXPECT_FALSE(SharedFuelManager::Instance->IsLow());
    EXPECT_FALSE(UiManager::instance->OutOffFuelDialouge->activeInHierarchy());
}

}  // namespace
}  // namespace courier
