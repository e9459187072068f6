/*
 * Drives the bicycle through its control calls and checks the motion that comes out: top speed,
 * steering, braking and reversing, balance, and being frozen when stamina runs out. Controls stay
 * set until changed, so a test sets an axis once and then lets time pass with Ride, whose callback
 * samples values along the way. The second half concerns the tuning file: the shipped one must
 * load, and a copy spoiled in one place must be refused with a message that tells where.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/bicycle_rig.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/game/bicycle_fixture.h"
#include "tests/support/world.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/bike_components.h"
#include "vehicles/drive_vehicle.h"

namespace courier {
namespace {

namespace fs = std::filesystem;
using platform::Vec3;

TEST_F(BicycleRide, ForwardAcceleratesToAboutTheCruisingTopSpeedAndNoFurther) {
    Ride(0.5f);
    EXPECT_NEAR(Speed(), 0, 0.05f) << "at rest until pedalled";
    bike->SetAcceleration(1);
    float fastest = 0;
    // The maximum is kept across both rides, so an overshoot that has settled again by the end
    // still fails the test.
    Ride(3, [&] { fastest = std::max(fastest, Speed()); });
    EXPECT_GT(Speed(), 0.8f * Cruise()) << "a city bicycle gets going within three seconds";
    Ride(15, [&] { fastest = std::max(fastest, Speed()); });
    EXPECT_NEAR(Speed(), Cruise(), 0.05f * Cruise());
    EXPECT_LT(fastest, 1.05f * Cruise());
    EXPECT_GT(root->transform().position().z, 50.0f) << "forward is the frame's forward";
    EXPECT_NEAR(root->transform().position().x, 0, 1.0f) << "and it keeps a straight line";
    EXPECT_FALSE(bike->isAirborne);

    bike->StopVehicle();  // released: no drive from the next step, while the axis is still decaying
    Ride(0.1f);
    // The raw axis drops at once while the smoothed one lags behind. Both are checked, because
    // coasting has to begin although the smoothed axis is still above 0.
    EXPECT_EQ(bike->rawCustomAccelerationAxis, 0);
    EXPECT_GT(bike->customAccelerationAxis, 0);
    float before = Speed();
    Ride(2);
    EXPECT_LT(Speed(), before) << "it coasts and slows";
}

TEST_F(BicycleRide, SteeringTurnsItTheWayItIsSteered) {
    bike->SetAcceleration(1);
    Ride(5);
    float start = Heading();
    bike->SetSteering(1);
    Ride(0.5f);
    float right = Heading();
    // Adding 360 before fmod handles the wrap at north: from 350 to 20 gives 30, not -330. A turn
    // the wrong way shows up as a large angle, 30 to the left reading 330, which the limit of 180
    // catches.
    EXPECT_GT(std::fmod(right - start + 360.0f, 360.0f), 10.0f);
    EXPECT_LT(std::fmod(right - start + 360.0f, 360.0f), 180.0f) << "right is clockwise seen from above";
    bike->SetSteering(-1);
    Ride(1);
    float left = Heading();
    // The operands are the other way round here, so a left turn comes out as a small positive
    // angle.
    EXPECT_GT(std::fmod(right - left + 360.0f, 360.0f), 10.0f);
    EXPECT_LT(std::fmod(right - left + 360.0f, 360.0f), 180.0f);
    EXPECT_GT(Speed(), 0.6f * Cruise()) << "a turn does not stall it";
}

TEST_F(BicycleRide, ReverseBrakesToAStopThenBacksUpSlowly) {
    bike->SetAcceleration(1);
    Ride(6);
    ASSERT_GT(Speed(), 0.9f * Cruise());
    bike->SetAcceleration(-1);
    // -1 means not stopped yet. The first moment below 0.3 is kept, as the speed rises again once
    // the bicycle backs up.
    float stopped = -1, t = 0;
    Ride(4, [&] {
        t += kFrame;
        if (stopped < 0 && Speed() < 0.3f) stopped = t;
    });
    ASSERT_GE(stopped, 0) << "the brake stops it";
    EXPECT_LT(stopped, 3.0f);
    EXPECT_TRUE(bike->isReversing);
    float z = root->transform().position().z;
    float fastest = 0;
    Ride(3, [&] { fastest = std::max(fastest, Speed()); });
    EXPECT_LT(root->transform().position().z, z - 1) << "it backs up";
    EXPECT_LT(fastest, tuning.reversingSpeed * 1.15f) << "only at walking pace";
}

TEST_F(BicycleRide, StaysUprightThroughAMinuteOfRidingAndTurning) {
    bike->SetAcceleration(1);
    float worstTilt = 0, lowest = 10, highest = -10;
    int frame = 0;
    Ride(60, [&] {
        // Weave: two seconds right, straight, two left, straight.
        int phase = (frame++ / 100) % 4;
        // The phase changes every 100 frames, so frame 250 is in phase 2 and steers left. A whole
        // weave takes 400 frames, or 8 s, and the minute holds seven and a half of them.
        bike->SetSteering(phase == 0 ? 1.0f : phase == 2 ? -1.0f : 0.0f);
        worstTilt = std::max(worstTilt, Tilt());
        lowest = std::min(lowest, root->transform().position().y);
        highest = std::max(highest, root->transform().position().y);
    });
    EXPECT_LT(worstTilt, 20.0f);
    // On flat ground the frame's origin rides one wheel radius up. Leaving the band of 0.1 either
    // way would mean sinking in or lifting off.
    EXPECT_GT(lowest, tuning.wheelRadius - 0.1f) << "the wheels hold the frame up";
    EXPECT_LT(highest, tuning.wheelRadius + 0.1f);
    EXPECT_FALSE(bike->isAirborne);
    EXPECT_GT(Speed(), 0.5f * Cruise());
    EXPECT_TRUE(Finite(root->transform().rotation()));
}

TEST_F(BicycleRide, StaminaOutFreezesItWhereItIsAndARefillReleasesIt) {
    bike->SetAcceleration(1);
    Ride(3);
    bike->OnStaminaOut();
    Ride(0.1f);
    EXPECT_TRUE(bike->rb->isKinematic());
    EXPECT_EQ(Speed(), 0) << "a frozen body reads no velocity";
    Vec3 at = root->transform().position();
    // The pedalling set at the start is still in force, so these two seconds test that the freeze
    // withstands drive. For the same reason the bicycle sets off after the refill without new
    // input.
    Ride(2);
    EXPECT_LT((root->transform().position() - at).Magnitude(), 1e-3f) << "pedalling moves it no more";

    bike->OnStaminaRefulled();
    EXPECT_FALSE(bike->rb->isKinematic());
    Ride(2);
    EXPECT_GT(Speed(), 1.0f);
    EXPECT_GT(root->transform().position().z, at.z + 1);
}

TEST_F(BicycleRide, AFullRefillLeavesAParkedBicycleHeldUntilItsRiderIsOn) {
    // The walker gets off and the bicycle is parked: its frame is held.
    auto* walker = world.e().CreateObject("Player")->AddComponent<DriveVehicle>();
    // Stands in for parking. Unlike the stamina test above, this one has a DriveVehicle in the
    // world, and while it is not seated on this bicycle a refill must not free the frame.
    bike->rb->SetKinematic(true);
    Ride(0.1f);
    bike->OnStaminaRefulled();  // an energy pick-up filled the stamina while he walks
    EXPECT_TRUE(bike->rb->isKinematic()) << "a parked bicycle without its rider must not be let go";

    // The walker now points to the parts on this very bicycle and counts as sitting, and both are
    // set before the second refill.
    walker->bikeComponents = root->AddComponent<BikeComponents>();
    walker->playerBikeStatus = PlayerBikeStatus::Sit;
    bike->OnStaminaRefulled();
    EXPECT_FALSE(bike->rb->isKinematic()) << "ridden, the refill releases it";
}

// The sway divides the top speed by the speed; at rest with a top speed of 0 that is 0 / 0.
class ZeroTopSpeedRide : public BicycleRide {
protected:
    // The top speed has to be in the tuning before the bicycle is built from it, so this builds
    // and settles the bicycle itself instead of calling the base SetUp.
    void SetUp() override {
        BicycleTuning t = ShippedTuning();
        t.topSpeed = 0;
        Build(t);
        Settle();
    }
};

TEST_F(ZeroTopSpeedRide, AtRestLeavesTheFrameUprightAndFinite) {
    platform::LogCapture capture;
    Ride(1);
    EXPECT_TRUE(Finite(root->transform().rotation()));
    EXPECT_TRUE(std::isfinite(bike->cycleOscillation));
    EXPECT_FALSE(capture.Contains("non-finite", platform::LogLevel::Error));
    EXPECT_LT(Tilt(), 5.0f);
}

TEST_F(BicycleRide, AMissingPartIsOneLoggedSetUpErrorAndNoRide) {
    platform::LogCapture capture;
    // The crank goes missing after SetUp has run, so the error must come from a later step. Full
    // pedalling afterwards shows that the controller really stays out of the ride.
    bike->cycleGeometry.crank = nullptr;
    bike->SetAcceleration(1);
    Ride(2);
    EXPECT_TRUE(capture.Contains("BicycleController", platform::LogLevel::Error));
    EXPECT_LT(Speed(), 0.1f);
}

// ---------------------------------------------------------------------------------------------------------
// The tuning file

class BicycleTuningFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // files. Clearing the directory first removes leftovers of an earlier run that had the
        // same id.
        dir = fs::temp_directory_path() /
              ("courier-bicycle-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const nlohmann::json& j) {
        fs::path file = dir / "bicycle.json";
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned. Writing again replaces the earlier content.
        std::ofstream(file) << j.dump();
        return file;
    }
    fs::path dir;
};

TEST_F(BicycleTuningFile, TheShippedFileReadsWhole) {
    BicycleTuning t = ShippedTuning();
    EXPECT_GT(t.frameMass, 0);
    // In metres per second: 4 is 14.4 km/h. The limit below is 25 / 3.6 = 6.94, with 0.01 to spare
    // for rounding.
    EXPECT_GT(t.topSpeed * t.relaxedSpeed, 4.0f) << "faster than a walk";
    EXPECT_LE(t.topSpeed, 25 / 3.6f + 0.01f) << "a city bicycle: 25 km/h at most";
    EXPECT_FALSE(t.accelerationCurve.empty());
    EXPECT_TRUE(t.useMobileInput) << "the on-screen controls must reach it";
}

TEST_F(BicycleTuningFile, AMalformedValueIsRefusedNamingFileRecordAndField) {
    nlohmann::json shipped;
    std::ifstream(ShippedFile()) >> shipped;
    struct Case {
        const char* what;
        void (*change)(nlohmann::json&);
        const char* mentions;
    };
    // Each row changes one thing and names the text the error must hold. The falling curve, for
    // example, has its key 5 before its key 1. Where a whole record is gone, there is no field to
    // name.
    const Case cases[] = {
        {"missing field", [](nlohmann::json& j) { j["drive"].erase("topSpeed"); }, "drive: field \"topSpeed\""},
        {"missing record", [](nlohmann::json& j) { j.erase("wheels"); }, "wheels"},
        {"wrong kind", [](nlohmann::json& j) { j["frame"]["mass"] = "heavy"; }, "frame: field \"mass\""},
        {"out of range", [](nlohmann::json& j) { j["frame"]["mass"] = -5; }, "frame: field \"mass\""},
        {"top speed of a car", [](nlohmann::json& j) { j["drive"]["topSpeed"] = 1e9; }, "field \"topSpeed\""},
        {"friction not a pair", [](nlohmann::json& j) { j["wheels"]["rearFriction"] = 1; },
         "wheels: field \"rearFriction\""},
        {"curve keys falling", [](nlohmann::json& j) { j["steering"]["steerAngle"] = {{5, 10}, {1, 20}}; },
         "steering: field \"steerAngle\""},
        {"empty curve", [](nlohmann::json& j) { j["drive"]["accelerationCurve"] = nlohmann::json::array(); },
         "drive: field \"accelerationCurve\""},
        {"not a bool", [](nlohmann::json& j) { j["input"]["useMobileInput"] = 1; },
         "input: field \"useMobileInput\""},
        {"a frame increment of 0", [](nlohmann::json& j) { j["recording"]["frameIncrement"] = 0; },
         "recording: field \"frameIncrement\""},
        {"an unknown recorder mode", [](nlohmann::json& j) { j["recording"]["recordingState"] = "Rewind"; },
         "recording: field \"recordingState\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so the one change is the only difference from a file that
        // loads.
        nlohmann::json j = shipped;
        c.change(j);
        fs::path file = Write(j);
        // The capture lives for one case, so a message from an earlier one cannot satisfy the
        // checks.
        platform::LogCapture capture;
        EXPECT_FALSE(LoadBicycleTuning(file).has_value());
        EXPECT_TRUE(capture.Contains(file.string(), platform::LogLevel::Error));
        EXPECT_TRUE(capture.Contains(c.mentions, platform::LogLevel::Error));
    }
}

}  // namespace
}  // namespace courier
