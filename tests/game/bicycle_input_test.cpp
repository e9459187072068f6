/*
 * Drives a bicycle with single commands and checks how they turn into axis values, a hop or a
 * recorded ride. A test gives a command, runs the world for a counted number of frames and reads
 * the controller's public fields, so most expected figures are frames times kFrame (0.02 s) times
 * a rate. The hop fixture adds an input router so that charge and release can take the button's
 * path. The playback fixture holds back the build, so that a test can let the scene run first and
 * then fill the ride's lists before the bicycle's next frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "tests/game/bicycle_fixture.h"
#include "vehicles/input_manager.h"
#include "vehicles/vehicle_input.h"

namespace courier {
namespace {

using platform::Vec3;
using Mode = WayPointSystem::RecordingState;

// ---------------------------------------------------------------------------------------------------------
// The input axes

TEST_F(BicycleRide, ForwardRampsTheAxisInHalfASecondAndReleaseLetsItFallInOne) {
    bike->SetAcceleration(1);
    // The axis climbs at 2 per second: one frame gives 2 * 0.02 = 0.04, and the 24 frames that
    // follow bring it to 1.
    world.Frames(1, kFrame);
    EXPECT_EQ(bike->rawCustomAccelerationAxis, 2) << "the raw axis jumps at once";
    EXPECT_NEAR(bike->customAccelerationAxis, 2 * kFrame, 1e-4f);
    world.Frames(24, kFrame);
    EXPECT_NEAR(bike->customAccelerationAxis, 1, 1e-4f) << "full after 0.5 s";
    bike->StopVehicle();
    world.Frames(1, kFrame);
    EXPECT_EQ(bike->rawCustomAccelerationAxis, 0);
    world.Frames(24, kFrame);
    EXPECT_NEAR(bike->customAccelerationAxis, 0.5f, 1e-3f) << "it falls at 1 per second";
    // The fall from 1 takes 50 frames and this makes 51, so the stop at 0 has swallowed any
    // rounding left over and the exact comparison holds.
    world.Frames(26, kFrame);
    EXPECT_EQ(bike->customAccelerationAxis, 0) << "and stops at 0";
}

TEST_F(BicycleRide, SteeringFromLeftToRightPassesThroughTheMiddleAtTenPerSecond) {
    bike->SetSteering(-1);
    world.Frames(10, kFrame);
    EXPECT_EQ(bike->customSteerAxis, -1);
    bike->SetSteering(1);
    world.Frames(5, kFrame);  // 0.1 s at 10 per second
    EXPECT_NEAR(bike->customSteerAxis, 0, 1e-4f) << "no jump from -1 to 1";
    world.Frames(5, kFrame);
    EXPECT_NEAR(bike->customSteerAxis, 1, 1e-4f);
    // Ten frames to the left took the lean to -0.4 and ten to the right bring it back to 0, while
    // the faster steering axis has already crossed to the far side.
    EXPECT_NEAR(bike->customLeanAxis, 0, 1e-3f) << "the lean ramps at 2 per second each way";
}

TEST_F(BicycleRide, WhilePausedTheAxesStillRampButTheHopChargeStandsStill) {
    platform::Time::SetTimeScale(0);
    bike->SetAcceleration(1);
    bike->SetBhopState(1);
    world.Frames(10, kFrame);
    EXPECT_NEAR(bike->customAccelerationAxis, 10 * 2 * kFrame, 1e-4f);
    EXPECT_EQ(bike->bunnyHopAmount, 0) << "the hop runs in game time";
    // The time scale is static, not part of this world, so it is put back here. The checks above
    // are EXPECTs, which let the test reach this line even when they fail.
    platform::Time::SetTimeScale(1);
}

TEST_F(BicycleRide, WithoutOnScreenControlsTheDesktopAxesDriveItUndoubled) {
    bike->useMobileInput = false;
    platform::Input::SetAxisRaw("Vertical", 1);
    platform::Input::SetAxisRaw("Horizontal", -1);
    world.Frames(5, kFrame);
    // A desktop key gives a raw 1 where the touch command gives 2, so both ramps run at half the
    // touch rate: 0.1 after five frames forward, and -0.5 for steering at 5 per second.
    EXPECT_EQ(bike->rawCustomAccelerationAxis, 1);
    EXPECT_NEAR(bike->customAccelerationAxis, 5 * kFrame, 1e-4f);
    EXPECT_NEAR(bike->customSteerAxis, -5 * 5 * kFrame, 1e-4f);
}

TEST_F(BicycleRide, SprintChangesNothing) {
    bike->SetAcceleration(1);
    bike->SetSprint(true);
    Ride(15);
    EXPECT_FALSE(bike->sprinting());
    EXPECT_NEAR(Speed(), Cruise(), 0.05f * Cruise()) << "it still aims at the relaxed top speed";
}

// ---------------------------------------------------------------------------------------------------------
// The bunny hop, through the router as the hop button would send it

class BicycleHop : public BicycleRide {
protected:
    // The base set-up has to run first, because it supplies the root that the handler is added to
    // and the router is pointed at.
    void SetUp() override {
        BicycleRide::SetUp();
        platform::Engine& e = world.e();
        platform::BuildScope scope(e);
        root->AddComponent<CycleInputHandler>();
        router = e.CreateObject("Input")->AddComponent<InputManager>();
        router->SetVehicle(root);
    }
    float Up() const { return bike->rb->velocity.y; }

    InputManager* router = nullptr;
};

TEST_F(BicycleHop, AChargeThenAReleasePushesItUpOnceAndTheHopEndsHalfASecondLater) {
    router->OnBhop();
    // 60 frames are 1.2 s, long enough for the charge to level off at 1 - 8 * 0.02 = 0.84.
    world.Frames(60, kFrame);
    EXPECT_TRUE(bike->isBunnyHopping());
    EXPECT_NEAR(bike->bunnyHopAmount, 1 - 8 * kFrame, 0.01f) << "the charge settles just under 1";

    router->OnBhopRelease();
    world.Frames(1, kFrame);
    world.Frames(1, kFrame);  // the push is a velocity change in the next physics step
    EXPECT_GT(Up(), 0.5f * bike->bunnyHopStrength) << "the release reached the bicycle and pushed it up";
    EXPECT_EQ(bike->bunnyHopInputState, 0) << "the release lasts one frame, then the input is idle";
    // With the two frames above this is 0.44 s after the release, just inside the half second; the
    // next 0.2 s carries it past the end.
    world.Seconds(0.4f, kFrame);
    EXPECT_TRUE(bike->isBunnyHopping());
    world.Seconds(0.2f, kFrame);
    EXPECT_FALSE(bike->isBunnyHopping()) << "so the bicycle drives and brakes again";
}

TEST_F(BicycleHop, AReleaseHeldOnForFramesPushesOnlyOnce) {
    router->OnBhop();
    world.Frames(20, kFrame);
    float highest = 0;
    int pushes = 0;
    float last = Up();
    for (int i = 0; i < 40; ++i) {
        // Set again before every frame because the controller returns the input to idle after one
        // frame of release.
        bike->SetBhopState(-1);  // a caller that keeps the release on
        world.Frames(1, kFrame);
        // Both conditions are needed: a landing also raises the vertical speed sharply, but from a
        // negative value to about 0, so it stays under 1.5.
        if (Up() > last + 1.0f && Up() > 1.5f) ++pushes;  // a push, not the bump of the landing
        last = Up();
        highest = std::max(highest, root->transform().position().y);
    }
    EXPECT_EQ(pushes, 1);
    EXPECT_LT(highest, 1.5f) << "one hop, not a climb";
    EXPECT_LT(root->transform().position().y, 0.4f) << "and back on the ground while the release is still held";
}

TEST_F(BicycleHop, ATapQuickerThanAFrameLeavesTheInputIdleAgain) {
    router->OnBhop();
    router->OnBhopRelease();  // down and up before the bicycle's frame saw the charge
    world.Frames(2, kFrame);
    EXPECT_EQ(bike->bunnyHopInputState, 0) << "a release left standing holds the rider in the hop's crouch";
    EXPECT_FALSE(bike->isBunnyHopping());
    EXPECT_LT(Up(), 0.5f) << "nothing was charged, so nothing pushes";
}

TEST_F(BicycleHop, AReleaseInTheAirGivesNoPushAndTheHopStillEnds) {
    router->OnBhop();
    world.Frames(10, kFrame);
    // Lifted after 0.2 s of charging, so there is a charge to spend but no ground under the
    // wheels. The two frames below let the controller notice that it is airborne.
    root->transform().SetPosition({0, 6, 0});
    bike->rb->velocity = Vec3::Zero();
    world.Frames(2, kFrame);
    // Fatal on purpose: on the ground the release would be an ordinary hop and the checks below
    // would mean nothing.
    ASSERT_TRUE(bike->isAirborne);
    float before = Up();
    router->OnBhopRelease();
    world.Frames(2, kFrame);
    EXPECT_LT(Up(), before) << "only gravity acts";
    EXPECT_LT(bike->bunnyHopAmount, 0.9f) << "the charge decays";
    world.Seconds(0.6f, kFrame);
    EXPECT_FALSE(bike->isBunnyHopping());
}

// ---------------------------------------------------------------------------------------------------------
// Recording and playback

TEST_F(BicycleRide, RecordingUnderTouchControlStoresTheCommandsEveryNthFrame) {
    bike->wayPointSystem.recordingState = Mode::Record;
    bike->wayPointSystem.frameIncrement = 3;
    bike->SetAcceleration(1);
    bike->SetSteering(-1);
    world.Frames(30, kFrame);
    const WayPointSystem& w = bike->wayPointSystem;
    // 30 frames at one entry in 3 give 10. The check is fatal because back() on an empty list is
    // undefined.
    ASSERT_EQ(w.movementInstructionSet.size(), 10u);
    EXPECT_EQ(w.bicyclePositionTransform.size(), 10u);
    EXPECT_EQ(w.bicycleRotationTransform.size(), 10u);
    EXPECT_EQ(w.sprintInstructionSet.size(), 10u);
    EXPECT_EQ(w.bHopInstructionSet.size(), 10u);
    // Steering comes first, then acceleration, both as plain commands of size 1 and not as the
    // doubled raw axis.
    EXPECT_EQ(w.movementInstructionSet.back(), (WayPointSystem::Int2{-1, 1})) << "not the idle desktop axes";
    Vec3 p = w.bicyclePositionTransform.back();
    EXPECT_NEAR(p.z * 100, std::round(p.z * 100), 1e-3f) << "positions are kept to the centimetre";
}

// A ride authored in the scene: it heads for x = 10 and steers right throughout.
void Author(WayPointSystem& w, int entries) {
    w.recordingState = Mode::Playback;
    for (int i = 0; i < entries; ++i) {
        // The five lists are filled in step: the same index in each describes one moment of the
        // ride.
        w.bicyclePositionTransform.push_back({10, 0.35f, 0});
        w.bicycleRotationTransform.push_back(platform::Quat::Identity());
        w.movementInstructionSet.push_back({1, 0});
        w.sprintInstructionSet.push_back(false);
        w.bHopInstructionSet.push_back(0);
    }
}

class BicyclePlayback : public BicycleRide {
protected:
    // Left empty to keep the base from building the bicycle; bike may not be used until StartLate
    // has called Build.
    void SetUp() override {}
    // The scene runs a while before the bicycle is built, as a level opened from the menu would.
    void StartLate(const BicycleTuning& t, int framesBefore, void (*author)(WayPointSystem&)) {
        world.Frames(framesBefore, kFrame);
        Build(t);
        author(bike->wayPointSystem);
    }
};

TEST_F(BicyclePlayback, ARideStartsFromItsFirstEntryHoweverLateTheBicycleStarted) {
    // 600 frames are 12 s. A ride indexed by the world's frame count would begin far beyond its 20
    // entries and play nothing.
    StartLate(ShippedTuning(), 600, [](WayPointSystem& w) { Author(w, 20); });
    world.Frames(3, kFrame);
    EXPECT_GT(bike->customSteerAxis, 0) << "the recorded steering plays";
    EXPECT_GT(root->transform().position().x, 0.1f) << "and the bicycle is drawn toward the recorded place";
}

TEST_F(BicyclePlayback, ListsOfUnequalLengthPlayOnlyAsFarAsTheShortest) {
    StartLate(ShippedTuning(), 1, [](WayPointSystem& w) {
        Author(w, 30);
        w.bHopInstructionSet.resize(3);
        // The hop list is now the shortest, so the ride is 3 entries long and this charge sits in
        // its last one. If that entry were played, the input state below would be 1.
        w.bHopInstructionSet[2] = 1;
    });
    world.Frames(40, kFrame);  // reading past the short list would be out of bounds
    EXPECT_EQ(bike->bunnyHopInputState, 0) << "the last entry is never played, as at the end of any ride";
    // Shows that the entries before the cut were played and the ride was not refused as a whole.
    EXPECT_GT(bike->customSteerAxis, 0);
}

TEST_F(BicyclePlayback, AFrameIncrementBelowOneIsLoggedAndOneIsUsed) {
    // Capturing starts before the bicycle is built, so the error is caught whether it is logged
    // during the build or in the first frames.
    platform::LogCapture capture;
    StartLate(ShippedTuning(), 1, [](WayPointSystem& w) {
        Author(w, 20);
        w.frameIncrement = 0;
    });
    world.Frames(5, kFrame);
    EXPECT_TRUE(capture.Contains("frameIncrement", platform::LogLevel::Error));
    // The corrected value is written back to the field itself, so later reads of it also see 1.
    EXPECT_EQ(bike->wayPointSystem.frameIncrement, 1);
    EXPECT_GT(bike->customSteerAxis, 0);
}

}  // namespace
}  // namespace courier
