/*
 * Checks what the rest of the game sees of the rider: animator values, hiding and showing around a
 * crash, the foot blend and the cameras' targets. The crash companion's isThrownOff flag links
 * most of it: the animation component hides the rider by it, and the camera switch turns to the
 * ragdoll by it. Some tests set the flag directly, while the parameterised crash test earns it
 * with a sudden stop. Which object is named as the cyclist matters, since hiding the rider's own
 * object also stops the components on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/animator.h"
#include "platform/engine.h"
#include "tests/game/bicycle_fixture.h"
#include "vehicles/bicycle_camera.h"
#include "vehicles/bike_components.h"
#include "vehicles/cyclist_anim_controller.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using platform::GameObject;

// The shipped bicycle with a rider on it: the rider's object with its animator and animation component,
// the body that shows, the crash companion and its ragdoll.
class BicycleRider : public BicycleRide {
protected:
    void SetUp() override {
        BicycleRide::SetUp();
        platform::Engine& e = world.e();
        platform::BuildScope scope(e);
        crash = root->AddComponent<BicycleCrashCompanion>();
        GameObject* ragdoll = e.CreateObject("Ragdoll");
        // The hips sit one level down, under the armature, so whoever looks for them has to search
        // below the ragdoll's direct children.
        e.CreateObject("mixamorig:Hips", e.CreateObject("Armature", ragdoll));
        crash->ragdoll = ragdoll;
        rider = e.CreateObject("Rider", root);
        body = e.CreateObject("Body", rider);
        animator = rider->AddComponent<platform::Animator>();
        anim = rider->AddComponent<CyclistAnimController>();
        anim->bicycleController = bike;
        anim->crash = crash;
        // Only the body is hidden in a crash by default; the rider's object stays active, and so
        // does the animation component that must show the body again.
        anim->cyclist = body;
        anim->leftFootPedal = e.CreateObject("LeftFootIK", rider)->AddComponent<platform::TwoBoneIKConstraint>();
        anim->leftFootIdle = e.CreateObject("LeftFootIdleIK", rider)->AddComponent<platform::TwoBoneIKConstraint>();
    }

    BicycleCrashCompanion* crash = nullptr;
    GameObject *rider = nullptr, *body = nullptr;
    platform::Animator* animator = nullptr;
    CyclistAnimController* anim = nullptr;
};

TEST_F(BicycleRider, TheAnimatorGetsTheForwardSpeedAndTheAirTime) {
    bike->SetAcceleration(1);
    Ride(2);
    // Makes sure the equality below compares a real speed and not two zeros.
    EXPECT_GT(anim->speed, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), anim->speed);
    EXPECT_FALSE(animator->GetBool("isAirborne"));
    bike->SetAcceleration(-1);
    // Long enough to lose the forward speed first and then gather speed backwards.
    Ride(6);
    EXPECT_LT(animator->GetFloat("Speed"), 0) << "backing up reads as negative";
}

TEST_F(BicycleRider, AThrownOffRiderIsHiddenAndShownAgainWhenTheBicycleIsStoodUp) {
    crash->isThrownOff = true;
    Ride(0.1f);
    EXPECT_FALSE(body->activeSelf());
    crash->isThrownOff = false;  // no key to press on a phone: the companion's all-clear brings the rider back
    Ride(0.1f);
    EXPECT_TRUE(body->activeSelf());
}

struct CrashCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    bool blow;  // stopped dead as by a wall; else braked to a stop
    // The loss of speed that counts as a crash; 0 switches crashes off.
    float speedLoss;
    bool riderShown;
    // When false the bicycle gets no CurrentVehicleStatus at all and `status` is not used.
    bool hasStatus;
    VehicleStatus status;
    bool thrown;
};

class BicycleCrash : public BicycleRider, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(BicycleCrash, OnlyABlowToTheRiddenBicycleThrowsTheRiderOffAndOnlyItsRiderComesBack) {
    const CrashCase& c = GetParam();
    // The companion needs its own link to the rider: once the rider's object is hidden, the
    // animation component on it cannot bring it back.
    crash->rider = anim;
    crash->thrownOffSpeedLoss = c.speedLoss;
    crash->standUpSeconds = 1;
    anim->cyclist = rider;  // the rider's own object: hidden, it has no frame update of its own
    rider->SetActive(c.riderShown);
    if (c.hasStatus) {
        platform::BuildScope scope(world.e());
        root->AddComponent<CurrentVehicleStatus>()->vehicleStatus = c.status;
    }
    bike->SetAcceleration(1);
    Ride(2);
    // A dead stop from above 4.5 loses more than the 4 tuned in most cases; from a slower ride the
    // blow would prove nothing.
    ASSERT_GT(Speed(), 4.5f);
    if (c.blow) {
        // The velocity is held at zero through 0.1 s, well short of the second until standing up,
        // so the thrown state can still be read afterwards.
        Ride(0.1f, [&] { bike->rb->velocity = platform::Vec3::Zero(); });
    } else {
        bike->SetAcceleration(-1);
        Ride(3);
        bike->StopVehicle();
    }
    EXPECT_EQ(crash->isThrownOff, c.thrown);
    EXPECT_EQ(rider->activeSelf(), c.riderShown && !c.thrown);
    // 1.6 s after the blow began, past the 1 s set for standing up.
    Ride(1.5f);
    EXPECT_FALSE(crash->isThrownOff);
    EXPECT_EQ(rider->activeSelf(), c.riderShown) << "stood up, the rider is back on";
}

// The first two cases throw the rider, without and with a status component. Each of the others
// differs from one of those two in a single condition, so a failure points at the rule that broke:
// "LeftStandingByItsRider" is "RiddenByThePlayer" with only the status changed.
INSTANTIATE_TEST_SUITE_P(
    Blows, BicycleCrash,
    ::testing::Values(CrashCase{"Ridden", true, 4, true, false, VehicleStatus::Player, true},
                      CrashCase{"RiddenByThePlayer", true, 4, true, true, VehicleStatus::Player, true},
                      CrashCase{"RiddenBrakedHard", false, 4, true, true, VehicleStatus::Player, false},
                      CrashCase{"ParkedNoRiderShown", true, 4, false, false, VehicleStatus::Player, false},
                      CrashCase{"LeftStandingByItsRider", true, 4, true, true, VehicleStatus::EmptyOn, false},
                      CrashCase{"NoCrashTuned", true, 0, true, false, VehicleStatus::Player, false}),
    [](const ::testing::TestParamInfo<CrashCase>& p) { return std::string(p.param.what); });

TEST_F(BicycleRider, ARiderWhoGotOffWhileThrownIsNotPutBackOnTheParkedBicycle) {
    crash->rider = anim;
    anim->cyclist = rider;
    CurrentVehicleStatus* status = nullptr;
    {
        platform::BuildScope scope(world.e());
        status = root->AddComponent<CurrentVehicleStatus>();
    }
    crash->isThrownOff = true;
    Ride(0.1f);
    ASSERT_FALSE(rider->activeSelf());
    // Changed only after the crash has hidden the rider, so the companion has to look at the
    // status when it stands the bicycle up.
    status->vehicleStatus = VehicleStatus::EmptyOn;  // got off meanwhile
    crash->StandUp();
    EXPECT_FALSE(crash->isThrownOff);
    EXPECT_FALSE(rider->activeSelf());
    // If any of the crash were still pending, the following frames would hide the rider again.
    rider->SetActive(true);  // the next ride shows the rider; the crash is forgotten
    Ride(0.1f);
    EXPECT_TRUE(rider->activeSelf());
}

TEST_F(BicycleRider, TheLeftFootBlendsOffThePedalAsTheRiderSetsOffAndBackWhenIdle) {
    struct Step {
        const char* clip;
        float pedal, idle;
    };
    // The order matters, because the weights carry over from step to step. "Idle" after
    // "IdleToStart" ends with the idle weight at 1, but after "Reverse" it ends at 0.
    const Step steps[] = {
        {"Idle", 1, 1}, {"IdleToStart", 0, 1}, {"Idle", 1, 1}, {"Reverse", 1, 1}, {"Idle", 1, 0},
    };
    anim->leftFootPedal->weight = 1;
    anim->leftFootIdle->weight = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clip);
        animator->Play(s.clip);
        Ride(0.1f);
        // 0.1 s into the clip the pedal weight may be falling but must not have reached 0; by 0.4
        // s the blend is complete.
        EXPECT_GT(anim->leftFootPedal->weight, 0.0f);  // a blend, not a switch
        Ride(0.3f);
        EXPECT_FLOAT_EQ(anim->leftFootPedal->weight, s.pedal);
        EXPECT_FLOAT_EQ(anim->leftFootIdle->weight, s.idle);
    }
}

// The rig's camera switch beside the game's chase camera and a roster whose ridden vehicle a case picks.
class RigCamera : public BicycleRider {
protected:
    void SetUp() override {
        BicycleRider::SetUp();
        platform::Engine& e = world.e();
        platform::BuildScope scope(e);
        GameObject* cameraObject = e.CreateObject("VehicleCamera");
        chase = cameraObject->AddComponent<VehicleCameraController>();
        GameObject* follow = e.CreateObject("BicycleCamera");
        follow->AddComponent<MouseLook>();
        bicycleCamera = follow->AddComponent<BicycleCamera>();
        cameraSwitch = cameraObject->AddComponent<RigCameraSwitch>();
        cameraSwitch->bicycleCamera = bicycleCamera;
        cameraSwitch->chaseCamera = chase;
        cameraSwitch->bicycle = bike;
        cameraSwitch->crash = crash;
        cameraSwitch->cyclistRoot = rider;
        courier = e.CreateObject("Courier");
        // Inactive stands for a courier who is not out on foot; the cases switch this on and off.
        courier->SetActive(false);
        cameraSwitch->externalCharacter = courier;
        motorbike = e.CreateObject("Motorbike");
        roster = e.CreateObject("Roster")->AddComponent<VehicleManager>();
    }

    VehicleCameraController* chase = nullptr;
    BicycleCamera* bicycleCamera = nullptr;
    RigCameraSwitch* cameraSwitch = nullptr;
    GameObject *courier = nullptr, *motorbike = nullptr;
    VehicleManager* roster = nullptr;
};

TEST_F(RigCamera, TheSwitchPointsTheCamerasAtTheRiderAndNeverTakesAnotherVehiclesChaseCamera) {
    // Gives the new components a first frame before the cases start changing what they look at.
    world.Frames(1, kFrame);
    struct Case {
        const char* what;
        bool bicycleRidden, courierOut, thrownOff;
        const char* bicycleTarget;
        const char* chaseTarget;  // what the chase camera follows afterwards
    };
    const Case cases[] = {
        {"riding the bicycle", true, false, false, "Rider", "Rider"},
        {"the courier beside it", true, true, false, "Courier", "Courier"},
        {"thrown off", true, false, true, "mixamorig:Hips", "mixamorig:Hips"},
        {"riding the motorbike", false, false, false, "Rider", "MotorbikeView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* motorbikeView = world.e().CreateObject("MotorbikeView", motorbike);
        // Reset for every case, so that a chase target left alone can be told from one the switch
        // has set. In the last case it must still be this view.
        chase->target = motorbikeView;
        roster->currentVehicle = c.bicycleRidden ? root : motorbike;
        courier->SetActive(c.courierOut);
        crash->isThrownOff = c.thrownOff;
        world.Frames(1, kFrame);
        ASSERT_TRUE(bicycleCamera->target);
        EXPECT_EQ(bicycleCamera->target->name, c.bicycleTarget);
        ASSERT_TRUE(chase->target);
        EXPECT_EQ(chase->target->name, c.chaseTarget);
    }
}

TEST_F(RigCamera, TheBicycleCameraFollowsBehindAndAboveItsTarget) {
    bicycleCamera->distance = 6;
    bicycleCamera->height = 2;
    roster->currentVehicle = root;
    bike->SetAcceleration(1);
    Ride(4);
    platform::Vec3 camera = bicycleCamera->transform().position(), at = rider->transform().position();
    // The bounds are loose because the camera trails a moving bicycle: half of the distance of 6,
    // and a quarter of the height of 2.
    EXPECT_LT(camera.z, at.z - 3) << "behind the bicycle heading +z";
    EXPECT_GT(camera.y, at.y + 0.5f);
    // 0.8 allows about 37 degrees off +z; looking down from 2 up and 6 back takes about 18 of
    // them.
    EXPECT_GT(platform::Vec3::Dot(bicycleCamera->transform().forward(), {0, 0, 1}), 0.8f) << "looking at it";
}

}  // namespace
}  // namespace courier
