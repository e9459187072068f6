// The road line and the guide lines on a small street grid: when they show, what they draw, and what
// they do when their ends go away.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/render.h"
#include "tests/support/world.h"
#include "vehicles/vehicle_manager.h"
#include "world/draw_map_path.h"
#include "world/guide_lines.h"
#include "world/statics.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

/// The hub as the lines see it: whether an order is under way, the player and the current customer.
class FakeHub : public GameHub {
public:
    bool orderActive = false;
    platform::Ref<GameObject> player, customer;
    bool OrderActive() const override { return orderActive; }
    GameObject* OnFootPlayer() const override { return player.get(); }
    GameObject* CurrentCustomer() const override { return customer.get(); }
};

/// 80 m of ground with a street along x at z = 0 and one along z at x = 30; the road line rides on the
/// vehicle, which starts on the first street, the target on the second.
class GuidanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldStatics();
        w = std::make_unique<testing_support::World>();
        // The first street covers z from -3 to 3 over the full width; the second covers x from 27
        // to 33 and z from -40 to 0. They overlap at the crossing, so the way from vehicle to
        // target stays on road area 3 and has one turn.
        platform::NavGeometry g;
        g.AddSurface({0, 0, 0}, {80, 0, 80}, platform::NavMesh::kWalkable);
        g.AddVolume({0, 0, 0}, {80, 2, 6}, 3);
        g.AddVolume({30, 0, -20}, {6, 2, 40}, 3);
        // The single name passed here ends up on area 3, the number both street volumes carry; the
        // road line looks the area up by that name.
        ASSERT_TRUE(platform::Navigation::mesh().Build(g, {"Road"}));

        hub = w->e().CreateObject("GameManager")->AddComponent<FakeHub>();
        // The lines reach the hub and the vehicle roster through these static pointers, so the
        // fixture fills them by hand; ResetWorldStatics in TearDown is there to keep them from
        // reaching the next test.
        GameHub::instance = hub;
        auto* roster = w->e().CreateObject("Vehicles")->AddComponent<VehicleManager>();
        vehicle = w->e().CreateObject("Bike");
        vehicle->transform().SetPosition({-20, 0, 0});
        roster->currentVehicle = vehicle;
        VehicleManager::instance = roster;
        player = w->e().CreateObject("Player");
        player->transform().SetPosition({-20, 0, 1});
        hub->player = player;

        route = w->e().CreateObject("RouteLine", vehicle)->AddComponent<DrawMapPath>();
        line = route->gameObject()->AddComponent<platform::Shape>();
        line->kind = platform::Shape::Kind::Line;
        route->line = line;
        // The distance to the target under which the road line hides.
        route->maxDistance = 6;
        onFoot = w->e().CreateObject("PlayerLine");
        // The on-foot line starts switched off, so a test that finds it active knows the road line
        // switched it on.
        onFoot->SetActive(false);
        route->_playerLine = onFoot;
        target = w->e().CreateObject("Target");
        target->transform().SetPosition({30, 0, -30});
        route->Target = target;
        // One frame lets the components start up before a test changes the riding state or moves
        // the vehicle.
        w->Step();
    }
    void TearDown() override {
        w.reset();
        ResetWorldStatics();
    }
    void Ride(bool orderActive = true) {
        GlobalConstant::isPlayerOnVehicle = true;
        hub->orderActive = orderActive;
    }
    // Tests move the vehicle before they wait, since a vehicle that has not moved gets no new
    // line; the one metre from x = -20 to -19 is enough.
    void MoveVehicle(Vec3 p) { vehicle->transform().SetPosition(p); }

    std::unique_ptr<testing_support::World> w;
    FakeHub* hub = nullptr;
    GameObject* vehicle = nullptr;
    GameObject* player = nullptr;
    GameObject* target = nullptr;
    GameObject* onFoot = nullptr;
    DrawMapPath* route = nullptr;
    platform::Shape* line = nullptr;
};

