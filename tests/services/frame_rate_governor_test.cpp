/*
 * Feeds made-up frame times to the governor and checks the frame-rate target it sets. The target
 * starts as the display rate divided by a whole number and drops when a full measuring window
 * averages under 85% of it. It is not raised again and stays at 30 or above. Frames come either
 * straight through Measure or by stepping the world, which also covers a paused game.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "services/frame_rate_governor.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::FramePacing;
using platform::Screen;

class FrameRateGovernorTest : public ::testing::Test {
protected:
    // The display rate is set before the component is added, because the starting target is worked
    // out from it then.
    FrameRateGovernor* Make(unsigned numerator, unsigned denominator = 1) {
        Screen::SetCurrentRefreshRate({numerator, denominator});
        return world.e().CreateObject("AnalyticsManager")->AddComponent<FrameRateGovernor>();
    }
    /// Feeds one full measuring window of frames at `fps`.
    static void Window(FrameRateGovernor& g, float fps) {
        // The extra frame makes up for the cut to a whole number and for float rounding, so the
        // window is sure to fill.
        const int frames = static_cast<int>(FrameRateGovernor::SampleSeconds * fps) + 1;
        for (int i = 0; i < frames; ++i) g.Measure(1.0f / fps);
    }
    testing_support::World world;
};

// 90 and 144 Hz are halved to 45 and 72, and 120 to 60, while 75 stays whole. A rate of 60000/1001
// is 59.94 and rounds to 60; 24 Hz is lifted to the floor of 30.
TEST_F(FrameRateGovernorTest, StartingTargetDividesTheDisplayRate) {
    struct Case {
        unsigned numerator, denominator;
        int refresh, target;
    } cases[] = {
        {60, 1, 60, 60},   {90, 1, 90, 45},  {120, 1, 120, 60}, {144, 1, 144, 72},
        {75, 1, 75, 75},   {24, 1, 30, 30},  {60000, 1001, 60, 60}, {30, 1, 30, 30},
    };
    for (const Case& c : cases) {
        FrameRateGovernor* g = Make(c.numerator, c.denominator);
        EXPECT_EQ(g->refreshRate, c.refresh) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(g->currentFps, c.target) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(FramePacing::targetFrameRate(), c.target);
        EXPECT_EQ(FramePacing::vSyncCount(), 0);
    }
}

// A zero denominator cannot be divided by, so the rate falls back to 60 and the raw fraction goes
// to the log.
TEST_F(FrameRateGovernorTest, ZeroDenominatorIsTakenAsSixtyHertzWithAnError) {
    platform::LogCapture log;
    FrameRateGovernor* g = Make(60, 0);
    EXPECT_EQ(g->refreshRate, 60);
    EXPECT_EQ(g->currentFps, 60);
    EXPECT_TRUE(log.Contains("60/0", platform::LogLevel::Error));
}

TEST_F(FrameRateGovernorTest, SlowWindowsLowerTheTargetOnly) {
    FrameRateGovernor* g = Make(60);
    // 85% of 60 is 51, so 52 passes and 50 does not. The later window at 10 fps is far too slow
    // even for 30, but there is no lower step to take.
    Window(*g, 52.0f);
    EXPECT_EQ(g->currentFps, 60) << "52 is above 85% of 60";
    Window(*g, 50.0f);
    EXPECT_EQ(g->currentFps, 30) << "Snap(50) is 60 again, still too fast, so 30";
    EXPECT_EQ(FramePacing::targetFrameRate(), 30);
    Window(*g, 10.0f);
    EXPECT_EQ(g->currentFps, 30) << "never below the floor";
    g->OnApplicationFocus(true);
    EXPECT_EQ(g->currentFps, 30) << "regaining focus re-applies, never measures again";
}

// The two runs add up to 8 s at 40 fps, which is under the limit of 51 and long enough for a
// window. The target stays at 60 because the 0.3 s frame threw the first 5 s away.
TEST_F(FrameRateGovernorTest, AHitchRestartsTheWindow) {
    FrameRateGovernor* g = Make(60);
    for (int i = 0; i < 5 * 40; ++i) g->Measure(1.0f / 40.0f);  // 5 s at 40 fps
    g->Measure(0.3f);
    EXPECT_EQ(g->sampleFrames, 0);
    for (int i = 0; i < 3 * 40; ++i) g->Measure(1.0f / 40.0f);  // 3 s more: no window yet
    EXPECT_EQ(g->currentFps, 60);
}

TEST_F(FrameRateGovernorTest, MeasuresRealTimeWhileThePlayIsPaused) {
    FrameRateGovernor* g = Make(60);
    world.e().SetTimeScale(0.0f);
    // Seven seconds of frames at 40 fps fill a window although game time stands still.
    world.Frames(7 * 40, 1.0f / 40.0f);
    EXPECT_EQ(g->currentFps, 30);
}

// Rounding the divisor to the nearest whole number can fall under the floor at some rates (45 Hz gives
// 22, 50 Hz 25, 144 Hz 28): whatever the display and however slow the device, the target stays at 30 or
// above.
TEST_F(FrameRateGovernorTest, TargetNeverFallsUnderTheFloorAtAnyRefreshRate) {
    for (unsigned hz = 30; hz <= 240; ++hz) {
        // Three speeds just above the floor and one below it. The second window tests a target
        // that the first may already have lowered, where a further cut could slip under 30.
        for (float fps : {31.0f, 35.0f, 40.0f, 20.0f}) {
            FrameRateGovernor* g = Make(hz);
            Window(*g, fps);
            Window(*g, fps);
            EXPECT_GE(g->currentFps, FrameRateGovernor::FloorFps) << hz << " Hz at " << fps << " fps";
            EXPECT_LE(g->currentFps, g->refreshRate) << hz << " Hz at " << fps << " fps";
            platform::Destroy(g->gameObject());
        }
        world.Step();
    }
}

}  // namespace
}  // namespace courier
