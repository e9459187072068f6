/*
 * Checks how a VehiclePoint reacts when the player's vehicle enters or leaves its trigger, and
 * when the get-out event fires. The fixture builds a small scene whose managers find each other
 * through static instances, so those statics are reset around each test. A test then jumps the
 * vehicle onto a point or back to a far spot, lets frames pass so the triggers notice, and reads
 * the camera yaw, markers, flags, brake and tutorial hint.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/global_constant.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/walker.h"
#include "progression/customer.h"
#include "progression/game_manager.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/statics.h"
#include "progression/tutorial_manager.h"
#include "progression/vehicle_point.h"
#include "tests/support/world.h"
#include "vehicles/camera_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/input_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;
using testing_support::World;

/// A live level with one pick point (north-east of the walker) and a customer (west of him), a parking
/// trigger at each, the walker with his camera, and the player's vehicle that can roll in and out.
class ParkingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgressionStatics();
        // The stored 1 keeps the first-run behaviour off; the first-run test overwrites it with 0
        // before rolling in.
        world = std::make_unique<World>([](platform::MemoryPrefsBackend& b) {
            b.committed["tutorial"] = platform::PrefValue::Int(1);
        });
        platform::Engine& e = world->e();
        auto* hub = e.CreateObject("GameManager")->AddComponent<GameManager>();
        hub->_Player = e.CreateObject("Player");
        auto* cameras = e.CreateObject("CameraManager")->AddComponent<CameraManager>();
        camera = e.CreateObject("WalkerCamera")->AddComponent<platform::ThirdPersonCamera>();
        cameras->playerCamera = camera;
        tutorial = e.CreateObject("Tutorial")->AddComponent<TutorialManager>();
        tutorial->ExitFromVehicleHand = e.CreateObject("ExitHand");
        tutorial->ExitFromVehicleHand->SetActive(false);

        GameObject* levelObject = e.CreateObject("Level");
        level = levelObject->AddComponent<Level>();
        GameObject* pick = e.CreateObject("PickPoint", levelObject);
        // Same spot as the pick trigger built below, so the level's target and the parking place
        // coincide.
        pick->transform().SetPosition({10, 0, 10});
        level->pickPoints.push_back(pick);
        GameObject* customerObject = e.CreateObject("Customer", levelObject);
        customerObject->transform().SetPosition({-10, 0, 0});
        level->customer = customerObject->AddComponent<Customer>();
        auto* sequence = e.CreateObject("LevelSequence")->AddComponent<LevelSequenceManager>();
        sequence->currentLevel = level;

        pickPoint = Point("PickParking", {10, 0, 10}, true);
        dropPoint = Point("DropParking", {-10, 0, 0}, false);

        vehicle = e.CreateObject("Motorbike");
        vehicle->tag = "MyVehicle";
        vehicle->transform().SetPosition(kAway);
        body = vehicle->AddComponent<platform::Rigidbody>();
        // This fixture creates no ground, so a falling body could drop out of a trigger during the
        // longer waits.
        body->useGravity = false;
        vehicle->AddComponent<platform::BoxCollider>();
        auto* roster = e.CreateObject("VehicleManager")->AddComponent<VehicleManager>();
        roster->currentVehicle = vehicle;
        VehicleManager::instance = roster;
        // Lets the components start while the vehicle is far from both triggers, so a later move
        // into one counts as an entry.
        world->Frames(3);
    }
    void TearDown() override {
        // The world goes before the reset, so anything its objects write to the statics while
        // being destroyed is wiped too.
        world.reset();
        ResetProgressionStatics();
    }
    // Builds a trigger centred on the given position, reaching 2 units each way in x and z: the
    // pick point covers 8 to 12 on both axes. The parking marker starts hidden and the checkpoint
    // shown, the state that getting out swaps.
    VehiclePoint* Point(const char* name, Vec3 at, bool pick) {
        GameObject* go = world->e().CreateObject(name);
        go->transform().SetPosition(at);
        auto* trigger = go->AddComponent<platform::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {4, 2, 4};
        auto* point = go->AddComponent<VehiclePoint>();
        point->isPickPoint = pick;
        point->Parking_point = world->e().CreateObject("Parking", go);
        point->Parking_point->SetActive(false);
        point->checkpoint = world->e().CreateObject("Checkpoint", go);
        return point;
    }
    // Writes the transform directly, so nothing between the two places is touched; the frames let
    // the enter or exit be handled before the caller checks.
    void MoveVehicle(Vec3 to) {
        vehicle->transform().SetPosition(to);
        world->Frames(3);
    }

    static constexpr Vec3 kAway{0, 0, -60};
    std::unique_ptr<World> world;
    // These raw pointers refer to objects owned by the world and are dead once TearDown resets it.
    platform::ThirdPersonCamera* camera = nullptr;
    TutorialManager* tutorial = nullptr;
    Level* level = nullptr;
    VehiclePoint* pickPoint = nullptr;
    VehiclePoint* dropPoint = nullptr;
    GameObject* vehicle = nullptr;
    platform::Rigidbody* body = nullptr;
};

TEST_F(ParkingTest, RollingIntoAPickPointTurnsTheCameraAndGettingOutSwapsTheMarkers) {
    MoveVehicle({10, 0, 10});
    EXPECT_TRUE(pickPoint->canActive);
    EXPECT_FALSE(GlobalConstant::playerOnDropPoint);
    world->Seconds(0.6f);
    EXPECT_NEAR(camera->yaw, 45, 0.01f);  // from the walker at the origin to the pick point

    // Turned back to 0 so that the second turn, the one after getting out, can be told from the
    // first.
    camera->yaw = 0;
    GameControl::checkPointEvent.Invoke();
    EXPECT_TRUE(pickPoint->Parking_point->activeSelf());
    EXPECT_FALSE(pickPoint->checkpoint->activeSelf());
    EXPECT_TRUE(dropPoint->checkpoint->activeSelf());  // the point the vehicle is not in stays as it was
    // That turn is delayed: the yaw is still 0 at 0.9 s and has reached 45 by 0.9 + 0.7 = 1.6 s.
    world->Seconds(0.9f);
    EXPECT_NEAR(camera->yaw, 0, 0.01f);
    world->Seconds(0.7f);
    EXPECT_NEAR(camera->yaw, 45, 0.01f);

    MoveVehicle(kAway);
    EXPECT_FALSE(pickPoint->canActive);
}

TEST_F(ParkingTest, TheDropPointFlagLastsOnlyWhileTheVehicleIsInside) {
    MoveVehicle({-10, 0, 0});
    EXPECT_TRUE(GlobalConstant::playerOnDropPoint);
    EXPECT_TRUE(dropPoint->canActive);
    world->Seconds(0.6f);
    // Yaw is measured from +z towards +x, so the direction (-10, 0, 0) gives -90 degrees, read as
    // 270.
    EXPECT_NEAR(camera->yaw, 270, 0.01f);  // toward the customer

    MoveVehicle(kAway);
    EXPECT_FALSE(dropPoint->canActive);
    EXPECT_FALSE(GlobalConstant::playerOnDropPoint);

    // A pick point's leaving does not touch the flag the delivery flow owns.
    GlobalConstant::playerOnDropPoint = true;
    MoveVehicle({10, 0, 10});
    MoveVehicle(kAway);
    EXPECT_TRUE(GlobalConstant::playerOnDropPoint);
}

TEST_F(ParkingTest, GettingOutAwayFromEveryParkingPointChangesNoMarker) {
    GameControl::checkPointEvent.Invoke();
    world->Seconds(1.5f);
    for (VehiclePoint* point : {pickPoint, dropPoint}) {
        EXPECT_FALSE(point->Parking_point->activeSelf());
        EXPECT_TRUE(point->checkpoint->activeSelf());
    }
    EXPECT_EQ(camera->yaw, 0);
}

TEST_F(ParkingTest, InTheFirstRunRollingInFreezesTheVehicleAndPointsAtTheGetOutButton) {
    // Set after the components have started, so the value must be read at roll-in, not remembered
    // from start-up.
    platform::PlayerPrefs::SetInt("tutorial", 0);
    auto* router = world->e().CreateObject("InputManager")->AddComponent<InputManager>();
    VehicleManager::instance->controller = router;
    router->StartMoveForward();
    body->velocity = Vec3{0, 0, 1};
    MoveVehicle({10, 0, 10});
    EXPECT_TRUE(body->isKinematic());
    // The drive buttons go under the get-out hint: a forward still held would ride off on the next mount.
    EXPECT_FALSE(router->isMovingForward);
    EXPECT_FALSE(router->isMovingReverse);
    EXPECT_TRUE(router->isStopVehicle);
    EXPECT_TRUE(tutorial->ExitFromVehicleHand->activeSelf());
    EXPECT_EQ(platform::PlayerPrefs::GetInt("ExitFromVehicleHand"), 1);
    // The body is kinematic by now, but a move through the transform still takes it out of the
    // trigger.
    MoveVehicle(kAway);
    EXPECT_FALSE(tutorial->ExitFromVehicleHand->activeSelf());
}

TEST_F(ParkingTest, RollingInBrakesHardForItsPulseAndLeavingLetsGo) {
    // The other tests run with no BrakeController on the vehicle, so rolling in has to work
    // without one.
    auto* brake = vehicle->AddComponent<BrakeController>();
    for (VehiclePoint* point : {pickPoint, dropPoint}) {
        SCOPED_TRACE(point->isPickPoint ? "pick point" : "drop point");
        MoveVehicle(point->transform().position());
        EXPECT_TRUE(brake->isBraking);
        EXPECT_EQ(brake->lerpSpeed, 4);
        world->Seconds(1.3f);  // the pulse is over while the vehicle is still inside
        EXPECT_FALSE(brake->isBraking);
        EXPECT_EQ(brake->lerpSpeed, 2);

        MoveVehicle(kAway);
        MoveVehicle(point->transform().position());
        ASSERT_TRUE(brake->isBraking);
        MoveVehicle(kAway);  // leaving lets go at once, without waiting for the pulse
        EXPECT_FALSE(brake->isBraking);
        EXPECT_EQ(brake->lerpSpeed, 2);
        // Outlasts the 1.2 s pulse of the last entry, so its late end cannot release the brake in
        // the next round.
        world->Seconds(1.3f);
    }

    // A pulse still waiting lets go 1.2 s after its own start, even after the vehicle rolled in again.
    MoveVehicle(pickPoint->transform().position());
    MoveVehicle(kAway);
    world->Seconds(0.6f);
    MoveVehicle(pickPoint->transform().position());
    ASSERT_TRUE(brake->isBraking);
    // About 0.6 + 0.65 = 1.25 s after the first entry but only 0.65 s after the second, so just
    // the first pulse can have ended.
    world->Seconds(0.65f);
    EXPECT_FALSE(brake->isBraking);
}

TEST_F(ParkingTest, AMissingPickPointStopsTheTurn) {
    level->currentPickupIndex = 1;  // past the last pick-up
    // An arbitrary yaw that differs from the 45 a turn would give, so an unchanged 12 proves that
    // none took place.
    camera->yaw = 12;
    MoveVehicle({10, 0, 10});
    world->Seconds(0.6f);
    EXPECT_EQ(camera->yaw, 12);
    // With the target at the vehicle's own position there is no direction to face, and the result
    // must still be about 0.
    EXPECT_NEAR(VehiclePoint::RotateTowardsTarget(vehicle->transform(), vehicle->transform().position()), 0, 1e-6f);
}

}  // namespace
}  // namespace courier
