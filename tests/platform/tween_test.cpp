// Tweens: clocks, start values, completion, kills, targets dying mid-tween, sequences, turns and fades.

#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using Trace = std::vector<std::string>;

// 100 ms frames: whole microseconds, and well under the engine's cap on one frame's step.
constexpr float kFrame = 0.1f;

// Fixture for the tween tests: it owns a fresh world with its engine, steps it in 100 ms frames
// and gives tests a shared trace in which to record the order of events. Tests make a tween with
// Value, advance time with Seconds or world.Step, then compare the driven float with what its
// progress should give. Creating a tween changes nothing by itself; values move when the world is
// stepped, or at once on Kill(true).
class TweenTest : public ::testing::Test {
protected:
    Engine& engine() { return world.e(); }
    GameObject* Make(const std::string& name) { return engine().CreateObject(name); }
    // A float the tween drives, owned by a game object so the tween can be tied to it.
    TweenPtr Value(GameObject* owner, float* v, float end, float duration) {
        // Both lambdas keep the raw pointer, so the float must stay alive for as long as frames
        // are stepped with the tween active. The owner ties the tween's life to the object but
        // does not protect the float.
        auto t = tweens::To(
            owner, [v] { return *v; }, [v](float x) { *v = x; }, end, duration);
        // Linear makes the value proportional to elapsed time, so tests can work it out by hand:
        // 0.5 s of a 2 s tween from 0 to 2 gives 0.5.
        t->SetEase(Ease::Linear);
        return t;
    }
    void Seconds(float s) { world.Seconds(s, kFrame); }

    // Declared before the world so that it is destroyed after it: components in the world may hold
    // a pointer to this trace until the engine goes down.
    Trace trace;
    testing_support::World world;
};

// Shortest signed difference of two angles in degrees.
float AngleDiff(float a, float b) {
    // fmod keeps the sign and leaves a result strictly between -360 and 360, so one correction by
    // 360 is enough. For 170 and -170 the difference is 340, which becomes -20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// ---------------------------------------------------------------------------------------------------------
// Clocks

struct ClockCase {
    const char* name;
    bool unscaled;
    float afterPause;  // value after 0.5 s at time scale 0
};

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensOnly) {
    // Both cases reach 0.2 before the pause. The scaled one stays there, while the unscaled one
    // gains the 0.5 s of paused time and reads 0.7.
    const ClockCase cases[] = {{"scaled", false, 0.2f}, {"unscaled", true, 0.7f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine().SetTimeScale(1);
        float v = 0;
        auto t = Value(Make(c.name), &v, 1.0f, 1.0f);
        t->SetUpdate(c.unscaled);
        Seconds(0.2f);
        EXPECT_NEAR(v, 0.2f, 1e-4);
        engine().SetTimeScale(0);
        Seconds(0.5f);
        EXPECT_NEAR(v, c.afterPause, 1e-4);
        engine().SetTimeScale(1);
        Seconds(1.0f);
        // The clock has run past the 1 s length by now in both cases, and the value must still
        // equal the end exactly instead of overshooting it.
        EXPECT_EQ(v, 1.0f);
        EXPECT_TRUE(t->IsComplete());
    }
}

TEST_F(TweenTest, HalfTimeScaleHalvesTheSpeedOfScaledTweens) {
    float v = 0;
    // The handle is dropped on purpose of the check's brevity: a running tween does not need its
    // creator to hold on to it.
    Value(Make("o"), &v, 1.0f, 1.0f);
    engine().SetTimeScale(0.5f);
    Seconds(1.0f);
    EXPECT_NEAR(v, 0.5f, 1e-4);
}

TEST_F(TweenTest, EasesShapeTheProgressButKeepTheEnds) {
    struct Case {
        Ease ease;
        // Expected output at progress 0.25. InQuad gives 0.25 squared, OutQuad 1 - 0.75 squared,
        // and InOutQuad 2 * 0.25 squared. InBack first pulls back, so its value here is below
        // zero.
        float quarter;
    } cases[] = {
        {Ease::Linear, 0.25f},   {Ease::InQuad, 0.0625f},     {Ease::OutQuad, 0.4375f}, {Ease::InOutQuad, 0.125f},
        {Ease::InSine, 0.0761205f}, {Ease::InBack, -0.0641366f}, {Ease::OutBack, 0.8174097f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The ends are compared exactly, without a tolerance, because a finished tween has to land
        // on its end value whatever curve it used.
        EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.quarter, 1e-6);
    }
    // The second half of InOutQuad mirrors the first: 1 - 2 * 0.25 squared = 0.875.
    EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.75f), 0.875f, 1e-6);
    EXPECT_EQ(EaseValue(Ease::InQuad, 2.0f), 1.0f);  // progress is clamped
}

