/*
 * Rides a bicycle rig in a simulated world and checks how it moves, and checks which tuning files
 * the loader accepts. The ride tests share one pattern: the fixture supplies a bicycle at rest,
 * the test sets an axis or calls a stamina hook, Ride() advances time, and the transform or speed
 * is read afterwards. Inputs persist between rides until something changes them, so the order of
 * calls within a test is part of what it checks. The turning-circle test builds its own world with
 * many bicycles side by side and fits a circle to the path of each. The tuning-file tests need no
 * world, only the shipped JSON and a temporary directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    // The peak is carried through both rides, since a reading at the end alone would miss an
    // overshoot that had already settled back to the cruising speed.
    float fastest = 0;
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
    EXPECT_EQ(bike->rawCustomAccelerationAxis, 0);
    EXPECT_GT(bike->customAccelerationAxis, 0);
    // Taken after the release, so the comparison below covers only the coasting and not the last
    // of the pedalling.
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
    // Headings wrap at 360, so the difference is shifted by a full turn and reduced again. Going
    // from 350 to 20 gives -330, then 30: a right turn of 30 degrees. A left turn of 30 would come
    // out as 330 and fail the upper bound of 180.
    EXPECT_GT(std::fmod(right - start + 360.0f, 360.0f), 10.0f);
    EXPECT_LT(std::fmod(right - start + 360.0f, 360.0f), 180.0f) << "right is clockwise seen from above";
    bike->SetSteering(-1);
    Ride(1);
    float left = Heading();
    // The operands are swapped compared with the right turn, so a turn to the left gives the small
    // positive angle: from 20 to 340 is 20 - 340 + 360 = 40.
    EXPECT_GT(std::fmod(right - left + 360.0f, 360.0f), 10.0f);
    EXPECT_LT(std::fmod(right - left + 360.0f, 360.0f), 180.0f);
    EXPECT_GT(Speed(), 0.6f * Cruise()) << "a turn does not stall it";
}

TEST_F(BicycleRide, ReverseBrakesToAStopThenBacksUpSlowly) {
    bike->SetAcceleration(1);
    Ride(6);
    // Without real speed at this point the brake would have nothing to stop, and the timing below
    // would prove nothing.
    ASSERT_GT(Speed(), 0.9f * Cruise());
    bike->SetAcceleration(-1);
    // The -1 means "not stopped yet". Only the first reading under 0.3 is stored, because the
    // bicycle picks up speed again in reverse during the same ride.
    float stopped = -1, t = 0;
    Ride(4, [&] {
        t += kFrame;
        if (stopped < 0 && Speed() < 0.3f) stopped = t;
    });
    ASSERT_GE(stopped, 0) << "the brake stops it";
    EXPECT_LT(stopped, 3.0f);
    EXPECT_TRUE(bike->isReversing);
    // The ride began along +z and was never steered, so backing up shows as a falling z.
    float z = root->transform().position().z;
    float fastest = 0;
    Ride(3, [&] { fastest = std::max(fastest, Speed()); });
    EXPECT_LT(root->transform().position().z, z - 1) << "it backs up";
    EXPECT_LT(fastest, tuning.reversingSpeed * 1.15f) << "only at walking pace";
}

TEST_F(BicycleRide, StaysUprightThroughAMinuteOfRidingAndTurning) {
    bike->SetAcceleration(1);
    // The height limits start well outside the plausible range, so the first frame replaces both.
    float worstTilt = 0, lowest = 10, highest = -10;
    int frame = 0;
    Ride(60, [&] {
        // Weave: two seconds right, straight, two left, straight.
        int phase = (frame++ / 100) % 4;
        // Frames 0-99 steer right, 100-199 straight, 200-299 left, 300-399 straight, and then the
        // cycle repeats; frame 250 gives phase 2.
        bike->SetSteering(phase == 0 ? 1.0f : phase == 2 ? -1.0f : 0.0f);
        worstTilt = std::max(worstTilt, Tilt());
        lowest = std::min(lowest, root->transform().position().y);
        highest = std::max(highest, root->transform().position().y);
    });
    EXPECT_LT(worstTilt, 20.0f);
    EXPECT_GT(lowest, tuning.wheelRadius - 0.1f) << "the wheels hold the frame up";
    EXPECT_LT(highest, tuning.wheelRadius + 0.1f);
    EXPECT_FALSE(bike->isAirborne);
    EXPECT_GT(Speed(), 0.5f * Cruise());
    // Needed besides the tilt limit: std::max(worstTilt, x) keeps worstTilt when x is NaN, so a
    // broken rotation would slip through the running maximum unseen.
    EXPECT_TRUE(Finite(root->transform().rotation()));
}

// The acceleration axis is set once and never released. The freeze is therefore tested against a
// rider who keeps pedalling, and after the refill the bicycle must set off again without new
// input.
TEST_F(BicycleRide, StaminaOutFreezesItWhereItIsAndARefillReleasesIt) {
    bike->SetAcceleration(1);
    Ride(3);
    bike->OnStaminaOut();
    Ride(0.1f);
    EXPECT_TRUE(bike->rb->isKinematic());
    EXPECT_EQ(Speed(), 0) << "a frozen body reads no velocity";
    // The reference is read after the hold has taken effect, so any distance covered before the
    // freeze does not count as movement.
    Vec3 at = root->transform().position();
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
    // The hold is set directly on the body and not through OnStaminaOut(), which makes it a
    // parking hold. The refill hook has to tell the two situations apart by looking at the rider.
    bike->rb->SetKinematic(true);
    Ride(0.1f);
    bike->OnStaminaRefulled();  // an energy pick-up filled the stamina while he walks
    EXPECT_TRUE(bike->rb->isKinematic()) << "a parked bicycle without its rider must not be let go";

    // Riding is expressed by two things together: the walker's bikeComponents belongs to this
    // bicycle and his status is Sit. With both in place the same call that did nothing before must
    // now release the frame.
    walker->bikeComponents = root->AddComponent<BikeComponents>();
    walker->playerBikeStatus = PlayerBikeStatus::Sit;
    bike->OnStaminaRefulled();
    EXPECT_FALSE(bike->rb->isKinematic()) << "ridden, the refill releases it";
}

// The sway divides the top speed by the speed; at rest with a top speed of 0 that is 0 / 0.
class ZeroTopSpeedRide : public BicycleRide {
protected:
    // Replaces the base SetUp without calling it, so the rig is built once, from the altered
    // tuning. The top speed has to be zero before Build(), and Settle() needs the built bicycle.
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
    // Opened before the part is removed, so that an error logged at any moment of the ride is
    // caught.
    platform::LogCapture capture;
    bike->cycleGeometry.crank = nullptr;
    bike->SetAcceleration(1);
    Ride(2);
    EXPECT_TRUE(capture.Contains("BicycleController", platform::LogLevel::Error));
    EXPECT_LT(Speed(), 0.1f);
}

// ---------------------------------------------------------------------------------------------------------
// The turning circle

// The radius of the circle that best fits `points` (least squares, in the ground plane).
float FitRadius(const std::vector<Vec3>& points) {
    // x^2 + z^2 + a x + b z + c = 0, solved through its normal equations.
    double m[3][4] = {};
    for (const Vec3& p : points) {
        // One equation per point, a x + b z + c = -(x^2 + z^2). Its products are summed into a 3x3
        // system, with the right-hand side in the fourth column.
        const double row[3] = {p.x, p.z, 1}, rhs = -(double(p.x) * p.x + double(p.z) * p.z);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
            m[i][3] += row[i] * rhs;
        }
    }
    // Forward elimination without row exchange. It needs points spread over an arc: fewer than
    // three distinct points, or points on one straight line, leave no usable pivot.
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k) {
            const double f = m[k][i] / m[i][i];
            for (int j = i; j < 4; ++j) m[k][j] -= f * m[i][j];
        }
    double r[3];
    // Back substitution from the last unknown up, since each row needs the values solved after it.
    for (int i = 2; i >= 0; --i) {
        double sum = m[i][3];
        for (int j = i + 1; j < 3; ++j) sum -= m[i][j] * r[j];
        r[i] = sum / m[i][i];
    }
    // Completing the square puts the centre at (-a/2, -b/2) and the squared radius at cx^2 + cz^2
    // - c. For a centre of (3, 0) and a radius of 2 the solution is a = -6, b = 0, c = 5, and
    // sqrt(9 + 0 - 5) gives 2 back.
    const double cx = -r[0] / 2, cz = -r[1] / 2;
    return static_cast<float>(std::sqrt(cx * cx + cz * cz - r[2]));
}

// Bicycles of the shipped tuning on one wide ground, each ridden round at a steady speed with the
// steering held over: the circle depends on the speed only, wherever and however a bicycle set off, and
// also after its frame was held while a walker knocked its rear wheel out of line.
TEST(BicycleTurningCircle, IsTheSameWhereverItStartsAndAfterItsParkedWheelWasKnocked) {
    struct Case {
        const char* what;
        Vec3 at;
        float heading, speed, steer;
        float knock;  // degrees the held bicycle's rear wheel is turned out of line before the ride
    };
    const Case cases[] = {
        {"at the origin, heading north, right", {0, 0, 0}, 0, 2, 1, 0},
        {"heading east", {40, 0, 0}, 90, 2, 1, 0},
        {"heading south-west, left", {80, 0, 0}, 225, 2, -1, 0},
        {"far out, left", {-300, 0, 500}, 30, 2, -1, 0},
        {"far out the other way, right", {900, 0, -900}, 300, 2, 1, 0},
        {"knocked, then right", {120, 0, 0}, 0, 2, 1, 8},
        {"knocked, then left", {160, 0, 0}, 0, 2, -1, 8},
        {"knocked the other way, left", {200, 0, 0}, 70, 2, -1, -8},
        {"slower", {0, 0, 80}, 0, 1.5f, 1, 0},
        {"faster", {40, 0, 80}, 0, 4, -1, 0},
    };
    testing_support::World world;
    const BicycleTuning tuning = ShippedTuning();
    struct Ride {
        BicycleController* bike;
        std::vector<Vec3> path;
        float speedSum = 0;
    };
    // Filled in the order of `cases`, so the same index names a bicycle and its case in all the
    // loops below.
    std::vector<Ride> rides;
    {
        platform::Engine& e = world.e();
        platform::BuildScope scope(e);
        platform::GameObject* ground = e.CreateObject("Ground");
        // Half the box's height of 1 lies below this centre, which puts the top face at y = 0.
        // With sides of 4000 the ground reaches 2000 each way, beyond the farthest start at 900.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->size = {4000, 1, 4000};
        for (const Case& c : cases) {
            platform::GameObject* root = e.CreateObject(std::string("Bicycle ") + c.what);
            root->transform().SetPosition({c.at.x, tuning.wheelRadius, c.at.z});
            root->transform().SetRotation(platform::Quat::Euler(0, c.heading, 0));
            rides.push_back({BuildBicycleRig(e, root, tuning), {}});
        }
    }
    world.Frames(5, kFrame);
    // Parked (held) and knocked: the rear wheel turned about the vertical, as a walker brushing past does.
    for (std::size_t i = 0; i < rides.size(); ++i) {
        if (cases[i].knock == 0) continue;
        // Held for one whole frame before the knock, so the wheel is turned against a frame that
        // is already kinematic.
        rides[i].bike->rb->SetKinematic(true);
    }
    world.Frames(1, kFrame);
    for (std::size_t i = 0; i < rides.size(); ++i) {
        if (cases[i].knock == 0) continue;
        BicycleController& b = *rides[i].bike;
        // Composed with the frame's own rotation, so the knock is measured from the bicycle's
        // heading and not from the world axes. The frame is let go in the same pass, before
        // physics can run with the wheel turned and the frame still held.
        b.rWheelRb->SetRotation(b.rb->rotation() * platform::Quat::Euler(0, cases[i].knock, 0));
        b.rb->SetKinematic(false);
    }
    auto ride = [&](float seconds, bool steer, bool record) {
        // Rounded, because a quotient that lands just under a whole number would lose a frame if
        // it were truncated.
        for (int f = 0, n = static_cast<int>(std::lround(seconds / kFrame)); f < n; ++f) {
            for (std::size_t i = 0; i < rides.size(); ++i) {
                BicycleController& b = *rides[i].bike;
                // Pedals only below the speed wanted: the speed the autoplayer holds into a turn.
                if (b.rb->velocity.Magnitude() < cases[i].speed)
                    b.SetAcceleration(1);
                else
                    b.StopVehicle();
                b.SetSteering(steer ? cases[i].steer : 0);
            }
            world.Frames(1, kFrame);
            if (!record) continue;
            for (Ride& r : rides) {
                r.path.push_back(r.bike->transform().position());
                r.speedSum += r.bike->rb->velocity.Magnitude();
            }
        }
    };
    // Straight first, to reach the speed, then four seconds of turning that are left out of the
    // path: points from the straight or from the entry to the curve would spoil the circle fit.
    ride(4, false, false);
    ride(4, true, false);  // into the circle
    ride(12, true, true);

    const float wheelbase = tuning.frontWheel.z - tuning.rearWheel.z;
    float smallest = 1e9f, largest = 0;
    for (std::size_t i = 0; i < rides.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const float speed = rides[i].speedSum / static_cast<float>(rides[i].path.size());
        ASSERT_NEAR(speed, cases[i].speed, 0.15f) << "held at its speed";
        const float radius = FitRadius(rides[i].path);
        // Rolling without slip the rear wheel would follow wheelbase / tan(steering angle); the tyres'
        // sideways give widens that a little.
        const float rolling =
            wheelbase / std::tan(rides[i].bike->steerAngle.Evaluate(speed) * 3.14159265f / 180);
        EXPECT_GT(radius, rolling);
        EXPECT_LT(radius, 1.2f * rolling);
        // Eight of the ten cases ride at 2 and must share one circle. The slower and the faster
        // one are left out, since the steering angle depends on the speed. The exact comparison
        // works because 2 is stored in a float without rounding.
        if (cases[i].speed == 2) {
            smallest = std::min(smallest, radius);
            largest = std::max(largest, radius);
        }
    }
    EXPECT_LT(largest, 1.08f * smallest) << "one speed, one circle";
}

// ---------------------------------------------------------------------------------------------------------
// The tuning file

class BicycleTuningFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side from sharing a directory;
        // leftovers under the same name are cleared first.
        dir = fs::temp_directory_path() /
              ("courier-bicycle-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const nlohmann::json& j) {
        fs::path file = dir / "bicycle.json";
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before its path is returned.
        std::ofstream(file) << j.dump();
        return file;
    }
    fs::path dir;
};

TEST_F(BicycleTuningFile, TheShippedFileReadsWhole) {
    BicycleTuning t = ShippedTuning();
    EXPECT_GT(t.frameMass, 0);
    EXPECT_GT(t.topSpeed * t.relaxedSpeed, 4.0f) << "faster than a walk";
    // 25 km/h is 6.94 m/s; the extra 0.01 allows for a rounded value in the file.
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
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. The
    // falling curve becomes an array of two pairs, not an object, because its inner lists start
    // with numbers and not with strings.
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
        // A fresh copy for each case, so the one change is the only thing wrong with the file and
        // the error must come from it.
        nlohmann::json j = shipped;
        c.change(j);
        fs::path file = Write(j);
        // Created inside the loop, so a message from an earlier case cannot satisfy a later one.
        platform::LogCapture capture;
        EXPECT_FALSE(LoadBicycleTuning(file).has_value());
        EXPECT_TRUE(capture.Contains(file.string(), platform::LogLevel::Error));
        EXPECT_TRUE(capture.Contains(c.mentions, platform::LogLevel::Error));
    }
}

}  // namespace
}  // namespace courier
