/*
 * Checks the order in which RunFrames polls input, runs a frame and presents it. A component in
 * the world and a view write to one shared log, which Loop hands to both before a run, so their
 * lines interleave as the calls were made. Comparing whole logs also catches a call too many. The
 * quit tests stop the loop from either side, in the poll or in an update.
 */
#include "platform/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

// Writes down each frame's update and late update, so the view's calls can be placed around them.
class FrameWitness : public Behaviour {
public:
    Log* log = nullptr;
    bool quitOnFrame2 = false;
    void Update() override {
        log->push_back("update " + std::to_string(engine().frameCount()));
        if (quitOnFrame2 && engine().frameCount() == 2) engine().RequestQuit();
    }
    void LateUpdate() override { log->push_back("late " + std::to_string(engine().frameCount())); }
};

class RecordingView : public View {
public:
    Log* log = nullptr;
    // The default of -1 matches no frame, since the number compared with it is the frame count
    // plus one.
    std::int64_t quitAtPollOfFrame = -1;  // the frame about to run when the player leaves
    void PollInput(Engine& engine) override {
        // Polling happens before the frame counter moves on, hence the + 1; Present runs after the
        // frame and uses the count as it is.
        log->push_back("input " + std::to_string(engine.frameCount() + 1));
        if (engine.frameCount() + 1 == quitAtPollOfFrame) engine.RequestQuit();
    }
    void Present(Engine& engine) override {
        log->push_back("present " + std::to_string(engine.frameCount()) + " at " +
                       std::to_string(engine.realMicros()));
    }
};

struct Loop {
    Loop() {
        witness = world.e().CreateObject("Witness")->AddComponent<FrameWitness>();
        witness->log = &log;
        view.log = &log;
    }
    void Run(int frames, float frameSeconds) {
        // The condition keeps the loop going until the count reaches frames, unless a quit request
        // ends it sooner.
        RunFrames(world.e(), view, [&] { return world.e().frameCount() < frames; }, true, frameSeconds);
    }
    testing_support::World world;
    Log log;
    FrameWitness* witness = nullptr;
    RecordingView view;
};

TEST(RunFramesTest, InputComesBeforeEachFrameAndPresentAfterItOnTheSimulatedClock) {
    Loop loop;
    // At 0.05 s a frame, the presents must fall on 50000, 100000 and 150000 microseconds exactly,
    // which a wall clock would not give.
    loop.Run(3, 0.05f);
    EXPECT_EQ(loop.log, (Log{"input 1", "update 1", "late 1", "present 1 at 50000",    //
                             "input 2", "update 2", "late 2", "present 2 at 100000",   //
                             "input 3", "update 3", "late 3", "present 3 at 150000"}));
}

TEST(RunFramesTest, LeavingWhilePollingRunsNoFurtherFrameAndAGameQuitEndsAfterItsFrameIsShown) {
    {
        Loop loop;
        loop.view.quitAtPollOfFrame = 2;
        loop.Run(5, 0.05f);
        EXPECT_EQ(loop.log, (Log{"input 1", "update 1", "late 1", "present 1 at 50000", "input 2"}));
        // The poll for frame 2 was logged, but the frame itself did not run, so the count stays at
        // 1.
        EXPECT_EQ(loop.world.e().frameCount(), 1);
    }
    {
        Loop loop;
        // Asked for inside Update, the quit lets frame 2 finish its late update and be presented;
        // no input 3 follows.
        loop.witness->quitOnFrame2 = true;
        loop.Run(5, 0.05f);
        EXPECT_EQ(loop.log, (Log{"input 1", "update 1", "late 1", "present 1 at 50000",  //
                                 "input 2", "update 2", "late 2", "present 2 at 100000"}));
    }
}

}  // namespace
}  // namespace platform
