// The rider's hand IK and the car driver's pinned hands and feet, read back from the animator's IK data.

#include "vehicles/left_hand_ik.h"

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "tests/support/world.h"
#include "vehicles/statics.h"

namespace courier {
namespace {

using platform::AvatarIKGoal;
using platform::GameObject;
using platform::Quat;
using platform::Vec3;

// A rider with an animator, a hand goal and a look target. The animator field is left unset on
// purpose, and the step at the end of SetUp runs the start-up that finds it and the first IK pass,
// so a test can read the results straight away.
class HandIkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVehiclesStatics();
        rider = world.e().CreateObject("Rider");
        anim = rider->AddComponent<platform::Animator>();
        ik = rider->AddComponent<LeftHandIK>();
        goal = world.e().CreateObject("HandGoal");
        goal->transform().SetPosition({1, 2, 3});
        goal->transform().localRotation = Quat::Euler(0, 45, 0);
        look = world.e().CreateObject("LookAt");
        look->transform().SetPosition({0, 1.5f, 4});
        ik->ikTarget = goal;
        ik->lookTarget = look;
        world.Step();
    }
    void TearDown() override { ResetVehiclesStatics(); }

    testing_support::World world;
    GameObject* rider = nullptr;
    platform::Animator* anim = nullptr;
    LeftHandIK* ik = nullptr;
    GameObject *goal = nullptr, *look = nullptr;
};

TEST_F(HandIkTest, TheHandFollowsItsGoalAndTheGazeOnlyWithAPositiveWeight) {
    EXPECT_EQ(ik->animator.get(), anim) << "the animator on the same object is found at start";
    EXPECT_EQ(anim->GetIKPosition(AvatarIKGoal::LeftHand), (Vec3{1, 2, 3}));
    EXPECT_EQ(anim->GetIKRotation(AvatarIKGoal::LeftHand), goal->transform().rotation());
    EXPECT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(anim->lookAtWeight(), 0.0f) << "the default look weight 0 leaves the gaze alone";

    // Clamped: 2 arrives at the animator as 1. Any weight above 0 also makes the look position and
    // the body and head shares get written.
    ik->SetLookWeight(2.0f);
    world.Step();
    EXPECT_EQ(anim->lookAtWeight(), 1.0f);
    EXPECT_FLOAT_EQ(anim->lookAtBodyWeight(), 0.3f);
    EXPECT_FLOAT_EQ(anim->lookAtHeadWeight(), 0.7f);
    EXPECT_EQ(anim->lookAtPosition(), (Vec3{0, 1.5f, 4}));

    // The goal moves before the step, so a hand still at {1, 2, 3} shows that nothing was written.
    // Without the move, old and new values would be equal and prove nothing.
    goal->transform().SetPosition({5, 0, 0});
    ik->IkActive = false;
    world.Step();
    EXPECT_EQ(anim->GetIKPosition(AvatarIKGoal::LeftHand), (Vec3{1, 2, 3})) << "inactive IK writes nothing";
}

TEST_F(HandIkTest, DisableDropsTheWeightsAtOnceAndEnableBlendsThemBackOverHalfASecond) {
    // Raised from its default of 0, so that the drop to 0 below can be seen. No frame runs between
    // DisableIK and the checks: the weights fall inside the call.
    ik->SetLookWeight(0.8f);
    ik->DisableIK();
    EXPECT_FALSE(ik->IkActive);
    EXPECT_EQ(ik->handWeight, 0.0f);
    EXPECT_EQ(ik->handRotationWeight, 0.0f);
    EXPECT_EQ(ik->lookWeight, 0.0f);

    ik->EnableIK();
    EXPECT_TRUE(ik->IkActive);
    // Half of the half-second blend, so the weight must lie strictly between 0 and 1.
    world.Seconds(0.25f, 0.05f);
    EXPECT_GT(ik->handWeight, 0.0f);
    EXPECT_LT(ik->handWeight, 1.0f);
    EXPECT_GT(anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f) << "the animator gets this frame's blend";
    ik->DisableIK();  // lowered again mid-blend: the blend must not bring the hand back
    // Long enough for a blend that was still running to finish at 1; a weight of 0 therefore shows
    // that DisableIK stopped it.
    world.Seconds(0.5f, 0.05f);
    EXPECT_EQ(ik->handWeight, 0.0f);
    EXPECT_EQ(ik->handRotationWeight, 0.0f);
}

TEST(CarDriverIkTest, HandsAndFeetArePinnedWhileTheAnimatorIsOn) {
    ResetVehiclesStatics();
    testing_support::World world;
    GameObject* driver = world.e().CreateObject("Driver");
    auto* anim = driver->AddComponent<platform::Animator>();
    auto* pins = driver->AddComponent<IkScriptCar>();
    struct Pin {
        // A pointer to member, so one loop can fill the four goal fields and another can check
        // them.
        platform::Ref<GameObject> IkScriptCar::*field;
        AvatarIKGoal goal;
        Vec3 at;
    };
    const Pin table[] = {{&IkScriptCar::leftHand, AvatarIKGoal::LeftHand, {-0.2f, 1, 0.5f}},
                         {&IkScriptCar::rightHand, AvatarIKGoal::RightHand, {0.2f, 1, 0.5f}},
                         {&IkScriptCar::leftFoot, AvatarIKGoal::LeftFoot, {-0.1f, 0.3f, 0.8f}},
                         {&IkScriptCar::rightFoot, AvatarIKGoal::RightFoot, {0.1f, 0.3f, 0.8f}}};
    for (const Pin& p : table) {
        GameObject* g = world.e().CreateObject("Goal", driver);
        // The driver is never moved from the origin, so these local positions are also the world
        // positions compared at the end.
        g->transform().localPosition = p.at;
        pins->*p.field = g;
    }
    // The switched-off case comes first, while the weights are still 0. After a step with the
    // animator on they would be 1 and could not show that it was left alone.
    anim->enabled = false;
    world.Step();
    EXPECT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f) << "a switched-off animator is left alone";
    anim->enabled = true;
    world.Step();
    for (const Pin& p : table) {
        EXPECT_EQ(anim->GetIKPosition(p.goal), p.at);
        EXPECT_EQ(anim->GetIKPositionWeight(p.goal), 1.0f);
        EXPECT_EQ(anim->GetIKRotationWeight(p.goal), 1.0f);
    }
    ResetVehiclesStatics();
}

}  // namespace
}  // namespace courier
