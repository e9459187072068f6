/*
 * Checks the numeric helpers, the input state and the camera's viewport rays against values worked
 * out by hand. The math tests call free functions directly, while the input and camera tests need
 * a World first, because axes and presses belong to an engine and behaviours run when it steps.
 * Bad input such as NaN or a zero aspect is tested beside the normal cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/render.h"
#include "tests/support/world.h"

namespace platform {
namespace {

TEST(SmoothDamp, ReachesTheTargetWithoutOvershootAndAngleTakesTheShortWay) {
    // The velocity v is passed by reference and carried from step to step, so it must start at 0
    // and persist across the loop. The 120 steps of 1/60 s make up 2 s.
    float v = 0, x = 0;
    float previous = 0;
    for (int i = 0; i < 120; ++i) {
        x = mathf::SmoothDamp(x, 10, v, 0.3f, 1 / 60.0f);
        EXPECT_GE(x, previous);
        EXPECT_LE(x, 10.0f);
        previous = x;
    }
    EXPECT_NEAR(x, 10, 0.05f) << "within about 2 s at a smooth time of 0.3 s";

    // The shortest turn from 350 to 10 is +20, so the angle settles near 370; the result is not
    // wrapped back into 0 to 360.
    float w = 0, a = 350;
    for (int i = 0; i < 120; ++i) a = mathf::SmoothDampAngle(a, 10, w, 0.3f, 1 / 60.0f);
    EXPECT_NEAR(a, 370, 0.1f) << "350 to 10 goes up through 360, not down 340 degrees";

    float z = 0, at = 5;
    EXPECT_TRUE(std::isfinite(mathf::SmoothDamp(at, 1, z, 0, 1 / 60.0f))) << "a smooth time of 0 never divides";
}

TEST(PerlinNoise, StaysInZeroToOneIsSmoothAndRepeats) {
    // The bounds start at the opposite ends of the range, so samples between 0 and 1 pull them
    // apart and hi - lo measures the real spread.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        float x = i * 0.173f, y = i * 0.061f;
        float n = mathf::PerlinNoise(x, y);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        EXPECT_EQ(n, mathf::PerlinNoise(x, y));
        EXPECT_LT(std::fabs(mathf::PerlinNoise(x + 1e-3f, y) - n), 0.01f) << "no jumps";
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.3f) << "it does wander";
    EXPECT_EQ(mathf::PerlinNoise(3, 7), 0.5f) << "0.5 on the lattice";
    // Comparing the call with itself still tests something: NaN never equals NaN, so a NaN result
    // at this huge coordinate would fail.
    EXPECT_EQ(mathf::PerlinNoise(1e30f, 0), mathf::PerlinNoise(1e30f, 0));
    EXPECT_EQ(mathf::PerlinNoise(NAN, 0), 0.5f);
}

TEST(QuatEuler, EulerAnglesReadBackWhatEulerBuilt) {
    struct Case {
        float x, y, z;
    };
    // Angles are compared through DeltaAngle because one rotation has several spellings: -30 may
    // read back as 330, a difference of 0. The pitch of 80 stays short of 90, where yaw and roll
    // can no longer be told apart.
    for (Case c : {Case{10, 20, 30}, Case{-30, 270, 5}, Case{0, 0, 350}, Case{80, 10, -10}}) {
        Vec3 e = Quat::Euler(c.x, c.y, c.z).EulerAngles();
        EXPECT_NEAR(mathf::DeltaAngle(e.x, c.x), 0, 0.01f);
        EXPECT_NEAR(mathf::DeltaAngle(e.y, c.y), 0, 0.01f);
        EXPECT_NEAR(mathf::DeltaAngle(e.z, c.z), 0, 0.01f);
    }
    // At 0.5 a normalized lerp lands exactly on the middle rotation by symmetry, hence 45; at
    // other fractions it would drift from an even turn.
    Quat half = Quat::Nlerp(Quat::Identity(), Quat::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45, 0.01f);
}

TEST(Input, AxesReadZeroUntilSetAreClampedAndRefuseNaN) {
    testing_support::World world;
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    Input::SetAxisRaw("Horizontal", 3);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    LogCapture capture;
    Input::SetAxisRaw("Vertical", NAN);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
    EXPECT_TRUE(capture.Contains("NaN", LogLevel::Error));
    testing_support::World other;
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0) << "a new engine starts with its own axes";
}

// A behaviour that notes each frame whether it saw a pointer press.
class PressWatcher : public Behaviour {
public:
    std::vector<bool> seen;
    // Handed to GetPointerDown every frame. The test reads point and aspect after a later frame
    // without a press, so a call that returns false must leave them as they were.
    Vec3 point;
    float aspect = 0;
    void Update() override { seen.push_back(Input::GetPointerDown(point, aspect)); }
};

TEST(Input, APointerPressIsSeenByTheNextFrameAloneAndBadPressesAreRefused) {
    testing_support::World world;
    auto* watcher = world.e().CreateObject("Watcher")->AddComponent<PressWatcher>();
    world.Step();
    // Pressed between two steps, so the second Update sees it and the third does not. The y of 1.5
    // is held to 1.
    Input::PressPointer({0.25f, 1.5f, 0}, 16.0f / 9.0f);
    world.Step();
    world.Step();
    EXPECT_EQ(watcher->seen, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(watcher->point.x, 0.25f);
    EXPECT_EQ(watcher->point.y, 1.0f) << "a point off the screen is held to its edge";
    EXPECT_NEAR(watcher->aspect, 16.0f / 9.0f, 1e-6f);

    LogCapture capture;
    Input::PressPointer({NAN, 0.5f, 0}, 1);
    Input::PressPointer({0.5f, 0.5f, 0}, 0);
    // One step covers both refused presses: had either been queued, the last entry in seen would
    // be true.
    world.Step();
    EXPECT_FALSE(watcher->seen.back());
    EXPECT_TRUE(capture.Contains("pointer press", LogLevel::Error));
}

TEST(CameraRay, TheDirectionThroughAViewportPointMatchesTheWindowsProjection) {
    testing_support::World world;
    auto* camera = world.e().CreateObject("Camera")->AddComponent<Camera>();
    camera->fieldOfView = 90;  // the top edge of the screen is 45 degrees up
    camera->transform().SetRotation(Quat::Euler(0, 90, 0));  // looking along +x
    // Viewport points run from 0 to 1 with the centre at 0.5. At 90 degrees the view reaches 1 up
    // and aspect sideways per unit forward, so the corner (0, 0) is (-1, -1, 1) in camera space;
    // the yaw takes forward to +x and right to -z, giving (1, -1, 1).
    const struct {
        Vec3 viewport;
        float aspect;
        Vec3 expected;
    } cases[] = {
        {{0.5f, 0.5f, 0}, 1, {1, 0, 0}},
        {{0.5f, 1, 0}, 1, Vec3{1, 1, 0}.Normalized()},
        {{1, 0.5f, 0}, 2, Vec3{1, 0, -2}.Normalized()},  // right of a screen twice as wide: x turns to -z
        {{0, 0, 0}, 1, Vec3{1, -1, 1}.Normalized()},
    };
    for (const auto& c : cases) {
        const Vec3 d = camera->ViewportPointToDirection(c.viewport, c.aspect);
        EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-4f);
    }
}

}  // namespace
}  // namespace platform
