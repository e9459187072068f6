/*
 * Puts a rider with a five-constraint rig on the bicycle and checks where the procedural handler
 * moves the rig's targets and how it weighs the constraints. The bicycle's commands are the input;
 * the handler's public values and the targets' local positions are the output. Targets are
 * children of the rider, so their positions stay comparable while the bicycle moves or tips over.
 * The fixture wires the rig and the tuning before any frame runs, because the handler takes its
 * rest places at start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "tests/game/bicycle_fixture.h"
#include "vehicles/cyclist_anim_controller.h"
#include "vehicles/procedural_ik_handler.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

// The shipped bicycle with a rider whose rig holds the five constraints, each with its target.
class RiderIK : public BicycleRide {
protected:
    void SetUp() override {
        BicycleRide::SetUp();
        platform::Engine& e = world.e();
        platform::BuildScope scope(e);
        rider = e.CreateObject("Rider", root);
        anim = rider->AddComponent<CyclistAnimController>();
        anim->bicycleController = bike;
        // Makes a target as a child of the rider; `at` is in the rider's space and becomes the
        // rest place.
        auto target = [&](const char* name, Vec3 at) {
            GameObject* t = e.CreateObject(name, rider);
            t->transform().localPosition = at;
            return t;
        };
        hip = target("HipTarget", {0, 0.9f, -0.2f});
        chest = target("ChestTarget", {0, 1.3f, 0});
        head = target("HeadTarget", {0, 1.6f, 0.5f});
        anim->hipIK = e.CreateObject("HipIK", rider);
        // The constraint kinds name their goals differently: parent and aim constraints take a
        // list of source objects, two-bone constraints a single target.
        anim->hipIK->AddComponent<platform::MultiParentConstraint>()->sourceObjects = {hip};
        anim->chestIK = e.CreateObject("ChestIK", rider);
        anim->chestIK->AddComponent<platform::TwoBoneIKConstraint>()->target = chest;
        anim->headIK = e.CreateObject("HeadIK", rider);
        anim->headIK->AddComponent<platform::MultiAimConstraint>()->sourceObjects = {head};
        anim->leftFootIK = e.CreateObject("LeftFootIK", rider);
        anim->leftFootIK->AddComponent<platform::TwoBoneIKConstraint>()->target = target("LeftFoot", {-0.1f, 0.3f, 0});
        anim->rightFootIK = e.CreateObject("RightFootIK", rider);
        anim->rightFootIK->AddComponent<platform::TwoBoneIKConstraint>()->target = target("RightFoot", {0.1f, 0.3f, 0});
        ik = rider->AddComponent<ProceduralIKHandler>();
        ik->chestIKRange = {0.3f, 1};
        ik->hipIKRange = {0.2f, 0.8f};
        ik->headIKRange = {0, 1};
        ik->centered = 0.5f;
        ik->hipVerticalOscillation = 0.2f;
    }

    GameObject *rider = nullptr, *hip = nullptr, *chest = nullptr, *head = nullptr;
    CyclistAnimController* anim = nullptr;
    ProceduralIKHandler* ik = nullptr;
};

TEST_F(RiderIK, TheConstraintsWeighByHowHardTheRiderWorks) {
    Ride(0.5f);
    // 0.1 lies below both lower limits, so the clamp returns the limits themselves, 0.3 and 0.2,
    // and the comparison can be tight.
    EXPECT_FLOAT_EQ(ik->chestRange->weight, 0.3f) << "a pick-up speed of 0.1 at rest, held to the chest's least";
    EXPECT_FLOAT_EQ(ik->hipRange->weight, 0.2f);
    bike->SetAcceleration(1);
    Ride(3);
    EXPECT_FLOAT_EQ(ik->headRange->weight, 1) << "the head follows the rider's speed, held to 1";
    EXPECT_NEAR(ik->chestOffset.y, 1.3f, 1e-6f) << "the rest places are taken at start";
}

TEST_F(RiderIK, ABicycleOnItsSideLeavesTheBodyNearTheBicycleAndFinite) {
    Ride(0.2f);
    bike->cycleGeometry.crank = nullptr;  // the frame no longer rides or rights itself
    platform::LogCapture quiet;
    // At 90 and 270 degrees the bicycle's up axis is level and the cosine of the roll is 0; at
    // 89.9 it is about 0.0017. Anything divided by it would explode or stop being finite.
    for (float roll : {60.0f, 89.9f, 90.0f, 270.0f}) {
        SCOPED_TRACE(roll);
        root->transform().SetRotation(platform::Quat::Euler(0, 0, roll));
        world.Frames(3, kFrame);
        for (GameObject* t : {hip, chest, head}) {
            EXPECT_TRUE(Finite(t->transform().localPosition)) << t->name;
            // Measured from the chest's rest place. The head rests about 0.58 away from it and the
            // hip about 0.45, so the limit leaves each more than 2 units to move.
            EXPECT_LT(Vec3::Distance(t->transform().localPosition, Vec3{0, 1.3f, 0}), 3.0f) << t->name;
        }
        EXPECT_LE(std::fabs(ik->distanceToAlignmentZ), 1.2f);
    }
}

TEST_F(RiderIK, TheWanderAlternatesBetweenTheRestPoseAndAnOffset) {
    ik->noiseProperties = {true, 1.0f, 1.0f};
    int changes = 0, offsets = 0;
    int last = ik->returnToOrg;
    Ride(12, [&] {
        // returnToOrg counts the changes, so a frame in which it has not moved has nothing new to
        // check.
        if (ik->returnToOrg == last) return;
        last = ik->returnToOrg;
        ++changes;
        if (last % 2 == 1) {
            EXPECT_EQ(ik->perlinNoise, 0) << "odd changes go back to rest";
        } else if (ik->perlinNoise != 0) {
            ++offsets;
            EXPECT_LE(std::fabs(ik->perlinNoise), 0.5f);
        }
    });
    // 12 s at no more than 1.1 s each hold at least 10 changes. About half are even, and asking
    // for only 3 offsets leaves room for noise that happens to be 0.
    EXPECT_GE(changes, 10) << "a change every 1 to 1.1 s";
    EXPECT_GE(offsets, 3);
}

TEST_F(RiderIK, AWheelieLeansTheHeadBackOverHalfASecondAndItReturnsOverOne) {
    bike->wheelieToggle = true;
    bike->SetAcceleration(1);
    Ride(2);
    // Taken while already riding, so that the 3 units below are the wheelie's share alone.
    const float rest = head->transform().localPosition.z;
    bike->SetWheelie(true);
    Ride(0.6f);
    ASSERT_GT(bike->wheeliePower, 100);
    EXPECT_NEAR(ik->wheelieFactor, 1, 1e-4f);
    EXPECT_NEAR(head->transform().localPosition.z, rest - 3, 0.1f);
    bike->SetWheelie(false);
    Ride(0.5f);
    EXPECT_NEAR(ik->wheelieFactor, 0.5f, 0.05f);
    // 1.1 s after the wheelie ended, past the full second of the return, so the factor has stopped
    // at exactly 0.
    Ride(0.6f);
    EXPECT_EQ(ik->wheelieFactor, 0);
}

TEST_F(RiderIK, AHopReleaseOnTheGroundCrouchesTheRider) {
    bike->SetBhopState(1);
    Ride(0.5f);
    const float y = chest->transform().localPosition.y;
    bike->SetBhopState(-1);
    // Seven frames, short enough to catch the crouch before it eases off. A weight above 0.5 at
    // 0.2 per unit lifts the chest target by more than 0.1, twice what is asked below.
    Ride(0.14f);
    EXPECT_GT(ik->bunnyHopCounterWeight, 0.5f);
    EXPECT_GT(chest->transform().localPosition.y, y + 0.05f) << "0.2 per unit of the crouch";
    Ride(1.5f);
    EXPECT_EQ(ik->bunnyHopCounterWeight, 0) << "and it eases off again";
}

TEST_F(RiderIK, AMissingConstraintIsOneSetUpErrorAndTheRigIsLeftAlone) {
    platform::LogCapture capture;
    platform::Engine& e = world.e();
    GameObject* other = nullptr;
    {
        platform::BuildScope scope(e);
        other = e.CreateObject("OtherRider", root);
        auto* otherAnim = other->AddComponent<CyclistAnimController>();
        // The hip constraint is shared with the working rider. A half-wired handler that ran
        // anyway would move that rider's hip target too, which the last check would show.
        otherAnim->hipIK = anim->hipIK;  // the rest of its rig is missing
        other->AddComponent<ProceduralIKHandler>();
    }
    Ride(0.5f);
    EXPECT_TRUE(capture.Contains("ProceduralIKHandler", platform::LogLevel::Error));
    EXPECT_NEAR(hip->transform().localPosition.y, 0.9f, 0.2f) << "the working rider is still placed";
}

}  // namespace
}  // namespace courier
