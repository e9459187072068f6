// Animator as data: parameters by name, trigger counts, current states per layer, layer weights.

#include "platform/animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "tests/support/world.h"

namespace platform {
namespace {

// The world owns the animator through its object, so `anim` is a plain pointer that is valid only
// while `world` lives. Each test gets a fresh pair and starts with no parameters, states or
// weights set.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { anim = world.e().CreateObject("rider")->AddComponent<Animator>(); }
    testing_support::World world;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ParametersAreKeptByNameAndTypeWithZeroDefaults) {
    EXPECT_FALSE(anim->GetBool("Walk"));
    EXPECT_EQ(anim->GetFloat("Speed"), 0.0f);
    EXPECT_EQ(anim->GetInteger("Pose"), 0);
    anim->SetBool("Walk", true);
    anim->SetFloat("Speed", 2.5f);
    anim->SetInteger("Pose", 3);
    // Written after "Walk" was set to true: if the two spellings shared a slot, the check below
    // would read false.
    anim->SetBool("walk", false);  // names are case-sensitive
    EXPECT_TRUE(anim->GetBool("Walk"));
    EXPECT_EQ(anim->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(anim->GetInteger("Pose"), 3);
    EXPECT_EQ(anim->GetFloat("Walk"), 0.0f) << "a bool is not a float";

    LogCapture log;
    // A NaN is refused with an error in the log, and the last good value, 2.5, stays in place.
    anim->SetFloat("Speed", std::nanf(""));
    EXPECT_TRUE(log.Contains("NaN", LogLevel::Error));
    EXPECT_EQ(anim->GetFloat("Speed"), 2.5f);
}

TEST_F(AnimatorTest, TriggersCountEveryFireAndResetOnlyClearsTheFlag) {
    EXPECT_EQ(anim->TriggerCount("Throw"), 0);
    anim->SetTrigger("Throw");
    anim->SetTrigger("Throw");
    anim->SetTrigger("Wave");
    EXPECT_EQ(anim->TriggerCount("Throw"), 2);
    EXPECT_EQ(anim->TriggerCount("Wave"), 1);
    EXPECT_TRUE(anim->IsTriggerSet("Throw"));
    // The flag and the count are separate. Two fires of "Throw" give a count of 2, and the reset
    // turns the flag off while the count stays 2, so a test can still ask how often a trigger
    // fired.
    anim->ResetTrigger("Throw");
    anim->ResetTrigger("Never");  // unknown: nothing to do
    EXPECT_FALSE(anim->IsTriggerSet("Throw"));
    EXPECT_EQ(anim->TriggerCount("Throw"), 2);
    EXPECT_EQ(anim->TriggerCount("Never"), 0);
}

TEST_F(AnimatorTest, PlayAndCrossFadeSetTheStateOfTheirLayerOnly) {
    EXPECT_EQ(anim->CurrentState(), "");
    anim->Play("Idle");
    anim->CrossFade("Carry", 0.25f, 1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(anim->CurrentState(1), "Carry");
    // The fade length is kept per layer: layer 1 holds the 0.25 s it was given, while layer 0,
    // which was only ever played directly, reads 0.
    EXPECT_EQ(anim->CrossFadeSeconds(1), 0.25f);
    anim->Play("Run");
    EXPECT_EQ(anim->CurrentState(0), "Run");
    EXPECT_EQ(anim->CrossFadeSeconds(0), 0.0f);

    LogCapture log;
    // An empty name and a negative layer are both refused with an error, and neither disturbs the
    // state already playing, so layer 0 still reads "Run".
    anim->Play("", 0);
    anim->Play("Idle", -1);
    EXPECT_EQ(anim->CurrentState(), "Run");
    EXPECT_TRUE(log.Contains("empty state name", LogLevel::Error));
    EXPECT_TRUE(log.Contains("layer -1", LogLevel::Error));
}

TEST_F(AnimatorTest, LayerWeightsClampAndTheBaseLayerStaysAtOne) {
    struct Case {
        int layer;
        float set, read;
    } cases[] = {{1, 0.4f, 0.4f}, {1, 1.7f, 1.0f}, {2, -0.5f, 0.0f}, {0, 0.0f, 1.0f}, {3, 1.0f, 1.0f}};
    // Weights are held to 0..1, so 1.7 reads back as 1 and -0.5 as 0. Layer 0 is the exception: it
    // is asked for 0 and still reads 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        anim->SetLayerWeight(c.layer, c.set);
        EXPECT_EQ(anim->GetLayerWeight(c.layer), c.read);
    }
    EXPECT_EQ(anim->GetLayerWeight(7), 0.0f) << "untouched layers weigh 0";
    LogCapture log;
    anim->SetLayerWeight(1, std::nanf(""));
    // Layer 1 was last given 1.7, which was stored as 1, so this 1.0 is the old weight surviving
    // the NaN.
    EXPECT_EQ(anim->GetLayerWeight(1), 1.0f);
    EXPECT_TRUE(log.Contains("NaN", LogLevel::Error));
}

TEST_F(AnimatorTest, LayerWeightTweenReadsTheWeightWhenItStarts) {
    anim->SetLayerWeight(1, 0.2f);
    auto t = tweens::LayerWeight(*anim, 1, 1.0f, 1.0f);
    t->SetEase(Ease::Linear).SetDelay(0.5f);
    world.Seconds(0.3f, 0.1f);
    anim->SetLayerWeight(1, 0.6f);
    world.Seconds(0.7f, 0.1f);  // 0.5 s into the tween, which started from 0.6
    EXPECT_NEAR(anim->GetLayerWeight(1), 0.8f, 1e-4);
    // This brings the total to 1.6 s, past the end at 1.5 s, so the weight must land on exactly 1
    // and not overshoot.
    world.Seconds(0.6f, 0.1f);
    EXPECT_EQ(anim->GetLayerWeight(1), 1.0f);
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(AnimatorTest, IKRequestsAreKeptPerGoal) {
    anim->SetIKPosition(AvatarIKGoal::LeftHand, {1, 2, 3});
    anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, 2.0f);
    anim->SetLookAtWeight(0.5f);
    EXPECT_EQ(anim->GetIKPosition(AvatarIKGoal::LeftHand), (Vec3{1, 2, 3}));
    // A goal that was never set reads as the zero vector, so setting the left hand has not leaked
    // into the right.
    EXPECT_EQ(anim->GetIKPosition(AvatarIKGoal::RightHand), Vec3::Zero());
    EXPECT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(anim->lookAtWeight(), 0.5f);
}

TEST_F(AnimatorTest, IKRotationsAndLookAtPartsAreClampedPerGoal) {
    const Quat turned = Quat::Euler(0, 90, 0);
    anim->SetIKRotation(AvatarIKGoal::RightFoot, turned);
    anim->SetIKRotationWeight(AvatarIKGoal::RightFoot, -1.0f);
    anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, std::nanf(""));
    // The arguments are the overall, body and head weights in that order. The body's 3.0 is cut to
    // 1, while the head's 0.7 is in range and comes back unchanged.
    anim->SetLookAtWeight(0.5f, 3.0f, 0.7f);
    EXPECT_EQ(anim->GetIKRotation(AvatarIKGoal::RightFoot), turned);
    EXPECT_EQ(anim->GetIKRotation(AvatarIKGoal::LeftFoot), Quat::Identity());
    EXPECT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::RightFoot), 0.0f);
    EXPECT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.0f) << "NaN reads as no pull";
    EXPECT_EQ(anim->lookAtBodyWeight(), 1.0f);
    EXPECT_EQ(anim->lookAtHeadWeight(), 0.7f);
}

}  // namespace
}  // namespace platform
