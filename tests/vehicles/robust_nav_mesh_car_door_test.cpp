// The walk to a parked car's door on the navigation mesh: the agent walk, the straight walk it falls back
// to, the watch that ends it, the mesh search and the player's control taken and handed back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "tests/vehicles/parked_car_fixture.h"
#include "vehicles/robust_nav_mesh_car_door.h"

namespace courier {
namespace {

using platform::NavMesh;
using platform::Vec3;

// The ground round the car, 30 m square, with the car's footprint kept off the mesh.
platform::NavGeometry GroundAround(bool carOnIt) {
    platform::NavGeometry g;
    // The mesh lies a voxel above the surface it is built from: this one lies on the ground at y 0.
    g.AddSurface({0, -0.2f, 0}, {30, 0, 30}, NavMesh::kWalkable);
    if (carOnIt) g.AddVolume({0, 0, 0}, {2, 2, 4}, NavMesh::kNotWalkable);
    return g;
}

class RobustCarDoorTest : public testing_parked_car::ParkedCarFixture {
protected:
    void AddWalk() override {
        if (withMesh) {
            EXPECT_TRUE(platform::Navigation::mesh().Build(GroundAround(true), {}));
        }
        walk = car->AddComponent<RobustNavMeshCarDoor>();
        walk->leftDoorPoint = door;
    }
    platform::NavMeshAgent* agent() const { return player->GetComponent<platform::NavMeshAgent>(); }
    // Steps until the walk is over (at most `seconds`), and says whether the player ever stood in the car.
    bool WalkThrough(float seconds) {
        bool inCar = false;
        for (float t = 0; t < seconds && walk->isMoving; t += 0.02f) {
            w->Step(0.02f);
            const Vec3 p = player->transform().position();
            inCar = inCar || (std::abs(p.x) < 0.95f && std::abs(p.z) < 1.95f);
        }
        return inCar;
    }
    void ExpectAtTheDoorWithControlBack() {
        EXPECT_FALSE(walk->isMoving);
        EXPECT_EQ(player->transform().position(), door->transform().position());
        EXPECT_TRUE(controller->enabled());
        EXPECT_FALSE(gate->enabled()) << "off before the walk, off after it";
        EXPECT_TRUE(nameplate->enabled());
        EXPECT_TRUE(walk->disabledPlayerScripts().empty());
        if (agent()) {
            EXPECT_FALSE(agent()->enabled()) << "the agent lets go of the player";
        }
        EXPECT_NEAR(player->transform().forward().x, 1, 0.05f);  // toward the car's middle, level
        EXPECT_NEAR(player->transform().forward().y, 0, 1e-4f);
    }
    bool withMesh = true;
    RobustNavMeshCarDoor* walk = nullptr;
};

class RobustCarDoorWithoutMeshTest : public RobustCarDoorTest {
protected:
    RobustCarDoorWithoutMeshTest() { withMesh = false; }
};

TEST_F(RobustCarDoorTest, AnAgentWalksThePlayerRoundTheCarToTheDoorAndHandsBackOnlyWhatItTook) {
    platform::LogCapture log;
    EnterAt({2.5f, 0, 0});
    ASSERT_TRUE(walk->playerInTrigger);
    ASSERT_TRUE(walk->isMoving);
    EXPECT_TRUE(walk->usingNavMesh);
    EXPECT_TRUE(log.Contains("Using NavMesh navigation"));
    ASSERT_NE(agent(), nullptr) << "the player gets an agent for the walk";
    EXPECT_TRUE(agent()->enabled());
    EXPECT_EQ(agent()->speed, 3.5f);
    EXPECT_EQ(agent()->acceleration, 8.0f);
    EXPECT_EQ(agent()->stoppingDistance, 0.1f);
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(gate->enabled());
    EXPECT_TRUE(nameplate->enabled());
    ASSERT_EQ(walk->disabledPlayerScripts().size(), 1u) << "only the script that was on";

    EXPECT_FALSE(WalkThrough(14)) << "the agent walks round the car, not through it";
    ExpectAtTheDoorWithControlBack();
    EXPECT_TRUE(log.Contains("Movement completed using NavMesh method"));
    EXPECT_FALSE(log.Contains("timed out"));

    // Leaving and coming back walks again, on the same agent; a walk never starts twice at once.
    EnterAt({0, 0, 30});
    EXPECT_FALSE(walk->playerInTrigger);
    EnterAt({-2.5f, 0, -2});
    ASSERT_TRUE(walk->isMoving);
    EXPECT_EQ(player->GetComponents<platform::NavMeshAgent>().size(), 1u);
    WalkThrough(14);
    ExpectAtTheDoorWithControlBack();
}

TEST_F(RobustCarDoorTest, AStuckAgentIsWatchedForFifteenSecondsAndTheWalkEndsAtTheDoor) {
    walk->moveSpeed = 0;
    platform::LogCapture log;
    EnterAt({2.5f, 0, 0});
    ASSERT_TRUE(walk->usingNavMesh);
    const Vec3 stuck = player->transform().position();
    w->Seconds(14.8f, 0.02f);
    EXPECT_TRUE(walk->isMoving);
    EXPECT_LT(Vec3::Distance(player->transform().position(), stuck), 0.05f);
    w->Seconds(0.4f, 0.02f);
    EXPECT_TRUE(log.Contains("NavMesh movement timed out", platform::LogLevel::Warning));
    ExpectAtTheDoorWithControlBack();
}

TEST_F(RobustCarDoorTest, APathLostOnTheWayTurnsIntoAStraightWalkOnceAndTheScriptsStillComeBack) {
    platform::LogCapture log;
    EnterAt({2.5f, 0, 0});
    ASSERT_TRUE(walk->usingNavMesh);
    w->Seconds(0.5f, 0.02f);
    platform::Navigation::mesh().Clear();  // the agent's path is gone with its mesh
    w->Seconds(0.1f, 0.02f);
    EXPECT_TRUE(log.Contains("NavMesh path became invalid, switching to fallback", platform::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("Fallback movement from"));
    EXPECT_TRUE(walk->isMoving);
    EXPECT_FALSE(walk->usingNavMesh);
    EXPECT_FALSE(agent()->enabled()) << "the agent no longer holds the player";
    EXPECT_FALSE(controller->enabled());
    WalkThrough(3);
    ExpectAtTheDoorWithControlBack();
    EXPECT_TRUE(log.Contains("Movement completed using Fallback method"));
}

TEST_F(RobustCarDoorWithoutMeshTest, WithoutAMeshTheStraightWalkEasesToTheDoorUnlessItIsSwitchedOff) {
    // The start-up check has said so.
    platform::LogCapture log;
    walk->ForceValidatePositions();
    EXPECT_TRUE(log.Contains("No NavMesh found in scene!", platform::LogLevel::Warning));

    EnterAt({-2.9f, 0, 2.5f});  // 2.5 m from the door: half a second at 5 m/s
    ASSERT_TRUE(walk->isMoving);
    EXPECT_FALSE(walk->usingNavMesh);
    EXPECT_EQ(agent(), nullptr);
    EXPECT_TRUE(log.Contains("NavMesh failed or unavailable, using fallback movement"));
    EXPECT_FALSE(controller->enabled());
    w->Seconds(0.25f, 0.02f);
    const Vec3 mid = player->transform().position();
    EXPECT_NEAR(mid.x, -2.25f, 0.15f);  // the eased walk is halfway at half time
    EXPECT_NEAR(mid.z, 1.5f, 0.25f);
    w->Seconds(0.3f, 0.02f);
    ExpectAtTheDoorWithControlBack();
    EXPECT_TRUE(log.Contains("Movement completed using Fallback method"));

    // With the straight walk switched off nothing moves and control stays with the player.
    walk->useFallbackMovement = false;
    EnterAt({0, 0, 30});
    EnterAt({-2.9f, 0, 2.5f});
    EXPECT_FALSE(walk->isMoving);
    EXPECT_TRUE(log.Contains("Cannot move player: NavMesh unavailable and fallback disabled", platform::LogLevel::Error));
    EXPECT_EQ(player->transform().position(), (Vec3{-2.9f, 0, 2.5f}));
    EXPECT_TRUE(controller->enabled());
}

TEST_F(RobustCarDoorTest, ADoorOffTheMeshIsMovedOntoItAndOneOutOfReachSendsTheWalkStraight) {
    // A door point inside the car's footprint is moved onto the mesh beside it at start-up.
    door->transform().SetPosition({-0.5f, 0, 0.5f});
    platform::LogCapture log;
    walk->ForceValidatePositions();
    EXPECT_TRUE(log.Contains("Auto-fixing Left Door Point position to valid NavMesh location"));
    const Vec3 fixed = door->transform().position();
    EXPECT_TRUE(walk->IsPositionOnNavMesh(fixed));
    EXPECT_LT(fixed.x, -1.0f);

    // Without the fix it stays and is warned about.
    walk->autoFixPositions = false;
    door->transform().SetPosition({-0.5f, 0, 0.5f});
    walk->ForceValidatePositions();
    EXPECT_TRUE(log.Contains("Left Door Point is not on NavMesh. Consider moving it or enabling autoFixPositions.",
                             platform::LogLevel::Warning));
    EXPECT_EQ(door->transform().position(), (Vec3{-0.5f, 0, 0.5f}));

    // A door farther from the mesh than the search reaches: the agent is not tried, the straight walk runs.
    walk->autoFixPositions = true;
    walk->maxSearchDistance = 3;
    door->transform().SetPosition({-1.6f, 6, 0.5f});
    EnterAt({-2.9f, 0, 0.5f});
    EXPECT_TRUE(log.Contains("No valid NavMesh position found for Destination within 3 units", platform::LogLevel::Error));
    ASSERT_TRUE(walk->isMoving);
    EXPECT_FALSE(walk->usingNavMesh);
    WalkThrough(3);
    EXPECT_EQ(player->transform().position(), door->transform().position());
    EXPECT_TRUE(controller->enabled());

    // A player standing off the mesh is not moved onto it without the fix: the straight walk runs from
    // where he stands.
    walk->autoFixPositions = false;
    walk->maxSearchDistance = 10;
    door->transform().SetPosition({-1.6f, 0, 0.5f});
    EnterAt({0, 0, 30});
    EnterAt({-2.9f, 0.5f, 0.5f});
    EXPECT_TRUE(log.Contains("Player not on NavMesh and autoFixPositions is disabled", platform::LogLevel::Warning));
    ASSERT_TRUE(walk->isMoving);
    EXPECT_FALSE(walk->usingNavMesh);
    w->Step(0.02f);
    EXPECT_NEAR(player->transform().position().y, 0.5f, 0.01f);
    WalkThrough(3);
    EXPECT_EQ(player->transform().position(), door->transform().position());
}

TEST_F(RobustCarDoorTest, TheSearchWidensMetreByMetreAndAPointAtTheOriginIsFound) {
    EXPECT_TRUE(walk->IsPositionOnNavMesh({5, 0, 5}));
    EXPECT_FALSE(walk->IsPositionOnNavMesh({5, 0.5f, 5}));
    const auto above = walk->GetNearestNavMeshPosition({5, 2.5f, 5});
    ASSERT_TRUE(above.has_value());
    EXPECT_NEAR(above->y, 0, 0.2f);
    platform::LogCapture log;
    EXPECT_FALSE(walk->GetNearestNavMeshPosition({5, 40, 5}).has_value());
    EXPECT_TRUE(log.Contains("No valid NavMesh position found for Query Position within 10 units", platform::LogLevel::Error));

    // On a mesh without the car, the world's origin is a point of the mesh like any other: a door there
    // is walked to by the agent.
    ASSERT_TRUE(platform::Navigation::mesh().Build(GroundAround(false), {}));
    const auto origin = walk->GetNearestNavMeshPosition({0, 0, 0});
    ASSERT_TRUE(origin.has_value());
    EXPECT_LT(origin->Magnitude(), 0.1f);
    door->transform().SetPosition(*origin);
    EnterAt({2.5f, 0, 0});
    EXPECT_TRUE(walk->usingNavMesh);
    EXPECT_TRUE(walk->isMoving);
}

TEST_F(RobustCarDoorTest, OnlyThePlayerCountsAndWithoutWalkInOnEntryTheZoneOnlyNotesThePlayer) {
    auto* stranger = w->e().CreateObject("Stranger");
    stranger->AddComponent<platform::CapsuleCollider>()->center = {0, 1, 0};
    stranger->AddComponent<platform::Rigidbody>()->SetKinematic(true);
    stranger->transform().SetPosition({2.5f, 0, 0});
    w->Step(0.02f);
    EXPECT_FALSE(walk->playerInTrigger);

    walk->moveOnTriggerEnter = false;
    EnterAt({2.5f, 0, 1});
    EXPECT_TRUE(walk->playerInTrigger);
    EXPECT_FALSE(walk->isMoving);
    EXPECT_TRUE(controller->enabled());

    // Switched off mid-walk, the car hands the player's control back and the agent lets go.
    walk->moveOnTriggerEnter = true;
    EnterAt({0, 0, 30});
    EnterAt({2.5f, 0, 0});
    ASSERT_TRUE(walk->isMoving);
    walk->SetEnabled(false);
    EXPECT_FALSE(walk->isMoving);
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(agent()->enabled());
}

TEST_F(RobustCarDoorTest, AFreshComponentHasTheDefaults) {
    const RobustNavMeshCarDoor& d = *w->e().CreateObject("OtherCar")->AddComponent<RobustNavMeshCarDoor>();
    EXPECT_EQ(d.moveSpeed, 3.5f);
    EXPECT_EQ(d.acceleration, 8.0f);
    EXPECT_EQ(d.stoppingDistance, 0.1f);
    EXPECT_EQ(d.pathEndThreshold, 0.5f);
    EXPECT_EQ(d.maxSearchDistance, 10.0f);
    EXPECT_TRUE(d.autoFixPositions && d.useFallbackMovement && d.faceCarAfterMove && d.moveOnTriggerEnter &&
                d.showDebugInfo);
    EXPECT_EQ(d.fallbackMoveSpeed, 5.0f);
    EXPECT_EQ(d.manualMoveKey, 'E');
    EXPECT_FLOAT_EQ(d.fallbackCurve(0.5f), 0.5f);
    EXPECT_FALSE(d.isMoving || d.playerInTrigger || d.usingNavMesh);
}

}  // namespace
}  // namespace courier
