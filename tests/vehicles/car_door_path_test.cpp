// The walk round a parked car to its door: the path it plans, the walk along it, and the player's
// control taken and handed back.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/vehicles/parked_car_fixture.h"
#include "vehicles/car_obstacle_avoidance_path.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

/// The parked car with the walk round its corners.
class CarDoorPathTest : public testing_parked_car::ParkedCarFixture {
protected:
    void AddWalk() override {
        walk = car->AddComponent<CarObstacleAvoidancePath>();
        walk->leftDoorPoint = door;
    }
    CarObstacleAvoidancePath* walk = nullptr;
};

TEST_F(CarDoorPathTest, ThePathIsStraightWhenClearAndGoesRoundOneOrTwoCornersAtTheWalkersHeight) {
    struct Case {
        Vec3 start, door;
        std::vector<Vec3> corners;
    };
    const Case cases[] = {
        // Clear all the way, though the car stands just past the door on the same line.
        {{-2.9f, 0, 0.5f}, {-1.6f, 0, 0.5f}, {}},
        // From the far side: round the front right corner.
        {{2.5f, 0, 0}, {-1.6f, 0, 0.5f}, {{2, 0, 3}}},
        // A door near the back: round the front right and then the back right corner.
        {{2.5f, 0, 0}, {-1.6f, 0, -1.2f}, {{2, 0, 3}, {2, 0, -3}}},
        // From the left side behind the car the front left corner comes first.
        {{-0.5f, 0, -3.5f}, {1.6f, 0, 3.5f}, {{-2, 0, 3}}},
    };
    w->Step(0.02f);  // the walk's start-up has found the car's body
    for (const Case& c : cases) {
        door->transform().SetPosition(c.door);
        walk->GeneratePath(c.start);
        ASSERT_EQ(walk->pathPoints.size(), c.corners.size() + 2) << c.start.x << "," << c.start.z;
        EXPECT_EQ(walk->pathPoints.front(), c.start);
        EXPECT_EQ(walk->pathPoints.back(), c.door);
        for (std::size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_NEAR(walk->pathPoints[i + 1].x, c.corners[i].x, 1e-4f);
            EXPECT_NEAR(walk->pathPoints[i + 1].z, c.corners[i].z, 1e-4f);
            EXPECT_EQ(walk->pathPoints[i + 1].y, c.start.y) << "corners stand where the walker walks";
        }
    }
    // Something other than the car in the way does not count.
    auto* post = w->e().CreateObject("Post");
    post->transform().SetPosition({-2.2f, 1, 0.5f});
    post->AddComponent<platform::BoxCollider>()->size = {0.2f, 2, 0.2f};
    EXPECT_TRUE(walk->IsPathClear({-2.9f, 0, 0.5f}, {-1.6f, 0, 0.5f}));
    EXPECT_FALSE(walk->IsPathClear({2.5f, 0, 0}, {-1.6f, 0, 0.5f}));
}

TEST_F(CarDoorPathTest, EnteringWalksThePlayerToTheDoorFacingTheCarAndGivesBackOnlyWhatItTook) {
    EnterAt({2.5f, 0, 0});
    ASSERT_TRUE(walk->IsPlayerInTrigger());
    ASSERT_TRUE(walk->IsPlayerMoving());
    ASSERT_EQ(walk->pathPoints.size(), 3u);
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(gate->enabled());
    EXPECT_TRUE(nameplate->enabled());
    EXPECT_TRUE(playerBody->isKinematic());

    // Halfway along the first leg (3.04 m at 5 m/s) the eased walk is at the leg's middle.
    w->Seconds(0.304f, 0.02f);
    const Vec3 mid = player->transform().position();
    EXPECT_NEAR(mid.x, 2.25f, 0.15f);
    EXPECT_NEAR(mid.z, 1.5f, 0.4f);

    w->Seconds(3.0f, 0.02f);
    EXPECT_FALSE(walk->IsPlayerMoving());
    EXPECT_EQ(player->transform().position(), door->transform().position());
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(gate->enabled()) << "off before the walk, off after it";
    EXPECT_TRUE(playerBody->isKinematic()) << "the body keeps the kind it had";
    EXPECT_NEAR(player->transform().forward().x, 1, 0.05f);  // toward the car's middle, level
    EXPECT_NEAR(player->transform().forward().y, 0, 1e-4f);

    // Leaving and coming back starts a new walk; a walk never starts twice at once.
    EnterAt({0, 0, 30});
    EXPECT_FALSE(walk->IsPlayerInTrigger());
    EnterAt({-2.9f, 0, 0.5f});
    EXPECT_TRUE(walk->IsPlayerMoving());
    EXPECT_EQ(walk->pathPoints.size(), 2u);
    walk->TriggerPathMovement();
    w->Seconds(2.0f, 0.02f);
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(walk->IsPlayerMoving());
}

TEST_F(CarDoorPathTest, WithoutWalkInOnEntryOnlyTheCallInTheZoneStartsItAndAZeroLegTakesATenthOfASecond) {
    walk->moveOnTriggerEnter = false;
    walk->TriggerPathMovement();
    EXPECT_FALSE(walk->IsPlayerMoving()) << "not in the zone";
    EnterAt(door->transform().position());
    EXPECT_TRUE(walk->IsPlayerInTrigger());
    EXPECT_FALSE(walk->IsPlayerMoving());
    walk->TriggerPathMovement();
    EXPECT_TRUE(walk->IsPlayerMoving());
    w->Seconds(0.06f, 0.02f);
    EXPECT_TRUE(walk->IsPlayerMoving());
    w->Seconds(0.08f, 0.02f);
    EXPECT_FALSE(walk->IsPlayerMoving());

    // Switched off mid-walk, the car hands the player's control back.
    EnterAt({0, 0, 30});
    EnterAt({2.5f, 0, 0});
    walk->TriggerPathMovement();
    ASSERT_FALSE(controller->enabled());
    walk->SetEnabled(false);
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(walk->IsPlayerMoving());
}

}  // namespace
}  // namespace courier