TEST_F(GuidanceTest, RidingWithAnOrderDrawsTheRoadWayLiftedAboveTheRoad) {
    Ride();
    MoveVehicle({-19, 0, 0});
    w->Seconds(0.6f);
    EXPECT_TRUE(line->enabled);
    EXPECT_FALSE(onFoot->activeSelf());
    const std::vector<Vec3>& points = line->points;
    // Start on the road, a corner at the crossing, the end: 1 + 2 corners + 10 between each pair.
    ASSERT_GE(points.size(), 3u + 10u * 2u);
    EXPECT_EQ(route->totalPositions, static_cast<int>(points.size()));
    // The band runs from -0.1 to 0.4, which leaves room for the height of the mesh itself under
    // the lift.
    for (const Vec3& p : points) EXPECT_NEAR(p.y, 0.15f, 0.25f);
    EXPECT_NEAR(points.front().x, -19, 0.01f);
    EXPECT_NEAR(points.back().x, 30, 1.0f);
    EXPECT_NEAR(points.back().z, -30, 1.0f);
    bool turnsAtTheCrossing = false;
    // The box is the crossing widened by a metre or so. A straight line from the vehicle to the
    // target would be near z = -27 when it reaches x = 26, so only a line that follows the streets
    // has a point in here.
    for (const Vec3& p : points) turnsAtTheCrossing |= p.x > 26 && p.x < 34 && p.z > -4 && p.z < 4;
    EXPECT_TRUE(turnsAtTheCrossing);
}

TEST_F(GuidanceTest, AStartOffTheRoadIsJoinedToItByElevenPoints) {
    Ride();
    MoveVehicle({-19, 0, 10});  // 7 m north of the street's edge
    w->Seconds(0.6f);
    ASSERT_FALSE(line->points.empty());
    // The vehicle's own position stays the first point, although the path itself starts where the
    // road begins.
    EXPECT_NEAR(line->points.front().z, 10, 0.01f);
    EXPECT_NEAR(line->points[11].z, 3, 0.6f);  // the snapped start, after ten points between
}

TEST_F(GuidanceTest, OnFootTheRoadLineGivesWayToTheOnFootLine) {
    Ride();
    MoveVehicle({-19, 0, 0});
    w->Seconds(0.6f);
    GlobalConstant::isPlayerOnVehicle = false;
    // One frame is enough: the change to the on-foot line does not wait for the next rebuild of
    // the path.
    w->Step();
    EXPECT_FALSE(line->enabled);
    EXPECT_TRUE(onFoot->activeSelf());
}

TEST_F(GuidanceTest, WithoutAnOrderTheRoadLineIsNeverSwitchedOn) {
    Ride(false);
    // Switched off by hand first, so the check shows that riding without an order does not switch
    // it on, whatever state it started in.
    line->enabled = false;
    MoveVehicle({-19, 0, 0});
    w->Seconds(1.2f);
    EXPECT_FALSE(line->enabled);
}

TEST_F(GuidanceTest, StandingStillKeepsThePointsAndANewTargetWithoutARoadKeepsTheLastLine) {
    Ride();
    MoveVehicle({-19, 0, 0});
    w->Seconds(0.6f);
    // A copy, because the line's own points may be replaced while the test runs.
    const std::vector<Vec3> drawn = line->points;
    target->transform().SetPosition({30, 0, -10});
    w->Seconds(1.2f);
    EXPECT_EQ(line->points.size(), drawn.size());  // not moved: not rebuilt
    // Off the mesh entirely: no road within reach of the target, so no path.
    target->transform().SetPosition({500, 0, 500});
    // This time the vehicle does move, so a rebuild is due. The unchanged count shows that a
    // search without a path leaves the old points in place instead of emptying the line.
    MoveVehicle({-15, 0, 0});
    w->Seconds(0.6f);
    EXPECT_EQ(line->points.size(), drawn.size());
}

