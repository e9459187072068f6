/*
 * Moves a courier along a row of hidden markers while the fuel level changes, and checks which
 * marker is shown. With continuous updates on, the switch watches the tank: below 30 it repeatedly
 * shows the marker nearest its reference point, and when fuel is back at 30 it hides them all
 * once. Manual calls make the same choice without waiting for a search. Shown lists the markers in
 * the order they were created, at x = -10, 10 and 30.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "tests/support/world.h"
#include "vehicles/nearest_game_object_activator.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/statics.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;
using testing_support::World;

constexpr float kFrame = 0.02f;

/// A tank, three station markers along x and the switch measuring from a moving courier.
class NearestSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVehiclesStatics();
        world = std::make_unique<World>();
        platform::BuildScope scope(world->e());
        tank = world->e().CreateObject("Tank")->AddComponent<SharedFuelManager>();
        tank->enableAutoSave = false;
        courier = world->e().CreateObject("Courier");
        for (float x : {-10.0f, 10.0f, 30.0f}) {
            GameObject* marker = world->e().CreateObject("Marker");
            marker->transform().SetPosition({x, 0, 0});
            // Hidden from the start, so a visible marker is one that the switch, or the test
            // itself, has turned on.
            marker->SetActive(false);
            markers.push_back(marker);
        }
        nearest = world->e().CreateObject("Switch")->AddComponent<NearestGameObjectActivator>();
        nearest->targetObjects = markers;
        nearest->referencePoint = courier;
        nearest->updateContinuously = true;
    }
    void TearDown() override {
        world.reset();
        ResetVehiclesStatics();
    }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const Ref<GameObject>& m : markers) shown.push_back(m->activeSelf());
        return shown;
    }

    std::unique_ptr<World> world;
    SharedFuelManager* tank = nullptr;
    GameObject* courier = nullptr;
    std::vector<Ref<GameObject>> markers;
    NearestGameObjectActivator* nearest = nullptr;
};

TEST_F(NearestSwitchTest, BelowThirtyFuelOnlyTheNearestTargetShowsAndFollowsTheCourier) {
    world->Step(kFrame);
    tank->SetFuel(30);
    world->Frames(10, kFrame);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false})) << "30 is not low";

    // From 12 the distances are 22, 2 and 18, so the middle marker wins. From 25, further down,
    // they are 35, 15 and 5, and the last one takes over.
    courier->transform().SetPosition({12, 0, 0});
    tank->SetFuel(29.9f);
    world->Frames(5, kFrame);  // within 0.1 s of game time
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(nearest->GetCurrentActiveObject(), markers[1].get());

    courier->transform().SetPosition({25, 0, 0});
    world->Frames(6, kFrame);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true})) << "searched again as the courier moves";

    tank->SetFuel(30);
    // A single frame is enough: hiding does not wait for the search interval.
    world->Step(kFrame);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false})) << "refuelled to 30: all hidden once";
    EXPECT_EQ(nearest->GetCurrentActiveObject(), nullptr);
    markers[0]->SetActive(true);
    world->Frames(5, kFrame);
    EXPECT_TRUE(markers[0]->activeSelf()) << "hidden once, not every frame";
}

TEST_F(NearestSwitchTest, WithoutContinuousUpdatesItOnlyHidesWhenFuelComesBack) {
    nearest->updateContinuously = false;
    courier->transform().SetPosition({2, 0, 0});
    world->Step(kFrame);
    tank->SetFuel(5);
    // 0.4 s at low fuel, several search intervals, and still nothing is shown.
    world->Frames(20, kFrame);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    nearest->ManualActivateNearest();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false})) << "the courier at 2 is nearest the 10 m marker";
    tank->SetFuel(200);
    // Hiding on refuelling works even with continuous updates off, and also for a marker shown by
    // hand.
    world->Step(kFrame);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(NearestSwitchTest, TiesGoToTheEarlierTargetAndMissingTargetsAreSkipped) {
    courier->transform().SetPosition({0, 0, 0});
    world->Step(kFrame);
    // Called directly, so the choice is checked before another frame can change it.
    nearest->ActivateNearestObject();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false})) << "-10 and 10 tie: the earlier wins";

    // The list keeps its entry for the destroyed marker, so the search has to step over it; of the
    // two left, 10 is nearer to 0 than 30.
    platform::Destroy(markers[0].get());
    world->Step(kFrame);
    nearest->ActivateNearestObject();
    EXPECT_EQ(nearest->GetCurrentActiveObject(), markers[1].get());

    EXPECT_EQ(GameObjectUtils::ActivateNearest({}, {}), nullptr);
    EXPECT_EQ(GameObjectUtils::ActivateNearest({markers[0]}, {}), nullptr) << "only a destroyed one";
    // From 40 the distances are 30 and 10. Showing the last marker must also hide the middle one
    // left on by the call above.
    EXPECT_EQ(GameObjectUtils::ActivateNearest(markers, {40, 0, 0}), markers[2].get());
    EXPECT_FALSE(markers[1]->activeSelf());
    EXPECT_TRUE(markers[2]->activeSelf());
}

TEST_F(NearestSwitchTest, NoTargetsIsWarnedAndNoTankDoesNothing) {
    // Emptied before the fuel drops, so the first search at low fuel finds no targets and has to
    // warn.
    nearest->targetObjects.clear();
    world->Step(kFrame);
    platform::LogCapture log;
    tank->SetFuel(10);
    world->Frames(20, kFrame);
    EXPECT_TRUE(log.Contains("No target objects assigned!", platform::LogLevel::Warning));

    nearest->targetObjects = markers;
    // The targets are back but there is no tank to read, and a missing tank must not count as low
    // fuel.
    platform::Destroy(tank->gameObject());
    world->Frames(20, kFrame);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace courier
