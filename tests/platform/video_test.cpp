// The video player stand-in: prepare, play on its own real-time clock, finish, stop.

#include "platform/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "tests/support/world.h"

namespace platform {
namespace {

struct VideoRig {
    explicit VideoRig(float length = 3.0f) {
        player = world.e().CreateObject("Video")->AddComponent<VideoPlayer>();
        player->clip = {"intro", length};
        player->prepareCompleted.Add([this] { trace.push_back("prepared@" + Now()); });
        player->started.Add([this] { trace.push_back("started@" + Now()); });
        player->loopPointReached.Add([this] { trace.push_back("finished@" + Now()); });
    }
    // Adding a half before the cast rounds to the nearest tenth. Summed steps of 0.1 may land just
    // under a tenth, and 0.3999 would otherwise read as 3 instead of 4.
    std::string Now() { return std::to_string(static_cast<int>(world.e().unscaledTime() * 10 + 0.5f)); }

    testing_support::World world;
    VideoPlayer* player = nullptr;
    std::vector<std::string> trace;  // event@tenths of a second
};

TEST(VideoPlayerTest, PlayPreparesFirstThenRunsTheClipOnRealTimeAndFinishesOnce) {
    VideoRig rig(3.0f);
    rig.world.Step(0.1f);  // the player starts
    rig.player->Play();
    rig.world.e().SetTimeScale(0.0f);  // a paused game does not stop a video
    rig.world.Seconds(0.5f, 0.1f);
    EXPECT_TRUE(rig.player->isPrepared());
    EXPECT_TRUE(rig.player->isPlaying());
    // Runs on to 4.1 s, past the end. The clip starts at 0.5 s and lasts 3 s, so it finishes at
    // 3.5 s, and the remaining frames would show a second finish.
    rig.world.Seconds(3.5f, 0.1f);
    EXPECT_EQ(rig.trace, (std::vector<std::string>{"prepared@4", "started@5", "finished@35"}));
    EXPECT_FALSE(rig.player->isPlaying());
    // A finished clip keeps its end time; it does not rewind as Stop does.
    EXPECT_DOUBLE_EQ(rig.player->time(), 3.0);
}

TEST(VideoPlayerTest, StopRewindsWithoutRaisingFinishedAndTheClipMustBePreparedAgain) {
    VideoRig rig(3.0f);
    rig.world.Step(0.1f);
    rig.player->Play();
    rig.world.Seconds(1.0f, 0.1f);
    rig.player->Stop();
    // Longer than the whole clip, so a finish still pending after Stop would have been raised by
    // now.
    rig.world.Seconds(4.0f, 0.1f);
    EXPECT_EQ(rig.trace.size(), 2u);  // prepared, started: a skip is not an end
    EXPECT_FALSE(rig.player->isPrepared());
    EXPECT_DOUBLE_EQ(rig.player->time(), 0.0);
}

TEST(VideoPlayerTest, AClipWithoutANameOrLengthIsReportedAndNeverPrepares) {
    // One clip lacks the name, the other the length; either is enough for Play to log the error.
    for (VideoClip clip : {VideoClip{"", 3.0f}, VideoClip{"intro", 0.0f}}) {
        VideoRig rig;
        rig.player->clip = clip;
        LogCapture log;
        rig.player->Play();
        // The first test's clip is prepared and started well within this second, so an empty trace
        // means refusal and not a short wait.
        rig.world.Seconds(1.0f, 0.1f);
        EXPECT_TRUE(log.Contains("no clip to prepare", LogLevel::Error)) << clip.name;
        EXPECT_TRUE(rig.trace.empty());
    }
}

}  // namespace
}  // namespace platform