TEST_F(GuidanceTest, NearTheTargetTheLineStaysHiddenInEveryFrameAndShowsAgainFartherOff) {
    Ride();
    MoveVehicle({-19, 0, 0});
    w->Seconds(0.6f);
    ASSERT_TRUE(line->enabled);
    // 2 m in x and 3 m in z from the target make about 3.6 m.
    MoveVehicle({28, 0, -27});  // within 6 m
    w->Seconds(0.6f);
    int shownFrames = 0;
    // Two seconds' worth of frames at 60 a second are looked at one by one, because a rebuild that
    // showed the line for a single frame would flicker and slip past a check at the end.
    for (int i = 0; i < 120; ++i) {
        w->Step();
        shownFrames += line->enabled ? 1 : 0;
    }
    EXPECT_EQ(shownFrames, 0);
    // 25 m short of the target, well outside the 6 m.
    MoveVehicle({30, 0, -5});
    w->Seconds(0.6f);
    EXPECT_TRUE(line->enabled);
}

TEST_F(GuidanceTest, AboveTheElevationThresholdTheProximityRuleIsOff) {
    Ride();
    // The same spot as in the proximity test, but 2.5 m up. The straight distance is still only
    // about 4.4 m, under the limit of 6, so it is the height alone that keeps the line visible.
    MoveVehicle({28, 2.5f, -27});
    w->Seconds(0.6f);
    EXPECT_TRUE(line->enabled);
    EXPECT_FALSE(line->points.empty());
}

TEST_F(GuidanceTest, ResetTargetLeadsTheLineBackToTheVehicle) {
    route->ResetTarget();
    EXPECT_EQ(route->Target.get(), vehicle);
}

TEST_F(GuidanceTest, TheWayBackToTheVehicleShowsBeyondOneMetreOrThreeWithAnAcceptedOrder) {
    // The component is added while its object is inactive, so the player and the height are set
    // before it first runs.
    auto* back = onFoot->AddComponent<DrawLineToTarget>();
    back->player = player;
    back->player_yValue = 1.0f;
    onFoot->SetActive(true);
    struct Case {
        float away;
        bool accepted;
        bool shown;
    };
    // 2.5 m lies between the two limits: it would show the line without an order, so only the
    // accepted order can hide it there.
    for (const Case& c : {Case{0.8f, false, false}, Case{1.5f, false, true}, Case{2.5f, true, false},
                          Case{3.5f, true, true}}) {
        GlobalConstant::orderAccpted = c.accepted;
        player->transform().SetPosition(vehicle->transform().position() + Vec3{c.away, 0, 0});
        w->Step();
        // The fixture gave this object no shape, so finding one means the line component added it
        // itself.
        auto* shape = onFoot->GetComponent<platform::Shape>();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->enabled, c.shown) << c.away << (c.accepted ? " accepted" : "");
        if (c.shown) {
            ASSERT_EQ(shape->points.size(), 2u);
            // The first point is the player's end, drawn at player_yValue instead of the player's
            // own height of 0; the second is the vehicle's end.
            EXPECT_FLOAT_EQ(shape->points[0].y, 1.0f);
            EXPECT_FLOAT_EQ(shape->points[1].x, vehicle->transform().position().x);
        }
    }
}

TEST_F(GuidanceTest, TheTutorialLineShowsWhileRidingAndHidesNearTheCustomer) {
    GameObject* customer = w->e().CreateObject("Customer");
    customer->transform().SetPosition({20, 0, 10});
    hub->customer = customer;
    GameObject* o = w->e().CreateObject("TutorialLine");
    o->SetActive(false);
    auto* tutorial = o->AddComponent<DrawLineTutorial>();
    tutorial->tutorial_line = true;
    tutorial->maxDistance = 4;
    o->SetActive(true);
    auto* shape = o->GetComponent<platform::Shape>();
    ASSERT_NE(shape, nullptr);
    GlobalConstant::isPlayerOnVehicle = false;
    w->Step();
    // The player is far from the customer here, so it is being on foot that hides the line.
    EXPECT_FALSE(shape->enabled);
    GlobalConstant::isPlayerOnVehicle = true;
    w->Step();
    EXPECT_TRUE(shape->enabled);
    EXPECT_FLOAT_EQ(shape->points[1].x, 20);
    // 2 m and 1 m away along the two axes is about 2.2 m, inside the 4 m.
    player->transform().SetPosition({18, 0, 9});
    w->Step();
    EXPECT_FALSE(shape->enabled);
}

