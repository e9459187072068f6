/*
 * Plays the walker's mounting and dismounting against a small built scene and checks who is
 * seated, where he is set down and what state the vehicle is left in. A test sets
 * GameControl::driving as the get-in or get-off request, calls a trigger handler with a handle's
 * collider, then runs a few frames until the rider's status changes. The requests and flags are
 * static, so they are shared by every object in the world and must be reset between scenes. The
 * later tests add a vehicle roster, the tutorial arrow and the side triggers that choose the mount
 * animation.
 */
#include <gtest/gtest.h>

#include "core/global_constant.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "vehicles/bike_components.h"
#include "vehicles/drive_vehicle.h"
#include "vehicles/game_control.h"
#include "vehicles/statics.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using testing_support::World;

// The saved value is in place before anything is created in the world, so components already find
// it when they start.
World Returning() {
    return World([](platform::MemoryPrefsBackend& b) { b.committed["tutorial"] = platform::PrefValue::Int(1); });
}

/// A walker with the mount machine beside a vehicle with its two tagged handle triggers.
struct MountScene {
    // These point at objects the world owns, so the scene must not be used after its world is
    // gone.
    DriveVehicle* rider = nullptr;
    BikeComponents* parts = nullptr;
    platform::Rigidbody* body = nullptr;
    platform::BoxCollider* left = nullptr;
    platform::BoxCollider* right = nullptr;

    explicit MountScene(World& w) {
        // Stays open to the end of the constructor, so the handles, the seat and the rider are all
        // wired up before it closes.
        platform::BuildScope scope(w.e());
        auto* control = w.e().CreateObject("GameControl")->AddComponent<GameControl>();
        control->controlMode = GameControl::ControlMode::touch;
        platform::GameObject* vehicle = w.e().CreateObject("Bike");
        body = vehicle->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        parts = vehicle->AddComponent<BikeComponents>();
        vehicle->AddComponent<CurrentVehicleStatus>();
        // Makes a child of the vehicle, so that the handle moves and leans with it. The string
        // serves as both name and tag.
        auto handle = [&](const char* tag) {
            platform::GameObject* h = w.e().CreateObject(tag, vehicle);
            h->tag = tag;
            auto* c = h->AddComponent<platform::BoxCollider>();
            c->isTrigger = true;
            return c;
        };
        left = handle("HandleTrigger Left");
        right = handle("HandleTrigger Right");
        parts->handleTrigger = left->gameObject();
        parts->handleTriggerRight = right->gameObject();
        parts->sitPoint = w.e().CreateObject("Seat", vehicle);
        rider = w.e().CreateObject("Player")->AddComponent<DriveVehicle>();
    }
};

class MountTest : public ::testing::Test {
protected:
    // Flags such as driving or isItemInHand are written directly by the tests and would carry over
    // into the next one. Each world is local to its test body, so it is already gone when TearDown
    // clears them.
    void SetUp() override { ResetVehiclesStatics(); GlobalConstant::ResetAll(); }
    void TearDown() override { ResetVehiclesStatics(); GlobalConstant::ResetAll(); }
};

TEST_F(MountTest, AReturningPlayerAtTheLeftHandleTakesNoFirstRunStep) {
    World w = Returning();
    MountScene s(w);
    w.Step();
    // The handler is called directly, so the walker need not physically touch the handle.
    s.rider->OnTriggerEnter(s.left);
    EXPECT_FALSE(s.rider->isTutorialChanged) << "the first-run step ran on a returning player's start";
}

TEST_F(MountTest, AGetInPressedElsewhereDoesNotSeatAWalkerWithAParcelInHand) {
    World w = Returning();
    MountScene s(w);
    w.Seconds(1.5f);
    GameControl::driving = true;  // pressed while walking, before the parcel was picked up
    GlobalConstant::isItemInHand = true;
    s.rider->OnTriggerStay(s.left);
    // Frames in which a wrongly accepted request would show as a mount.
    w.Frames(3);
    EXPECT_FALSE(s.rider->gettingOnBike);
    EXPECT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Idle);
    GlobalConstant::isItemInHand = false;  // put away: the request is taken now
    // The request is not pressed again: driving has stayed true since before the parcel, so a
    // refusal must leave it pending rather than use it up.
    s.rider->OnTriggerStay(s.left);
    w.Frames(3);
    EXPECT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Sit);
}

TEST_F(MountTest, ReversingFastIsTooFastToGetOff) {
    World w = Returning();
    MountScene s(w);
    w.Seconds(1.5f);
    GameControl::driving = true;
    s.rider->OnTriggerStay(s.right);
    w.Frames(3);
    ASSERT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Sit);
    w.Seconds(1.5f);
    // Backwards along the rider's own facing. A signed forward speed would read -3 and pass for
    // slow, so the size of the speed has to decide.
    s.body->velocity = s.rider->transform().forward() * -3.0f;
    s.rider->HandleBikeSitting();
    EXPECT_TRUE(GameControl::slowDownVehicle);
    s.body->velocity = s.rider->transform().forward() * -0.05f;
    // At 0.05 m/s the same call must also take the slow-down request back.
    s.rider->HandleBikeSitting();
    EXPECT_FALSE(GameControl::slowDownVehicle);
}

