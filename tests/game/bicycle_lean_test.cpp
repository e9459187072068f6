#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math.h"
#include "tests/game/bicycle_fixture.h"
#include "vehicles/bicycle_controller.h"

namespace courier {
namespace {

using platform::Vec3;

// The lean the step computes for speed `v` and lean axis `axis`, read from the tuning's curve.
float ExpectedLean(const BicycleController& bike, float v, float axis) {
    return std::min(0.1f * v, 1.0f) * -bike.leanCurve.Evaluate(axis);
}

TEST_F(BicycleRide, LeansIntoATurnByTheLeanCurveScaledByATenthOfItsSpeed) {
    bike->SetAcceleration(1);
    Ride(6);
    ASSERT_GT(Speed(), 0.9f * Cruise());
    bike->SetSteering(1);
    float worst = 0;
    for (int i = 0; i < 50; ++i) {
        // The step reads the speed and the lean axis the frame starts with: the axis ramps in the
        // frame's update, after its fixed step.
        const float v = Speed(), axis = bike->customLeanAxis;
        world.Frames(1, kFrame);
        worst = std::max(worst, std::fabs(bike->turnLeanAmount - ExpectedLean(*bike, v, axis)));
    }
    EXPECT_LT(worst, 1e-3f);
    ASSERT_GT(bike->customLeanAxis, 0.9f);
    EXPECT_LT(bike->turnLeanAmount, -0.5f * 12) << "a right turn leans to the right (negative roll)";
    // The frame leans the same way: its right side dips in a right turn and rises in a left one. (The
    // wheels' joints take back much of the imposed roll within each physics step, so the frame's roll
    // wobbles at a third of it or so; only its side is pinned here.)
    const platform::Transform& t = root->transform();
    const auto meanRightRise = [&](float seconds) {
        float sum = 0;
        int n = 0;
        Ride(seconds, [&] {
            sum += t.right().y;
            ++n;
        });
        return sum / static_cast<float>(n);
    };
    EXPECT_LT(meanRightRise(2), -0.01f);

    bike->SetSteering(-1);
    Ride(2);
    EXPECT_GT(bike->turnLeanAmount, 0.5f * 12) << "and a left turn to the left";
    EXPECT_GT(meanRightRise(2), 0.01f);
}

TEST_F(BicycleRide, StandingStillItDoesNotLeanHoweverFarItIsSteered) {
    bike->SetSteering(1);
    Ride(2);
    ASSERT_GT(bike->customLeanAxis, 0.9f);
    EXPECT_NEAR(bike->turnLeanAmount, 0, 0.05f);
    EXPECT_LT(Tilt(), 1.0f);
}

TEST_F(BicycleRide, TheTopSpeedEasesFromTheSprintValueToTheRelaxedOneByTheStepLength) {
    // It starts at the sprint value and closes the gap by the step length's share every step.
    const float relaxed = tuning.topSpeed * tuning.relaxedSpeed;
    float previous = bike->currentTopSpeed;
    ASSERT_GT(previous, relaxed);
    ASSERT_LE(previous, tuning.topSpeed);
    for (int i = 0; i < 20; ++i) {
        world.Frames(1, kFrame);
        EXPECT_NEAR(bike->currentTopSpeed, relaxed + (previous - relaxed) * (1 - kFrame), 1e-5f)
            << "step " << i;
        previous = bike->currentTopSpeed;
    }
    Ride(20);
    EXPECT_NEAR(bike->currentTopSpeed, relaxed, 1e-3f);
}

TEST_F(BicycleRide, APlayedBackSprintRaisesTheTopSpeedToTheSprintValue) {
    Ride(20);
    const float relaxed = tuning.topSpeed * tuning.relaxedSpeed;
    ASSERT_NEAR(bike->currentTopSpeed, relaxed, 1e-3f);
    WayPointSystem& w = bike->wayPointSystem;
    w.recordingState = WayPointSystem::RecordingState::Playback;
    const Vec3 here = root->transform().position();
    for (int i = 0; i < 2000; ++i) {
        w.bicyclePositionTransform.push_back(here);
        w.bicycleRotationTransform.push_back(root->transform().rotation());
        w.movementInstructionSet.push_back({0, 0});
        w.sprintInstructionSet.push_back(true);
        w.bHopInstructionSet.push_back(0);
    }
    Ride(0.5f);
    EXPECT_TRUE(bike->sprinting());
    EXPECT_GT(bike->currentTopSpeed, relaxed);
    Ride(15);
    EXPECT_NEAR(bike->currentTopSpeed, tuning.topSpeed, 1e-3f);
}

}  // namespace
}  // namespace courier