// ---------------------------------------------------------------------------------------------------------
// Start values and completion

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    float v = 0;
    auto t = Value(Make("o"), &v, 10.0f, 1.0f);
    // The delay runs to 1.0 s, so the outside write at 0.5 s falls inside it. At 1.5 s the tween
    // is half way from 5 to 10, which is 7.5; a start value captured at creation would give 5
    // instead.
    t->SetDelay(1.0f);
    Seconds(0.5f);
    v = 5;  // someone else moves it during the delay
    Seconds(0.4f);
    EXPECT_EQ(v, 5.0f) << "nothing is written during the delay";
    Seconds(0.6f);  // 0.5 s into the tween itself
    EXPECT_NEAR(v, 7.5f, 1e-3);
}

// Records when the engine runs a component's two update stages, so a test can see where tween
// callbacks fall between them. The trace is borrowed and must outlive the component.
class StageProbe : public Behaviour {
public:
    explicit StageProbe(Trace* trace) : trace_(trace) {}
    void Update() override { trace_->push_back("Update"); }
    void LateUpdate() override { trace_->push_back("LateUpdate"); }

private:
    Trace* trace_;
};

TEST_F(TweenTest, CompletesOnceInTheAfterRoutinesStage) {
    GameObject* o = Make("o");
    o->AddComponent<StageProbe>(&trace);
    float v = 0;
    int calls = 0;
    auto t = Value(o, &v, 3.0f, 0.3f);
    t->OnComplete([&] {
        ++calls;
        trace.push_back("complete");
        EXPECT_EQ(v, 3.0f) << "the end value is set before the callback";
    });
    Seconds(0.3f);
    ASSERT_EQ(calls, 1);
    // The probe writes two entries a frame and the completion adds one, so the last three entries
    // are exactly the frame in which the tween ended.
    Trace lastFrame(trace.end() - 3, trace.end());
    EXPECT_EQ(lastFrame, (Trace{"Update", "complete", "LateUpdate"}));
    // Runs well past the end to show that a finished tween is not completed a second time.
    Seconds(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextPassNotAtOnce) {
    float v = 0;
    int calls = 0;
    auto t = Value(Make("o"), &v, 4.0f, 0.0f);
    t->OnComplete([&] { ++calls; });
    // Even with no time to wait for, creation must neither write nor call back. This leaves the
    // caller room to attach OnComplete before the first pass.
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t->IsActive());
    world.Step(kFrame);
    EXPECT_EQ(v, 4.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TweenMadeInACallbackWaitsForTheNextPass) {
    GameObject* o = Make("o");
    float v = 0;
    TweenPtr second;
    auto first = Value(o, &v, 1.0f, 0.0f);
    // The second tween is created while the pass is still running. If that same pass picked it up,
    // v would already be 2 after the first step, so the check for 1 below proves the wait.
    first->OnComplete([&] { second = Value(o, &v, 2.0f, 0.0f); });
    world.Step(kFrame);
    ASSERT_TRUE(second);
    EXPECT_EQ(v, 1.0f);
    world.Step(kFrame);
    EXPECT_EQ(v, 2.0f);
}

TEST_F(TweenTest, BadDurationsAndTargetsAreLoggedAndHarmless) {
    // Declared ahead of the calls under test so that it is in place when they log.
    LogCapture log;
    float v = 0;
    auto nan = Value(Make("o"), &v, 1.0f, std::nanf(""));
    EXPECT_TRUE(log.Contains("not a usable time", LogLevel::Error));
    world.Step(kFrame);
    EXPECT_EQ(v, 1.0f) << "a NaN duration falls back to 0";

    Image loose;  // not owned by the engine: nothing can tell when it dies
    // A refused tween still comes back as a handle that can be queried, but it is inactive from
    // the start and never writes; fillAmount keeps its initial 1.0.
    auto orphan = tweens::Fill(loose, 0.5f, 1.0f);
    EXPECT_TRUE(log.Contains("not a live engine object", LogLevel::Error));
    EXPECT_FALSE(orphan->IsActive());
    world.Step(kFrame);
    EXPECT_EQ(loose.fillAmount, 1.0f);

    auto empty = tweens::To(
        Make("p"), nullptr, [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(empty->IsActive());
    EXPECT_TRUE(log.Contains("getter or setter is empty", LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------------
// Kill

TEST_F(TweenTest, KillLeavesOrCompletes) {
    // Both cases are killed after 0.5 s of a 2 s tween from 0 to 2. A plain kill leaves the value
    // at 0.5 with no callback; a completing kill writes 2 and calls back once.
    struct Case {
        bool complete;
        float value;
        int calls;
    } cases[] = {{false, 0.5f, 0}, {true, 2.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.complete);
        float v = 0;
        int calls = 0;
        auto t = Value(Make("o"), &v, 2.0f, 2.0f);
        t->OnComplete([&] { ++calls; });
        Seconds(0.5f);
        t->Kill(c.complete);
        EXPECT_NEAR(v, c.value, 1e-4);
        EXPECT_EQ(calls, c.calls) << "Kill(true) calls back at once";
        // Together with the first 0.5 s this passes the natural end, so a tween that was still
        // being run would show up as a changed value or an extra call.
        Seconds(2.0f);
        EXPECT_NEAR(v, c.value, 1e-4);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(t->IsActive());
        t->Kill(true);  // a second kill does nothing
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(TweenTest, KillWithCompletionBeforeTheStartStillWorksOutTheEnd) {
    GameObject* o = Make("o");
    o->transform().localPosition = {2, 0, 0};
    int calls = 0;
    auto t = tweens::LookAt(o->transform(), {2, 0, -5}, 1.0f);  // the end depends on where it stands
    // No frame has run and the delay is pending, so the start has not been read yet. Kill(true)
    // has to read it first: from (2,0,0) to (2,0,-5) the direction is (0,0,-5), hence a forward of
    // (0,0,-1).
    t->SetDelay(3.0f).OnComplete([&] { ++calls; });
    t->Kill(true);
    Vec3 f = o->transform().forward();
    EXPECT_NEAR(f.x, 0, 1e-5);
    EXPECT_NEAR(f.z, -1, 1e-5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, KillAllStopsOnlyTheTargetsTweensIncludingInsideSequences) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    float va = 0, va2 = 0, vb = 0, vs = 0;
    auto ta = Value(a, &va, 1.0f, 1.0f);
    auto ta2 = Value(a, &va2, 1.0f, 1.0f);
    auto tb = Value(b, &vb, 1.0f, 1.0f);
    // The sequence belongs to b while its first child belongs to a. KillAll(a) must therefore
    // reach inside the sequence for the child yet leave the sequence running.
    auto seq = tweens::NewSequence(b);
    int seqDone = 0;
    seq->Append(Value(a, &vs, 1.0f, 1.0f)).AppendInterval(0.5f).OnComplete([&] { ++seqDone; });
    Seconds(0.5f);
    tweens::KillAll(a);
    EXPECT_FALSE(ta->IsActive());
    EXPECT_FALSE(ta2->IsActive());
    EXPECT_TRUE(tb->IsActive());
    EXPECT_TRUE(seq->IsActive()) << "the sequence is tied to b";
    // At 2.0 s in total the 1.5 s sequence is over. Losing a child does not keep it from
    // completing, so its callback is still expected once.
    Seconds(1.5f);
    EXPECT_NEAR(va, 0.5f, 1e-4);
    EXPECT_NEAR(va2, 0.5f, 1e-4);
    EXPECT_NEAR(vs, 0.5f, 1e-4) << "the child on a was killed";
    EXPECT_EQ(vb, 1.0f);
    EXPECT_EQ(seqDone, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Targets destroyed mid-tween (run under ASan: a setter touching the freed component would be reported)

class Holder : public Behaviour {
public:
    float value = 0;
};

TEST_F(TweenTest, DestroyedTargetStopsWithoutCallingBack) {
    struct Case {
        const char* name;
        bool destroyComponentOnly;
    } cases[] = {{"object", false}, {"component", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = Make("o");
        Image* img = o->AddComponent<Image>();
        Holder* h = o->AddComponent<Holder>();
        int calls = 0, sets = 0;
        auto fill = tweens::Fill(*img, 0.0f, 1.0f);
        fill->OnComplete([&] { ++calls; });
        // The target is the component h, not its game object, which is what lets the tween notice
        // that h alone was destroyed.
        auto value = tweens::To(
            h, [h] { return h->value; },
            [h, &sets](float x) {
                h->value = x;  // freed memory if this ran after the destroy
                ++sets;
            },
            1.0f, 1.0f);
        value->OnComplete([&] { ++calls; });
        Seconds(0.5f);
        // One write per frame: 0.5 s is five frames. The counts after the destroy are measured
        // from this base.
        ASSERT_EQ(sets, 5);
        if (c.destroyComponentOnly) {
            Destroy(img);
            // Each tween is tied to its own component, so both have to be destroyed; the game
            // object itself stays alive in this case.
            Destroy(h);
        } else {
            Destroy(o);
        }
        // Longer than the 0.5 s the tweens had left, so a survivor would have finished and called
        // back.
        Seconds(1.0f);
        // A destroy request on a whole object stops the tween at once; one on a lone component is not
        // visible before the end-of-frame flush, so that frame's pass still writes (to a live component).
        EXPECT_EQ(sets, c.destroyComponentOnly ? 6 : 5);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(fill->IsActive());
        EXPECT_FALSE(value->IsActive());
        EXPECT_EQ(tweens::ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, DestroyRequestStopsTheTweenWhileTheObjectStillExists) {
    GameObject* o = Make("o");
    Holder* h = o->AddComponent<Holder>();
    int sets = 0;
    auto t = tweens::To(
        h, [h] { return h->value; }, [&sets](float) { ++sets; }, 1.0f, 1.0f);
    // Setter and callback share one counter, so either of them running after the destroy breaks
    // the check for 1.
    t->OnComplete([&] { ++sets; });
    world.Step(kFrame);
    ASSERT_EQ(sets, 1);
    Destroy(o);  // the object reads as present until the end of the next frame
    EXPECT_FALSE(t->IsActive());
    world.Step(kFrame);
    EXPECT_EQ(sets, 1) << "the frame that frees the object does not touch it first";
    EXPECT_EQ(tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayedCallIsSkippedWhenItsTargetDies) {
    GameObject* o = Make("o");
    int calls = 0;
    tweens::Delay(o, 1.0f, [&] { ++calls; });
    // Half the delay has passed when the target dies, and the further second goes beyond the
    // moment the call was due.
    Seconds(0.5f);
    Destroy(o);
    Seconds(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, DelayedCallFiresOnceOnItsClock) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        // Set anew in each round because the previous round ends with the scale at 1. With the
        // scale at 0, the unscaled call fires at 0.5 s while the scaled one waits until the scale
        // is back at 1.
        engine().SetTimeScale(0);
        int calls = 0;
        auto t = tweens::Delay(Make("o"), 0.5f, [&] { ++calls; });
        t->SetUpdate(unscaled);
        Seconds(1.0f);
        EXPECT_EQ(calls, unscaled ? 1 : 0);
        engine().SetTimeScale(1);
        Seconds(1.0f);
        // One call in both cases: the scaled one has now caught up, and the unscaled one has not
        // fired again.
        EXPECT_EQ(calls, 1);
    }
}

// Finite lengths far beyond what microseconds can hold, alone and multiplied by loops or summed in a
// sequence, mean "not in this game's lifetime": never an out-of-range conversion or a wrapped sum that
// finishes at once.
TEST_F(TweenTest, HugeFiniteLengthsNeverFinish) {
    GameObject* o = Make("o");
    int delayCalls = 0;
    // 3e38 is close to the largest float, so turning it into microseconds within float arithmetic
    // would already give infinity.
    tweens::Delay(o, 3e38f, [&] { ++delayCalls; });

    float v = 0;
    // A 64-bit count of microseconds ends near 9.2e12 s. A length of 1e12 s fits on its own, but
    // 1000 loops of it do not, so this reaches the multiplication and not just the conversion.
    auto looped = Value(o, &v, 1.0f, 1e12f);
    looped->SetLoops(1000);
    bool loopedDone = false;
    looped->OnComplete([&] { loopedDone = true; });

    float w = 0;
    auto seq = tweens::NewSequence(o);
    auto first = Value(o, &w, 1.0f, 1e12f);
    first->SetLoops(100000);
    auto second = Value(o, &w, 2.0f, 3e38f);
    bool seqDone = false;
    // The first child alone is beyond the limit through its loops, and two more huge lengths are
    // added on top, so the running sum must hold at its ceiling each time.
    seq->Append(first).Append(second).AppendInterval(3e38f).OnComplete([&] { seqDone = true; });
    EXPECT_GT(seq->Duration(), 1e12f) << "held at the longest length, not wrapped";

    Seconds(1.0f);
    EXPECT_EQ(delayCalls, 0);
    EXPECT_FALSE(loopedDone);
    EXPECT_FALSE(seqDone);
    EXPECT_TRUE(looped->IsActive());
    EXPECT_TRUE(seq->IsActive());
    // The delayed call, the looped tween and the sequence. The children of a sequence are not
    // counted on their own.
    EXPECT_EQ(tweens::ActiveCount(), 3u);
}

// Uses no fixture because the world has to be destroyed in the middle of the test, while the
// handle and the counter live on outside its scope.
TEST(TweenEngineTeardown, HandlesOutliveTheEngineAndANewEngineStartsEmpty) {
    TweenPtr t;
    int calls = 0;
    {
        testing_support::World world;
        GameObject* o = world.e().CreateObject("o");
        t = tweens::Scale(o->transform(), {2, 2, 2}, 5.0f);
        t->OnComplete([&] { ++calls; });
        world.Step(kFrame);
        EXPECT_EQ(tweens::ActiveCount(), 1u);
    }
    EXPECT_FALSE(t->IsActive());
    // With the engine gone there is nothing to complete, so even a completing kill must do nothing
    // and leave the callback uncalled.
    t->Kill(true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens::ActiveCount(), 0u) << "no engine";
    testing_support::World next;
    EXPECT_EQ(tweens::ActiveCount(), 0u);
    float v = 0;
    auto fresh = tweens::To(
        next.e().CreateObject("n"), [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.0f);
    next.Step(kFrame);
    EXPECT_EQ(v, 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Sequences

class SequenceTest : public TweenTest {
protected:
    // a: x 0 -> 1 over 1 s, joined by b: y 0 -> 1 over 0.5 s, a 0.5 s gap, a callback, then c: x -> 3 over 1
    // s.
    void Build() {
        // Timeline: a runs from 0 to 1 s, b from 0 to 0.5 s, the gap from 1 to 1.5 s, the callback
        // falls at 1.5 s, and c runs from 1.5 to 2.5 s. Join starts b together with a, so b adds
        // nothing to the length.
        GameObject* o = Make("o");
        seq = tweens::NewSequence(o);
        auto a = Value(o, &x, 1.0f, 1.0f);
        a->OnComplete([this] { trace.push_back("a"); });
        auto b = Value(o, &y, 1.0f, 0.5f);
        b->OnComplete([this] { trace.push_back("b"); });
        // Drives the same x as a. Its start is read when its turn comes, so it sets out from the 1
        // that a leaves and not from the 0 present now.
        auto c = Value(o, &x, 3.0f, 1.0f);
        c->OnComplete([this] { trace.push_back("c"); });
        seq->Append(a)
            .Join(b)
            .AppendInterval(0.5f)
            .AppendCallback([this] { trace.push_back("callback"); })
            .Append(c)
            .OnComplete([this] { trace.push_back("sequence"); });
    }
    std::shared_ptr<tweens::Sequence> seq;
    float x = 0, y = 0;
};

TEST_F(SequenceTest, PlaysAppendedTweensInTurnAndJoinedOnesTogether) {
    Build();
    EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
    Seconds(0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    EXPECT_EQ(y, 1.0f);
    // b was added after a but is shorter, so in normal play it completes first.
    EXPECT_EQ(trace, (Trace{"b"}));
    Seconds(0.7f);  // 1.2 s: a done, in the gap
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(trace, (Trace{"b", "a"}));
    Seconds(0.8f);  // 2.0 s: c half way, from the 1 that a left
    EXPECT_NEAR(x, 2.0f, 1e-3);
    EXPECT_EQ(trace, (Trace{"b", "a", "callback"}));
    Seconds(0.5f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(trace, (Trace{"b", "a", "callback", "c", "sequence"}));
    Seconds(2.0f);
    EXPECT_EQ(trace.size(), 5u) << "every callback runs exactly once";
    EXPECT_EQ(tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, KillWithCompletionPlaysEveryChildToItsEndInOrder) {
    Build();
    Seconds(0.2f);
    seq->Kill(true);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 1.0f);
    // Unlike normal play, where the shorter b ends first, a completing kill finishes the children
    // that share a start in the order they were added, so a comes before b.
    EXPECT_EQ(trace, (Trace{"a", "b", "callback", "c", "sequence"}));
}

TEST_F(SequenceTest, KillWithoutCompletionStopsTheChildren) {
    Build();
    Seconds(0.2f);
    seq->Kill();
    // Long enough to pass the full 2.5 s, so any child still running would move x or leave an
    // entry in the trace.
    Seconds(3.0f);
    EXPECT_NEAR(x, 0.2f, 1e-4);
    EXPECT_TRUE(trace.empty());
}

TEST_F(SequenceTest, ChildWhoseTargetDiesIsSkippedAndTheRestPlays) {
    GameObject* keeper = Make("keeper");
    GameObject* doomed = Make("doomed");
    float a = 0, b = 0;
    auto seq2 = tweens::NewSequence(keeper);
    auto first = Value(doomed, &a, 1.0f, 1.0f);
    first->OnComplete([this] { trace.push_back("first"); });
    // The sequence is tied to keeper, so the death of doomed costs it one child and not its own
    // life. The second child starts at 1 s and ends at 2 s, before the 2.5 s this test runs.
    seq2->Append(first).Append(Value(keeper, &b, 1.0f, 1.0f)).OnComplete([this] { trace.push_back("done"); });
    Seconds(0.5f);
    Destroy(doomed);
    Seconds(2.0f);
    EXPECT_NEAR(a, 0.5f, 1e-4);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(trace, (Trace{"done"}));
}

TEST_F(SequenceTest, RefusesTweensItCannotSchedule) {
    LogCapture log;
    GameObject* o = Make("o");
    float v = 0;
    auto running = Value(o, &v, 1.0f, 1.0f);
    // One frame is enough to make the first tween count as already run. The others are created
    // afterwards so that they are still fresh when appended.
    world.Step(kFrame);
    auto forever = Value(o, &v, 1.0f, 1.0f);
    forever->SetLoops(-1);
    auto s = tweens::NewSequence(o);
    auto other = tweens::NewSequence(o);
    auto shared = Value(o, &v, 1.0f, 1.0f);
    // A refused child leaves the sequence as it was and the chain goes on, so one line can try all
    // the cases and still take in the last tween.
    s->Append(running).Append(forever).Append(nullptr).Append(shared);
    other->Append(shared);
    EXPECT_EQ(s->Duration(), 1.0f) << "only the shared one went in";
    EXPECT_EQ(other->Duration(), 0.0f);
    EXPECT_TRUE(log.Contains("already ran", LogLevel::Error));
    EXPECT_TRUE(log.Contains("loops forever", LogLevel::Error));
    EXPECT_TRUE(log.Contains("null", LogLevel::Error));
    EXPECT_TRUE(log.Contains("already in a sequence", LogLevel::Error));
}

TEST_F(SequenceTest, ChildDelaysTakeTheirPlaceOnTheTimeline) {
    GameObject* o = Make("o");
    float a = 0, b = 0;
    auto s = tweens::NewSequence(o);
    auto first = Value(o, &a, 1.0f, 1.0f);
    first->SetDelay(0.5f);
    s->Append(first).Append(Value(o, &b, 1.0f, 1.0f));
    // 0.5 s of delay plus 1 s for each tween. At 1.0 s the first is therefore half way, and the
    // second does not start until 1.5 s.
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    Seconds(1.0f);
    EXPECT_NEAR(a, 0.5f, 1e-4);
    EXPECT_EQ(b, 0.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Loops and pause

TEST_F(TweenTest, LoopsRestartOrYoyoAndFiniteOnesComplete) {
    float v = 0;
    int calls = 0;
    auto yoyo = Value(Make("o"), &v, 1.0f, 1.0f);
    yoyo->SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++calls; });
    Seconds(1.5f);
    // Half way back on the second pass. A restarting loop would also read 0.5 here, so it is the
    // end value of 0 below that tells the two kinds apart.
    EXPECT_NEAR(v, 0.5f, 1e-3);
    Seconds(0.6f);
    EXPECT_EQ(v, 0.0f) << "an even yoyo ends where it began";
    EXPECT_EQ(calls, 1);

    float w = 0;
    auto forever = Value(Make("p"), &w, 1.0f, 1.0f);
    forever->SetLoops(-1);
    Seconds(10.3f);
    // Ten whole passes are behind it, and 0.3 s into the eleventh the restarted value is 0.3.
    EXPECT_NEAR(w, 0.3f, 1e-3);
    EXPECT_TRUE(forever->IsActive());
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    float v = 0;
    auto t = Value(Make("o"), &v, 1.0f, 1.0f);
    Seconds(0.3f);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    // A paused tween stays active, so IsActive tells whether it is still alive and IsPlaying
    // whether it is advancing.
    EXPECT_TRUE(t->IsActive());
    Seconds(1.0f);
    EXPECT_NEAR(v, 0.3f, 1e-4);
    t->Play();
    // The paused second must not count: 0.3 s before and 0.3 s after give 0.6, where a clock that
    // kept running would already have finished.
    Seconds(0.3f);
    EXPECT_NEAR(v, 0.6f, 1e-4);
}

// ---------------------------------------------------------------------------------------------------------
// Transforms

TEST_F(TweenTest, MoveIsInWorldSpaceAndLocalMoveInParentSpace) {
    GameObject* parent = Make("parent");
    parent->transform().localPosition = {10, 0, 0};
    GameObject* a = engine().CreateObject("a", parent);
    GameObject* b = engine().CreateObject("b", parent);
    // Both objects get the same numbers under a parent at x = 10. The world move ends at x = 0, so
    // the local x must become -10; the local move keeps local x at 0 and ends at world x = 10.
    tweens::Move(a->transform(), {0, 0, 4}, 1.0f);
    tweens::LocalMove(b->transform(), {0, 0, 4}, 1.0f);
    Seconds(1.0f);
    EXPECT_EQ(a->transform().position(), (Vec3{0, 0, 4}));
    EXPECT_EQ(b->transform().position(), (Vec3{10, 0, 4}));
}

TEST_F(TweenTest, ScaleXLeavesTheOtherAxes) {
    GameObject* o = Make("o");
    o->transform().localScale = {1, 2, 3};
    tweens::ScaleX(o->transform(), 5, 0.5f);
    Seconds(0.5f);
    EXPECT_EQ(o->transform().localScale, (Vec3{5, 2, 3}));
}

struct YawCase {
    // Degrees, where any equivalent angle will do. From 90 to -405, the end equals -45, the short
    // way is -135, and half of that leads to 22.5. From 0 to 180 both ways are equally long, and
    // the positive one is expected.
    float from, to, midway;
};

TEST_F(TweenTest, RotateYawTurnsTheShortestWayAndKeepsPitch) {
    const YawCase cases[] = {
        {170, -170, 180}, {-170, 170, 180},  {10, 350, 0}, {0, 90, 45},
        {0, -90, -45},    {90, -405, 22.5f}, {0, 180, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        GameObject* o = Make("o");
        Transform& t = o->transform();
        // In this order the pitch is applied first and the yaw then turns the result about the
        // vertical axis. That is why the height of forward depends on the pitch alone and can be
        // compared after the turn.
        t.localRotation = Quat::Euler(0, c.from, 0) * Quat::Euler(20, 0, 0);
        const float pitch = t.forward().y;
        tweens::RotateYaw(t, c.to, 1.0f)->SetEase(Ease::Linear);
        Seconds(0.5f);
        EXPECT_NEAR(AngleDiff(t.rotation().Yaw(), c.midway), 0, 0.05f);
        Seconds(0.6f);
        EXPECT_NEAR(AngleDiff(t.rotation().Yaw(), c.to), 0, 0.05f);
        EXPECT_NEAR(t.forward().y, pitch, 1e-4);
    }
}

TEST_F(TweenTest, LookAtTurnsForwardTowardsThePoint) {
    GameObject* parent = Make("parent");
    parent->transform().localRotation = Quat::Euler(0, 30, 0);  // world space, not local
    GameObject* o = engine().CreateObject("o", parent);
    Transform& t = o->transform();
    t.SetPosition({1, 0, 1});
    tweens::LookAt(t, {1, 0, -9}, 1.0f)->SetEase(Ease::Linear);
    // Reading this after the tween was created is fine because nothing turns before the first
    // step. The start is 30 degrees from the parent and the goal is 180, so half of the 150 degree
    // turn is 75.
    const float startYaw = t.rotation().Yaw();
    Seconds(0.5f);
    EXPECT_NEAR(std::fabs(AngleDiff(t.rotation().Yaw(), startYaw)), 75.0f, 0.1f);
    Seconds(0.6f);
    Vec3 f = t.forward();
    EXPECT_NEAR(f.x, 0, 1e-4);
    EXPECT_NEAR(f.z, -1, 1e-4);

    // Standing on the point: nothing to face, the rotation stays.
    GameObject* still = Make("still");
    still->transform().localRotation = Quat::Euler(0, 40, 0);
    tweens::LookAt(still->transform(), still->transform().position(), 0.2f);
    Seconds(0.3f);
    EXPECT_NEAR(still->transform().rotation().Yaw(), 40, 1e-3);
}

// ---------------------------------------------------------------------------------------------------------
// Fades, fills and layer weights

TEST_F(TweenTest, FadesMoveAlphaOnly) {
    GameObject* o = Make("o");
    auto* group = o->AddComponent<CanvasGroup>();
    auto* img = o->AddComponent<Image>();
    img->color = {0.2f, 0.4f, 0.6f, 1.0f};
    tweens::Fade(*group, 0.0f, 1.0f)->SetEase(Ease::Linear);
    tweens::Fade(*img, 0.25f, 1.0f)->SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    // Half way from 1 to 0.25 is 0.625. The red, green and blue parts are compared exactly at the
    // end because a fade must carry them through untouched.
    EXPECT_NEAR(img->color.a, 0.625f, 1e-4);
    Seconds(0.6f);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(img->color, (Color{0.2f, 0.4f, 0.6f, 0.25f}));
}

TEST_F(TweenTest, FillEndOutsideTheRangeIsClampedAndLogged) {
    LogCapture log;
    auto* img = Make("o")->AddComponent<Image>();
    // An image starts out full, so without this reset the final check for 1.0 would pass even if
    // the tween did nothing.
    img->fillAmount = 0;
    tweens::Fill(*img, 1.5f, 0.2f);
    EXPECT_TRUE(log.Contains("outside 0..1", LogLevel::Error));
    Seconds(0.3f);
    EXPECT_EQ(img->fillAmount, 1.0f);
}

TEST_F(TweenTest, LayerWeightTweensOneLayerAndTheBaseStaysAtOne) {
    auto* anim = Make("o")->AddComponent<Animator>();
    tweens::LayerWeight(*anim, 1, 1.0f, 1.0f)->SetEase(Ease::Linear);
    // Asks for the base layer to go to 0, which must have no effect: its weight still reads 1
    // after the tween's time is up.
    tweens::LayerWeight(*anim, 0, 0.0f, 1.0f);
    Seconds(0.5f);
    EXPECT_NEAR(anim->GetLayerWeight(1), 0.5f, 1e-4);
    Seconds(0.6f);
    EXPECT_EQ(anim->GetLayerWeight(1), 1.0f);
    EXPECT_EQ(anim->GetLayerWeight(0), 1.0f);
    // No tween was aimed at layer 2, so its zero shows that the change to layer 1 did not spill
    // over.
    EXPECT_EQ(anim->GetLayerWeight(2), 0.0f);
}

}  // namespace
}  // namespace platform