TEST_F(GuidanceTest, ATutorialLineWhoseCustomerWentWithItsLevelFollowsTheNextCustomer) {
    GameObject* first = w->e().CreateObject("FirstCustomer");
    first->transform().SetPosition({20, 0, 10});
    hub->customer = first;
    GameObject* o = w->e().CreateObject("TutorialLine");
    o->SetActive(false);
    auto* tutorial = o->AddComponent<DrawLineTutorial>();
    tutorial->tutorial_line = true;
    o->SetActive(true);
    GlobalConstant::isPlayerOnVehicle = true;
    w->Step();
    platform::Destroy(first);  // the delivered level goes, its customer with it
    // The hub's reference to the customer is not cleared by hand, so the line has to cope with one
    // whose object has been destroyed.
    w->Frames(2);
    auto* shape = o->GetComponent<platform::Shape>();
    EXPECT_FALSE(shape->enabled);  // between levels there is nobody to lead to
    GameObject* next = w->e().CreateObject("NextCustomer");
    next->transform().SetPosition({-30, 0, 20});
    hub->customer = next;
    // One frame after the hub names a new customer the line must have picked it up; a target
    // looked up only once would leave it hidden.
    w->Step();
    EXPECT_TRUE(shape->enabled);
    EXPECT_FLOAT_EQ(shape->points[1].x, -30);
}

TEST_F(GuidanceTest, ATutorialLineSwitchedOnBeforeTheHubWokeFindsThePlayerAfterwards) {
    GameObject* customer = w->e().CreateObject("Customer");
    customer->transform().SetPosition({20, 0, 10});
    hub->customer = customer;
    GameHub::instance = nullptr;  // the scene's line is switched on while the hub is still being built
    GameObject* o = w->e().CreateObject("TutorialLine");
    o->SetActive(false);
    auto* tutorial = o->AddComponent<DrawLineTutorial>();
    tutorial->tutorial_line = true;
    tutorial->target = customer;
    o->SetActive(true);
    GameHub::instance = hub;
    GlobalConstant::isPlayerOnVehicle = true;
    // The hub was missing when the line was switched on, so the player has to be looked up again
    // in a later frame. The start at x = -20 is the player's position, proof that the lookup
    // succeeded.
    w->Step();
    auto* shape = o->GetComponent<platform::Shape>();
    EXPECT_TRUE(shape->enabled);
    EXPECT_FLOAT_EQ(shape->points[0].x, -20);
}

TEST_F(GuidanceTest, AGuideLineThatIsNoTutorialLineShowsAgainOnceThePlayerIsFartherThanItsDistance) {
    GameObject* customer = w->e().CreateObject("Customer");
    customer->transform().SetPosition({20, 0, 10});
    hub->customer = customer;
    GameObject* o = w->e().CreateObject("GuideLine");
    o->SetActive(false);
    auto* guide = o->AddComponent<DrawLineTutorial>();
    guide->maxDistance = 4;
    o->SetActive(true);
    auto* shape = o->GetComponent<platform::Shape>();
    // 1 m from the customer, inside the 4 m; the second position is 20 m away. Going from near to
    // far checks that hiding the line does not stop it from measuring the distance.
    player->transform().SetPosition({19, 0, 10});
    w->Step();
    EXPECT_FALSE(shape->enabled);
    player->transform().SetPosition({0, 0, 10});
    w->Step();
    EXPECT_TRUE(shape->enabled);
}

TEST_F(GuidanceTest, TheRoadLineAsksForTheRoadAreaByItsName) {
    w->Step();
    // The field is a bit mask and not an area number: area 3 becomes 1 << 3 = 8.
    EXPECT_EQ(route->RoadArea, 1 << 3);
}

}  // namespace
}  // namespace courier