TEST_F(MountTest, ASwitchWhileSeatedSetsTheWalkerDownBeforeTheRiddenVehicleGoes) {
    World w = Returning();
    MountScene s(w);
    VehicleManager* roster = nullptr;
    {
        platform::BuildScope scope(w.e());
        roster = w.e().CreateObject("Roster")->AddComponent<VehicleManager>();
        // The ridden bicycle is entry 0 and the motorbike entry 1, which is the index selected
        // below.
        roster->vehicle.push_back(Vehicle{"", VehicleType::Cycle, s.parts->gameObject()});
        platform::GameObject* other = w.e().CreateObject("Motorbike");
        other->AddComponent<platform::Rigidbody>()->useGravity = false;
        roster->vehicle.push_back(Vehicle{"", VehicleType::Motorcycle, other});
    }
    w.Seconds(1.5f);
    GameControl::driving = true;
    s.rider->OnTriggerStay(s.left);
    w.Frames(3);
    ASSERT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Sit);
    ASSERT_TRUE(s.rider->transform().parent());
    roster->SelectVehicle(1);  // a store trial ends, or a forced dismount has not completed yet
    // No frame runs after the switch, so the walker has to be set down within the call itself.
    EXPECT_FALSE(s.rider->transform().parent());
    // Asked of the whole hierarchy, because a walker still seated would be switched off through
    // his parent while his own flag stayed on.
    EXPECT_TRUE(s.rider->gameObject()->activeInHierarchy()) << "the walker went out with the old vehicle";
    EXPECT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Idle);
    EXPECT_FALSE(GlobalConstant::isPlayerOnVehicle);
}

TEST_F(MountTest, TheSelectionsParkFallingWhileTheVehicleIsRiddenLeavesItToTheRider) {
    World w = Returning();
    MountScene s(w);
    {
        platform::BuildScope scope(w.e());
        auto* roster = w.e().CreateObject("Roster")->AddComponent<VehicleManager>();
        roster->vehicle.push_back(Vehicle{"", VehicleType::Cycle, s.parts->gameObject()});
    }
    w.Step();  // the roster selects the bicycle and parks it two seconds from now
    GameControl::driving = true;
    s.rider->OnTriggerStay(s.left);
    w.Frames(3);
    ASSERT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Sit);
    // Carries the ride past the moment, two seconds after the selection, when the park falls due.
    w.Seconds(2.5f);
    EXPECT_FALSE(s.body->isKinematic()) << "the park froze the bicycle under its rider";

    // Off again, it stands parked as every dismount leaves it.
    GameControl::driving = false;
    // The mount is well over a second old by now, so the cooldown no longer holds the request
    // back.
    w.Seconds(1.5f);
    EXPECT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Idle);
    EXPECT_TRUE(s.body->isKinematic());
}

TEST_F(MountTest, TheWalkerGetsOffAtTheSideHeMountedFromUprightAndOnlyOnceTheCooldownHasPassed) {
    for (const bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "left" : "right");
        // SetUp runs once for the test, not once per pass, so the second side needs its own reset.
        GlobalConstant::ResetAll();
        ResetVehiclesStatics();
        World w = Returning();
        MountScene s(w);
        platform::GameObject* vehicle = s.parts->gameObject();
        // The handles stand a metre to either side of the vehicle's middle, so getting off at the
        // wrong one would miss by two metres.
        s.left->transform().localPosition = {-1, 0, 0};
        s.right->transform().localPosition = {1, 0, 0};
        s.parts->sitPoint->transform().localPosition = {0, 1, 0};
        // Leaning on its stand: the dismount poses carry pitch and roll the walker must not take.
        vehicle->transform().SetRotation(platform::Quat::Euler(5, 30, 10));
        // The walker's visible figure, not to be mixed up with s.body, which is the vehicle's
        // rigid body.
        platform::GameObject* body = w.e().CreateObject("PlayerBody", s.rider->gameObject());
        s.rider->characterComponents.PlayerBody = body;
        auto* walkerCollider = s.rider->gameObject()->AddComponent<platform::CapsuleCollider>();
        s.rider->characterComponents.myCollider = walkerCollider;
        // The figure shown on the vehicle during the ride. Mounting hides the walker's own and
        // shows this one, and dismounting swaps them back.
        s.parts->driver = w.e().CreateObject("Driver", vehicle);
        s.parts->driver->SetActive(false);
        auto* status = vehicle->GetComponent<CurrentVehicleStatus>();

        w.Seconds(1.5f);
        GameControl::driving = true;
        s.rider->OnTriggerStay(fromLeft ? s.left : s.right);
        w.Frames(3);
        ASSERT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Sit);
        EXPECT_EQ(s.rider->transform().parent(), &s.parts->sitPoint->transform());
        EXPECT_FALSE(body->activeSelf());
        EXPECT_TRUE(s.parts->driver->activeSelf());
        EXPECT_FALSE(walkerCollider->enabled());
        EXPECT_FALSE(s.body->isKinematic());
        EXPECT_EQ(status->vehicleStatus, VehicleStatus::Player);
        EXPECT_TRUE(GlobalConstant::isPlayerOnVehicle);

        GameControl::driving = false;  // pressed at once: the request waits for the cooldown
        // About 0.8 s after mounting the cooldown still holds, and at about 1.2 s it has passed.
        // The request is pressed once and must survive the wait.
        w.Seconds(0.8f);
        EXPECT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Sit);
        w.Seconds(0.4f);
        ASSERT_EQ(s.rider->playerBikeStatus, PlayerBikeStatus::Idle);
        const platform::Transform& side = (fromLeft ? s.left : s.right)->transform();
        EXPECT_LT(platform::Vec3::Distance(s.rider->transform().position(), side.position()), 1e-4f);
        EXPECT_FALSE(s.rider->transform().parent());
        // The handle inherits the vehicle's tilt of 5 and 10 degrees. The walker takes over its
        // heading alone, with pitch and roll at zero.
        const platform::Vec3 euler = s.rider->transform().rotation().EulerAngles();
        EXPECT_NEAR(euler.x, 0, 1e-3f);
        EXPECT_NEAR(euler.z, 0, 1e-3f);
        EXPECT_NEAR(s.rider->transform().rotation().Yaw(), side.rotation().Yaw(), 1e-2f);
        EXPECT_TRUE(body->activeSelf());
        EXPECT_FALSE(s.parts->driver->activeSelf());
        EXPECT_TRUE(walkerCollider->enabled());
        EXPECT_TRUE(s.body->isKinematic()) << "left parked";
        EXPECT_EQ(status->vehicleStatus, VehicleStatus::EmptyOn);
        EXPECT_FALSE(GlobalConstant::isPlayerOnVehicle);
    }
}

TEST_F(MountTest, AfterTheFirstDeliveryTheTutorialArrowStaysHiddenWheneverTheVehicleIsEnabled) {
    for (const int tutorialSaved : {0, 1}) {
        SCOPED_TRACE(tutorialSaved);
        World w([tutorialSaved](platform::MemoryPrefsBackend& b) {
            b.committed["tutorial"] = platform::PrefValue::Int(tutorialSaved);
        });
        MountScene s(w);
        // Not a child of the vehicle, so switching the vehicle off and on does not by itself touch
        // the arrow's state.
        s.parts->ArrowData = w.e().CreateObject("Arrow");
        w.Step();
        s.parts->gameObject()->SetActive(false);
        // Shown while the vehicle is off, so that only the vehicle's switching on can hide it
        // again. With 0 saved it must stay shown.
        s.parts->ArrowData->SetActive(true);
        s.parts->gameObject()->SetActive(true);
        EXPECT_EQ(s.parts->ArrowData->activeSelf(), tutorialSaved == 0);
    }
}

TEST_F(MountTest, TheSideTheWalkerComesFromNamesTheMountAnimation) {
    struct Case {
        bool left, right;
        const char* key;
    };
    // With both sides marked the right one wins, and with neither the key is left alone.
    for (const Case c : {Case{true, false, "OnBike"}, Case{false, true, "OnBikeFlipped"},
                         Case{true, true, "OnBikeFlipped"}, Case{false, false, "unchanged"}}) {
        SCOPED_TRACE(c.key);
        World w = Returning();
        platform::GameObject* sideObject = w.e().CreateObject("Side");
        auto* side = sideObject->AddComponent<BikeEnterance>();
        side->leftSide = c.left;
        side->rightSide = c.right;
        platform::GameObject* walker = w.e().CreateObject("Player");
        walker->tag = "Player";
        auto* walkerCollider = walker->AddComponent<platform::CapsuleCollider>();
        platform::GameObject* other = w.e().CreateObject("Other");
        auto* otherCollider = other->AddComponent<platform::CapsuleCollider>();
        // A marker no side writes, set on each pass because the key is static and still holds the
        // previous case's result.
        GlobalConstant::bikeEnteranceKey = "unchanged";
        side->OnTriggerEnter(otherCollider);  // only the player counts
        EXPECT_EQ(GlobalConstant::bikeEnteranceKey, "unchanged");
        side->OnTriggerEnter(walkerCollider);
        EXPECT_EQ(GlobalConstant::bikeEnteranceKey, c.key);
    }
}

}  // namespace
}  // namespace courier
