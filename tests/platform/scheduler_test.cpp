// Clocks, delayed calls (Invoke) and routines of the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using Trace = std::vector<std::string>;

// A behaviour that runs whatever the test hands it, so each case writes its routine inline.
class Host : public Behaviour {
public:
    // May be left empty. Calling an empty std::function throws, hence the check in Update.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// Shared base of the fixtures below. The trace is declared before the world and so outlives it,
// which matters for callbacks and routines that refer to it.
class SchedulerTest : public ::testing::Test {
protected:
    Engine& engine() { return world.e(); }
    Host* MakeHost(const std::string& name = "host") {
        return engine().CreateObject(name)->AddComponent<Host>();
    }

    Trace trace;
    testing_support::World world;
};

// ---------------------------------------------------------------------------------------------------------
// Clocks.

class ClockTest : public SchedulerTest {};

// Everything a frame can wait on, counted, so one test can compare the clocks side by side.
class ClockProbe : public Behaviour {
public:
    int fixedSteps = 0;
    int invokes = 0;
    bool scaledDone = false, realtimeDone = false, delayDone = false;
    // Starts at -1, which no frame produces, so that a delta of 0 proves Update ran with the clock
    // stopped.
    float lastDelta = -1;

    // Arms four waits of half a second in the same frame: a delayed call and a routine on game
    // time, a routine on real time and an asynchronous task. Any difference in when they finish
    // comes from their clocks.
    void Start() override {
        Invoke("Scaled", 0.5f, [this] { ++invokes; });
        StartCoroutine(Scaled());
        StartCoroutine(Realtime());
        StartAsync(Delayed());
    }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { lastDelta = Time::deltaTime(); }

private:
    Routine Scaled() {
        co_await WaitForSeconds{0.5f};
        scaledDone = true;
    }
    Routine Realtime() {
        co_await WaitForSecondsRealtime{0.5f};
        realtimeDone = true;
    }
    Routine Delayed() {
        // Counted in milliseconds, unlike the other waits: 500 is the same half second.
        co_await Delay{500};
        delayDone = true;
    }
};

TEST_F(ClockTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
    // Set before the probe exists, so its Start already runs under a stopped game clock.
    engine().SetTimeScale(0.0f);
    auto* probe = engine().CreateObject("probe")->AddComponent<ClockProbe>();
    world.Seconds(1.0f);

    // Compared exactly, because a stopped clock must add nothing, not even rounding error.
    EXPECT_EQ(engine().time(), 0.0f);
    EXPECT_EQ(probe->lastDelta, 0.0f);
    EXPECT_EQ(probe->fixedSteps, 0);
    EXPECT_FALSE(probe->scaledDone);
    EXPECT_EQ(probe->invokes, 0);
    EXPECT_TRUE(probe->realtimeDone);
    EXPECT_TRUE(probe->delayDone);
    EXPECT_FLOAT_EQ(engine().unscaledTime(), 1.0f);
    EXPECT_FLOAT_EQ(engine().realtimeSinceStartup(), 1.0f);

    // Back to normal speed, game time picks up where it stopped.
    engine().SetTimeScale(1.0f);
    // The half-second waits made no progress while time stood still, so they need the full 0.5 s
    // now. 0.6 s also holds 30 fixed steps of 0.02 s.
    world.Seconds(0.6f);
    EXPECT_TRUE(probe->scaledDone);
    EXPECT_EQ(probe->invokes, 1);
    EXPECT_EQ(probe->fixedSteps, 30);
    EXPECT_NEAR(engine().time(), 0.6f, 1e-5f);
}

TEST_F(ClockTest, TimeScaleStretchesGameTime) {
    engine().SetTimeScale(0.5f);
    auto* probe = engine().CreateObject("probe")->AddComponent<ClockProbe>();
    world.Seconds(0.9f);
    EXPECT_FALSE(probe->scaledDone) << "0.9 s at half speed is 0.45 s of game time";
    // 0.45 s of game time contains 22 whole steps of 0.02 s (0.44 s); the last 0.01 s is not
    // enough for another.
    EXPECT_EQ(probe->fixedSteps, 22);
    // Brings the total to 1.1 s of real time, or 0.55 s of game time, just past the half-second
    // waits.
    world.Seconds(0.2f);
    EXPECT_TRUE(probe->scaledDone);
    EXPECT_NEAR(engine().time(), 0.55f, 1e-5f);
    EXPECT_NEAR(probe->lastDelta, 0.5f / 60.0f, 1e-5f);
}

TEST_F(ClockTest, SetTimeScaleClampsBadValuesToARange) {
    LogCapture log;
    struct Case {
        float in, out;
    } cases[] = {{-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {1e30f, 100.0f}, {INFINITY, 100.0f}, {2.0f, 2.0f}};
    // NaN needs its own handling, as it compares false with both limits and passes through a plain
    // clamp. It must end up as 0, like a negative value.
    for (auto c : cases) {
        engine().SetTimeScale(c.in);
        EXPECT_EQ(engine().timeScale(), c.out) << c.in;
    }
    EXPECT_TRUE(log.Contains("time scale", LogLevel::Error));
    // A huge scale must not overflow the game clock.
    engine().SetTimeScale(1e30f);
    world.Step(0.1f);
    // 0.1 s at the clamped scale of 100 is 10 s.
    EXPECT_NEAR(engine().time(), 10.0f, 1e-3f);
}

TEST_F(ClockTest, LongFrameIsCappedForGameTimeButNotForRealTime) {
    auto* probe = engine().CreateObject("probe")->AddComponent<ClockProbe>();
    // Upper limit on the game time one frame may add.
    engine().maximumDeltaTime = 0.25f;
    world.Step(0.02f);  // starts the probe's waits; one fixed step
    // Cut to 0.25 s for game time, giving 0.02 + 0.25 = 0.27, while the real clock takes the full
    // 2 s. The unscaled delta is capped as well.
    world.Step(2.0f);
    EXPECT_FLOAT_EQ(probe->lastDelta, 0.25f);
    EXPECT_FLOAT_EQ(engine().time(), 0.27f);
    EXPECT_FLOAT_EQ(engine().unscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(engine().realtimeSinceStartup(), 2.02f);
    // One step from the short frame, then 12 from the capped one, since 0.25 / 0.02 is 12.5.
    EXPECT_EQ(probe->fixedSteps, 1 + 12);
    // The waits began in the first frame. Since then 0.25 s of game time has passed, too little
    // for the scaled one, but 2 s of real time, plenty for the other two.
    EXPECT_FALSE(probe->scaledDone);
    EXPECT_TRUE(probe->realtimeDone);
    EXPECT_TRUE(probe->delayDone);
}

// ---------------------------------------------------------------------------------------------------------
// Delayed calls.

class DelayedCallTest : public SchedulerTest {};

TEST_F(DelayedCallTest, InvokeFiresOnceAfterItsDelayInScaledTime) {
    Host* h = MakeHost();
    int fired = 0;
    h->Invoke("Go", 0.5f, [&] { ++fired; });
    EXPECT_TRUE(h->IsInvoking("Go"));
    // Stops just short of the due time; the next 0.02 s crosses it.
    world.Seconds(0.49f);
    EXPECT_EQ(fired, 0);
    world.Seconds(0.02f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(h->IsInvoking("Go"));
    // Long enough to expose a one-shot call that had been re-armed.
    world.Seconds(1.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(DelayedCallTest, InvokeRepeatingFiresEveryRate) {
    Host* h = MakeHost();
    std::vector<float> at;
    h->InvokeRepeating("Tick", 0.1f, 0.25f, [&] { at.push_back(engine().time()); });
    // Turns fall due at 0.1, 0.35, 0.6 and 0.85 s; the fifth, at 1.1 s, lies beyond this second.
    world.Seconds(1.0f, 0.05f);
    ASSERT_EQ(at.size(), 4u);
    const float expected[] = {0.1f, 0.35f, 0.6f, 0.85f};
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], expected[i], 1e-5f) << i;
    EXPECT_TRUE(h->IsInvoking("Tick"));
}

// A repeating call keeps to its own grid (start + k * rate), whatever frame each turn happens to land in.
// Here the first turn is due at once but can only fire in the next frame, a whole frame late; a repeat
// re-armed from the time it ran would carry that lateness into every later turn.
TEST_F(DelayedCallTest, InvokeRepeatingStaysOnItsGridAcrossManyFrames) {
    Host* h = MakeHost();
    std::vector<std::int64_t> at;
    h->InvokeRepeating("Tick", 0.0f, 0.25f, [&] { at.push_back(engine().scaledMicros()); });
    world.Frames(700);  // 1/60 s frames of 16667 us: about 11.7 s
    constexpr std::int64_t kFrameMicros = 16667, kRateMicros = 250000;
    // 700 frames cover 11,666,900 us, which reaches turns 0 to 46 of the 250,000 us grid.
    ASSERT_EQ(at.size(), 47u);
    EXPECT_EQ(at[0], kFrameMicros);
    // 15 frames are 250,005 us, the first frame end past 250,000. Re-arming from the first run at
    // 16,667 us would make the turn due at 266,667 us and land it in frame 16.
    EXPECT_EQ(at[1], 15 * kFrameMicros);
    EXPECT_EQ(at[2], 30 * kFrameMicros);
    for (std::size_t k = 0; k < at.size(); ++k) {
        // The first frame that reaches this turn's due time.
        std::int64_t due = static_cast<std::int64_t>(k) * kRateMicros;
        // Division rounded up: for turn 1, (250000 + 16666) / 16667 gives 15. Turn 0 is due at
        // time 0 and would yield frame 0, so the result is raised to 1, the first frame that runs.
        std::int64_t frame = std::max<std::int64_t>(1, (due + kFrameMicros - 1) / kFrameMicros);
        EXPECT_EQ(at[k], frame * kFrameMicros) << "turn " << k;
    }
}

// A rate that is zero or NaN cannot define a next turn, so each call runs once and is dropped,
// leaving nothing pending.
TEST_F(DelayedCallTest, NonPositiveRateFiresOnce) {
    Host* h = MakeHost();
    int fired = 0;
    h->InvokeRepeating("Once", 0.0f, 0.0f, [&] { ++fired; });
    h->InvokeRepeating("Nan", 0.0f, std::nanf(""), [&] { ++fired; });
    world.Frames(5);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(h->IsInvoking());
}

// Each case in a fresh world: h holds "A" twice and a repeating "B"; another owner also holds an "A".
TEST(DelayedCallCancelTest, CancelInvokeByNameAndAll) {
    struct Case {
        const char* what;
        std::function<void(Host*)> cancel;
        // Expected answers of IsInvoking for "A", for "B" and without a name, read right after the
        // cancel and before time moves.
        bool stillA, stillB, stillAny;
        Trace fired;  // over the next half second
    } cases[] = {
        {"by name", [](Host* h) { h->CancelInvoke("A"); }, false, true, true, {"other", "B"}},
        {"unknown name", [](Host* h) { h->CancelInvoke("C"); }, true, true, true, {"A", "other", "A2", "B"}},
        {"all", [](Host* h) { h->CancelInvoke(); }, false, false, false, {"other"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::World w;
        Host* h = w.e().CreateObject("h")->AddComponent<Host>();
        Host* other = w.e().CreateObject("other")->AddComponent<Host>();
        Trace fired;
        // Both calls share the name "A" but record different entries, so the trace tells whether a
        // cancel by name removed both of them.
        h->Invoke("A", 0.1f, [&] { fired.push_back("A"); });
        h->Invoke("A", 0.2f, [&] { fired.push_back("A2"); });
        // First due at 0.3 s and next at 1.3 s, so it appears once in the half second that
        // follows.
        h->InvokeRepeating("B", 0.3f, 1.0f, [&] { fired.push_back("B"); });
        other->Invoke("A", 0.1f, [&] { fired.push_back("other"); });
        c.cancel(h);
        EXPECT_EQ(h->IsInvoking("A"), c.stillA);
        EXPECT_EQ(h->IsInvoking("B"), c.stillB);
        EXPECT_EQ(h->IsInvoking(), c.stillAny);
        EXPECT_TRUE(other->IsInvoking("A")) << "another owner's call of the same name is untouched";
        // "A" and "other" are both due at 0.1 s and run in the order they were scheduled, even
        // though their owners differ.
        w.Seconds(0.5f);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(DelayedCallTest, CallsDueTogetherRunInDueOrderThenFirstInFirstOut) {
    Host* h = MakeHost();
    Host* g = MakeHost("other");
    Trace fired;
    h->Invoke("late", 0.3f, [&] { fired.push_back("late"); });
    h->Invoke("c", 0.1f, [&] { fired.push_back("c"); });
    g->Invoke("a", 0.1f, [&] { fired.push_back("a"); });
    h->Invoke("b", 0.1f, [&] { fired.push_back("b"); });
    h->Invoke("early", 0.05f, [&] { fired.push_back("early"); });
    // The due time decides first, so early and late frame the result. The three calls at 0.1 s
    // keep their scheduling order c, a, b, regardless of owner or name.
    world.Step(0.3f);  // one frame that passes every due time
    EXPECT_EQ(fired, (Trace{"early", "c", "a", "b", "late"}));
}

TEST_F(DelayedCallTest, CallScheduledWhileCallsRunWaitsForTheNextFrame) {
    Host* h = MakeHost();
    Trace fired;
    h->Invoke("first", 0.0f, [&] {
        fired.push_back("first@" + std::to_string(engine().frameCount()));
        // Due at once, yet it must wait for the next frame. Otherwise a call that keeps scheduling
        // itself with no delay would hold up the frame forever.
        h->Invoke("second", 0.0f,
                  [&] { fired.push_back("second@" + std::to_string(engine().frameCount())); });
    });
    // A repeating call faster than the frame still fires once per frame.
    int fast = 0;
    // About 16 turns fall due in a frame of 16.7 ms, but they are not made up for: two frames give
    // two calls.
    h->InvokeRepeating("fast", 0.0f, 0.001f, [&] { ++fast; });
    world.Step();
    EXPECT_EQ(fired, (Trace{"first@1"}));
    world.Step();
    EXPECT_EQ(fired, (Trace{"first@1", "second@2"}));
    EXPECT_EQ(fast, 2);
}

TEST_F(DelayedCallTest, CallsKeepFiringWhileTheOwnerIsDisabledOrInactive) {
    Host* h = MakeHost();
    int fired = 0;
    // Fires once in each of the six frames. Unlike routines begun with StartCoroutine, delayed
    // calls depend on the owner's existence and not on its being enabled or active.
    h->InvokeRepeating("Tick", 0.0f, 1.0f / 60.0f, [&] { ++fired; });
    world.Frames(2);
    h->SetEnabled(false);
    world.Frames(2);
    h->SetEnabled(true);
    h->gameObject()->SetActive(false);
    world.Frames(2);
    EXPECT_EQ(fired, 6);
    EXPECT_TRUE(h->IsInvoking("Tick"));
}

TEST_F(DelayedCallTest, CallsNeverFireAfterTheOwnerIsDestroyed) {
    Host* h = MakeHost();
    int once = 0, repeating = 0;
    h->Invoke("Once", 0.5f, [&] { ++once; });
    h->InvokeRepeating("Tick", 0.0f, 0.1f, [&] { ++repeating; });
    world.Seconds(0.25f);
    // Baseline taken just before the destroy; the repeating call may not add to it afterwards.
    const int before = repeating;
    Destroy(h->gameObject());
    world.Seconds(1.0f);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeating, before);
    // Shows that the entries were removed from the queue and not merely skipped when due.
    EXPECT_EQ(engine().pendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, RepeatingCallCancelledInsideItsOwnCallStops) {
    Host* h = MakeHost();
    int fired = 0;
    h->InvokeRepeating("Tick", 0.0f, 0.1f, [&] {
        // Cancels during the third turn. The scheduler must notice this when the callback returns
        // and not re-arm the call.
        if (++fired == 3) h->CancelInvoke("Tick");
    });
    world.Seconds(2.0f);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(h->IsInvoking("Tick"));
    EXPECT_EQ(engine().pendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, CancelInsideACallDropsCallsDueLaterInTheSameFrame) {
    Host* h = MakeHost();
    Trace fired;
    h->Invoke("a", 0.1f, [&] {
        fired.push_back("a");
        // Drops b, which is already due in this very frame but has not run yet.
        h->CancelInvoke();
    });
    h->Invoke("b", 0.1f, [&] { fired.push_back("b"); });
    world.Step(0.2f);
    // A second frame shows that b was dropped and not just put off.
    world.Step(0.2f);
    EXPECT_EQ(fired, (Trace{"a"}));
}

// A respawn timer that re-arms itself only when nothing is pending: a call running now is no longer pending.
TEST_F(DelayedCallTest, OneShotCallIsNotInvokingDuringItsOwnCall) {
    Host* h = MakeHost();
    int respawns = 0;
    // Held in a named std::function, captured by reference, because a lambda stored with auto
    // could not refer to itself.
    std::function<void()> respawn = [&] {
        ++respawns;
        // If a running one-shot call still counted as pending, this test would fail at once and
        // the chain would end after a single respawn.
        if (!h->IsInvoking("Respawn")) h->Invoke("Respawn", 0.1f, respawn);
    };
    h->Invoke("Respawn", 0.1f, respawn);
    bool repeatingSeesItself = false;
    h->InvokeRepeating("Tick", 0.0f, 1.0f, [&] { repeatingSeesItself = h->IsInvoking("Tick"); });
    // Each respawn arms the next 0.1 s later, so 0.55 s contains five: at 0.1, 0.2, 0.3, 0.4 and
    // 0.5.
    world.Seconds(0.55f, 0.05f);
    EXPECT_EQ(respawns, 5);
    EXPECT_TRUE(repeatingSeesItself) << "a repeating call stays scheduled while it runs";
}

TEST_F(DelayedCallTest, OddDelaysAreTreatedAsImmediateOrClamped) {
    Host* h = MakeHost();
    int fired = 0;
    h->Invoke("neg", -3.0f, [&] { ++fired; });
    h->Invoke("nan", std::nanf(""), [&] { ++fired; });
    h->Invoke("inf", INFINITY, [&] { ++fired; });
    h->InvokeRepeating("hugeRate", 0.0f, 1e30f, [&] { ++fired; });
    world.Frames(3);
    // The three are neg, nan and the first turn of hugeRate. The infinite delay and hugeRate's
    // second turn stay pending far in the future, without overflowing into the past.
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(h->IsInvoking("inf"));
    EXPECT_TRUE(h->IsInvoking("hugeRate"));
}

// ---------------------------------------------------------------------------------------------------------
// Routines.

// Runs the routine factory it is given with itself as the owner.
class Runner : public Behaviour {
public:
    // Filled in by MakeRunner. Note uses it without a check, so a Runner created in another way
    // must set it before running a routine.
    Trace* trace = nullptr;
    // Handle of the running routine, kept here so that the routine can stop itself through it.
    Coroutine last;

    void Note(const std::string& s) { trace->push_back(s); }

    // The name is taken by value because a coroutine stores its parameters in its own frame; a
    // reference to the caller's temporary string would dangle after the first wait. With count 0
    // the routine never waits and notes just "-end".
    Routine Steps(std::string name, int count) {
        for (int i = 0; i < count; ++i) {
            Note(name + std::to_string(i));
            co_await NextFrame{};
        }
        Note(name + "-end");
    }
    // Has no end of its own, so it disappears only when something stops it, which is what the
    // stopping tests need.
    Routine Forever(std::string name) {
        for (int i = 0;; ++i) {
            Note(name + std::to_string(i));
            co_await NextFrame{};
        }
    }
};

class RoutineFixture : public SchedulerTest {
protected:
    Runner* MakeRunner(GameObject* parent = nullptr) {
        auto* r = engine().CreateObject("runner", parent)->AddComponent<Runner>();
        r->trace = &trace;
        return r;
    }
};

TEST_F(RoutineFixture, StartCoroutineRunsAtOnceUpToTheFirstWait) {
    Runner* r = MakeRunner();
    // The body runs inside this call up to its first wait, so "s0" is there before a frame is
    // stepped. Two steps mean two waits, and the end comes in the second frame.
    Coroutine c = r->StartCoroutine(r->Steps("s", 2));
    EXPECT_EQ(trace, (Trace{"s0"}));
    EXPECT_TRUE(c.running());
    world.Step();
    EXPECT_EQ(trace, (Trace{"s0", "s1"}));
    world.Step();
    EXPECT_EQ(trace, (Trace{"s0", "s1", "s-end"}));
    EXPECT_FALSE(c.running());
    EXPECT_EQ(engine().runningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, WaitUntilResumesInTheFirstFrameItsPredicateHolds) {
    Runner* r = MakeRunner();
    bool open = false;
    // A lambda that is a coroutine keeps its captures in the closure object, not in the coroutine
    // frame. It therefore needs a name and must outlive every resume; a temporary lambda would
    // leave the captures dangling.
    auto routine = [&]() -> Routine {
        co_await WaitUntil{[&] { return open; }};
        trace.push_back("open@" + std::to_string(engine().frameCount()));
    };
    r->StartCoroutine(routine());
    world.Frames(3);
    EXPECT_TRUE(trace.empty());
    // Frames 1 to 3 saw the predicate false, so frame 4 is the first that can resume the routine.
    open = true;
    world.Step();
    EXPECT_EQ(trace, (Trace{"open@4"}));
}

TEST_F(RoutineFixture, WaitForSecondsUsesTheSameRoundingAsInvoke) {
    // 0.7 is 0.69999998 as a float; a routine and a delayed call of the same delay are due together.
    engine().maximumDeltaTime = 1.0f;
    Runner* r = MakeRunner();
    auto routine = [&]() -> Routine {
        co_await WaitForSeconds{0.7f};
        trace.push_back("routine");
    };
    r->StartCoroutine(routine());
    r->Invoke("call", 0.7f, [&] { trace.push_back("call"); });
    // Ends 1 us before the due time of 700,000 us. Cutting 0.69999998 s down to whole microseconds
    // would give 699,999 and fire here, one step early.
    world.Step(0.699999f);
    EXPECT_TRUE(trace.empty());
    world.Step(0.000001f);
    // Both become due in the same frame, and the routine runs before the delayed call.
    EXPECT_EQ(trace, (Trace{"routine", "call"}));
}

TEST_F(RoutineFixture, ZeroWaitsStillYieldToTheNextFrame) {
    Runner* r = MakeRunner();
    // The wait is a by-value parameter, so the coroutine frame owns a copy while suspended.
    auto routine = [&](auto wait) -> Routine {
        co_await wait;
        trace.push_back("@" + std::to_string(engine().frameCount()));
    };
    world.Step();
    // Started during a frame's Update, before that frame's routine pass.
    auto* host = MakeHost();
    bool started = false;
    host->onUpdate = [&] {
        // Stores true and returns the old value, so the three routines are started in the first
        // Update and not again.
        if (std::exchange(started, true)) return;
        r->StartCoroutine(routine(WaitForSeconds{0.0f}));
        r->StartCoroutine(routine(WaitForSecondsRealtime{0.0f}));
        r->StartCoroutine(routine(Delay{0}));
    };
    // Frame 2 starts the routines. Their zero waits have already expired when its routine pass
    // comes, yet none may resume before frame 3.
    world.Step();
    EXPECT_TRUE(trace.empty());
    world.Step();
    EXPECT_EQ(trace, (Trace{"@3", "@3", "@3"}));
}

TEST_F(RoutineFixture, StopsWhenTheOwnerIsDisabledOrDeactivated) {
    struct Case {
        const char* what;
        std::function<void(Runner*, GameObject*)> off;
    } cases[] = {
        {"disabled", [](Runner* r, GameObject*) { r->SetEnabled(false); }},
        {"object inactive", [](Runner* r, GameObject*) { r->gameObject()->SetActive(false); }},
        {"parent inactive", [](Runner*, GameObject* p) { p->SetActive(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        GameObject* parent = engine().CreateObject("parent");
        Runner* r = MakeRunner(parent);
        Coroutine co = r->StartCoroutine(r->Forever("f"));
        world.Step();
        // Each switch stops the routine immediately, without a frame in between, including when it
        // is the parent that goes inactive.
        c.off(r, parent);
        EXPECT_FALSE(co.running());
        world.Frames(3);
        // "f0" comes from the start and "f1" from the one frame before the switch.
        EXPECT_EQ(trace, (Trace{"f0", "f1"}));
        // Coming back does not resume it.
        r->SetEnabled(true);
        // Restoring every switch covers all three cases. A stopped routine is gone, so the trace
        // must not grow.
        r->gameObject()->SetActive(true);
        parent->SetActive(true);
        world.Frames(2);
        EXPECT_EQ(trace, (Trace{"f0", "f1"}));
    }
}

TEST_F(RoutineFixture, RefusesToStartOnAnInactiveOwnerWithAWarning) {
    Runner* r = MakeRunner();
    struct Case {
        const char* what;
        std::function<void()> off;
    } cases[] = {
        {"object inactive", [&] { r->gameObject()->SetActive(false); }},
        {"disabled", [&] { r->SetEnabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case, so that each refusal has a single cause.
        r->SetEnabled(true);
        r->gameObject()->SetActive(true);
        c.off();
        LogCapture log;
        // Steps returns a routine that has not begun. When the start is refused, its body is
        // dropped without reaching "x0", which the empty trace confirms.
        Coroutine co = r->StartCoroutine(r->Steps("x", 1));
        EXPECT_FALSE(co.running());
        // The warning carries the name of the owning object.
        EXPECT_TRUE(log.Contains("runner", LogLevel::Warning));
        world.Frames(2);
        EXPECT_TRUE(trace.empty());
    }
}

// The common pattern: a behaviour kicks off its intro routine from Awake.
class StartsInAwake : public Behaviour {
public:
    int resumed = 0;
    // Records the handle's state inside Awake itself; a look after creation could not tell whether
    // the routine was accepted there.
    bool startedInAwake = false;
    void Awake() override { startedInAwake = StartCoroutine(Intro()).running(); }
    Routine Intro() {
        co_await NextFrame{};
        ++resumed;
    }
};

TEST_F(RoutineFixture, StartCoroutineWorksFromAwake) {
    auto* s = engine().CreateObject("intro")->AddComponent<StartsInAwake>();
    EXPECT_TRUE(s->startedInAwake);
    {
        // The same component again, this time added while a BuildScope is open. It is looked up
        // and checked after the scope has closed.
        BuildScope build(engine());
        engine().CreateObject("built")->AddComponent<StartsInAwake>();
    }
    auto* built = engine().Find("built")->GetComponent<StartsInAwake>();
    EXPECT_TRUE(built->startedInAwake);
    world.Step();
    EXPECT_EQ(s->resumed, 1);
    EXPECT_EQ(built->resumed, 1);
}

// Awake starts a routine and then disables its behaviour: the routine must stop as for any disable.
class DisablesInAwake : public StartsInAwake {
public:
    void Awake() override {
        // Must come first: the routine has to be running already when the next line disables its
        // owner.
        StartsInAwake::Awake();
        SetEnabled(false);
    }
};

TEST_F(RoutineFixture, RoutineStartedInAwakeStopsWhenAwakeDisablesTheBehaviour) {
    auto* d = engine().CreateObject("d")->AddComponent<DisablesInAwake>();
    EXPECT_TRUE(d->startedInAwake);
    world.Frames(3);
    // The routine would have resumed in the first of the three frames, so zero proves it was
    // stopped.
    EXPECT_EQ(d->resumed, 0);
    EXPECT_EQ(engine().runningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, AsyncTaskRunsOnWhileDisabledAndPausedAndStopsWhenDestroyed) {
    Runner* r = MakeRunner();
    int ticks = 0;
    auto task = [&]() -> Routine {
        for (;;) {
            // 100 ms spans six frames of 16,667 us. The 15 frames of the first quarter second thus
            // give two ticks, and 45 frames in total give seven.
            co_await Delay{100};
            ++ticks;
        }
    };
    Coroutine co = r->StartAsync(task());
    world.Seconds(0.25f);
    EXPECT_EQ(ticks, 2);

    // Turns off the behaviour, its object and game time together. The task runs on real time and
    // is tied to its owner's existence alone, so it keeps ticking.
    r->SetEnabled(false);
    r->gameObject()->SetActive(false);
    engine().SetPaused(true);
    engine().SetTimeScale(0.0f);
    world.Seconds(0.5f);
    EXPECT_EQ(ticks, 7);
    EXPECT_TRUE(co.running());

    Destroy(r->gameObject());
    // Lets the destroy take effect before the baseline is read.
    world.Step();
    const int atDestroy = ticks;
    world.Seconds(1.0f);
    EXPECT_EQ(ticks, atDestroy);
    EXPECT_FALSE(co.running());
}

TEST_F(RoutineFixture, AsyncTaskMayStartOnAnInactiveOwner) {
    Runner* r = MakeRunner();
    r->gameObject()->SetActive(false);
    // StartCoroutine refuses an inactive owner; StartAsync accepts it and runs the first step at
    // once.
    Coroutine co = r->StartAsync(r->Steps("a", 1));
    EXPECT_TRUE(co.running());
    world.Step();
    EXPECT_EQ(trace, (Trace{"a0", "a-end"}));
}

TEST_F(RoutineFixture, StopCoroutineAndStopAllCoroutines) {
    Runner* r = MakeRunner();
    Coroutine a = r->StartCoroutine(r->Forever("a"));
    Coroutine b = r->StartCoroutine(r->Forever("b"));
    Coroutine task = r->StartAsync(r->Forever("t"));
    world.Step();
    r->StopCoroutine(a);
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    world.Step();
    r->StopAllCoroutines();
    EXPECT_FALSE(b.running());
    EXPECT_TRUE(task.running()) << "StopAllCoroutines leaves asynchronous tasks";
    world.Step();
    // "a" ends after its first frame and "b" after the second, while the asynchronous "t" is still
    // there in the third.
    EXPECT_EQ(trace, (Trace{"a0", "b0", "t0", "a1", "b1", "t1", "b2", "t2", "t3"}));

    // Another behaviour's handle is not ours to stop.
    Runner* other = MakeRunner();
    // The handle belongs to a routine of r, so the request from another behaviour has no effect.
    other->StopCoroutine(task);
    EXPECT_TRUE(task.running());
    r->StopCoroutine(Coroutine{});  // an empty handle is ignored
}

TEST_F(RoutineFixture, RoutineThatStopsItselfIsSafe) {
    Runner* r = MakeRunner();
    auto selfStop = [&](int how) -> Routine {
        trace.push_back("before");
        // Needed for case 1: r->last is assigned after StartCoroutine returns, so the routine must
        // be past that call before it can use its own handle.
        co_await NextFrame{};
        if (how == 0) r->StopAllCoroutines();
        if (how == 1) r->StopCoroutine(r->last);
        if (how == 2) r->gameObject()->SetActive(false);
        if (how == 3) r->SetEnabled(false);
        trace.push_back("after-stop");  // the current step finishes; the routine stops at its next wait
        co_await NextFrame{};
        trace.push_back("never");
    };
    for (int how = 0; how < 4; ++how) {
        SCOPED_TRACE(how);
        trace.clear();
        // Cases 2 and 3 leave the object inactive or the behaviour disabled, and a later start
        // would then be refused.
        r->SetEnabled(true);
        r->gameObject()->SetActive(true);
        r->last = r->StartCoroutine(selfStop(how));
        world.Frames(3);
        EXPECT_EQ(trace, (Trace{"before", "after-stop"}));
        EXPECT_FALSE(r->last.running());
    }
    EXPECT_EQ(engine().runningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, AwaitingAChildResumesTheParentWhenTheChildEnds) {
    Runner* r = MakeRunner();
    auto parent = [&]() -> Routine {
        trace.push_back("p-start");
        // The child starts within the parent's own step, which is why "c0" appears before any
        // frame, and the parent goes on in the frame where the child ends.
        co_await r->Steps("c", 2);
        trace.push_back("p-after@" + std::to_string(engine().frameCount()));
        co_await r->Steps("quick", 0);  // a child that never waits returns at once
        trace.push_back("p-end@" + std::to_string(engine().frameCount()));
    };
    Coroutine co = r->StartCoroutine(parent());
    EXPECT_EQ(trace, (Trace{"p-start", "c0"}));
    world.Step();
    EXPECT_EQ(trace, (Trace{"p-start", "c0", "c1"}));
    world.Step();
    // "p-after" and "p-end" share frame 2, since awaiting a child that never waits costs no frame.
    EXPECT_EQ(trace, (Trace{"p-start", "c0", "c1", "c-end", "p-after@2", "quick-end", "p-end@2"}));
    EXPECT_FALSE(co.running());
    EXPECT_EQ(engine().runningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, StoppingTheParentStopsTheChildItAwaits) {
    Runner* r = MakeRunner();
    auto parent = [&]() -> Routine {
        co_await r->Forever("c");
        trace.push_back("never");
    };
    Coroutine co = r->StartCoroutine(parent());
    world.Step();
    // The test holds a handle to the parent alone. Stopping it must also end the suspended child,
    // or the count below would not reach zero.
    r->StopCoroutine(co);
    world.Frames(3);
    EXPECT_EQ(trace, (Trace{"c0", "c1"}));
    EXPECT_EQ(engine().runningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, ChildThatStopsItsParentLeavesTheParentSuspended) {
    Runner* r = MakeRunner();
    auto child = [&]() -> Routine {
        trace.push_back("child");
        // Stops the parent while the child's step is still running. The child then finishes
        // normally, and that ending must not wake the parent.
        r->StopAllCoroutines();
        // Makes the lambda a coroutine; with no co_ keyword in its body it would be an ordinary
        // function lacking a return value.
        co_return;
    };
    auto parent = [&]() -> Routine {
        co_await child();
        trace.push_back("parent-after-child");
    };
    Coroutine co = r->StartCoroutine(parent());
    world.Frames(2);
    EXPECT_EQ(trace, (Trace{"child"}));
    EXPECT_FALSE(co.running());
}

// Touches its own members after every wait: resuming it after its owner is gone would read freed memory.
class Fragile : public Behaviour {
public:
    std::vector<int> history;
    // Alternates between a wait of its own and one inside a child, so a destroy may find it
    // suspended at either level.
    Routine Work() {
        for (int i = 0;; ++i) {
            co_await WaitForSeconds{0.05f};
            history.push_back(i);
            co_await Child();
        }
    }
    Routine Child() {
        co_await NextFrame{};
        // The -1 tells the child's entries from the counts written by Work.
        history.push_back(-1);
    }
};

TEST_F(RoutineFixture, RoutineOfADestroyedOwnerNeverResumes) {
    // The owner is lost in two ways: with its whole object, or by removing just the component from
    // an object that lives on.
    for (bool componentOnly : {false, true}) {
        SCOPED_TRACE(componentOnly);
        auto* f = engine().CreateObject("fragile")->AddComponent<Fragile>();
        f->StartCoroutine(f->Work());
        f->StartAsync(f->Work());
        world.Seconds(0.2f);
        // Makes sure the routines had really been resuming before the destroy. Afterwards f is
        // gone, so the test reads the engine's count and no longer touches history.
        ASSERT_FALSE(f->history.empty());
        if (componentOnly)
            Destroy(f);
        else
            Destroy(f->gameObject());
        world.Seconds(1.0f);
        EXPECT_EQ(engine().runningRoutineCount(), 0u);
    }
}

TEST_F(RoutineFixture, ExceptionInARoutineIsLoggedAndStopsOnlyThatRoutine) {
    Runner* r = MakeRunner();
    auto failing = [&]() -> Routine {
        // Moves the throw out of StartCoroutine and into the frame's routine pass, where the other
        // routine could be affected too.
        co_await NextFrame{};
        throw std::runtime_error("broken crate");
    };
    LogCapture log;
    Coroutine bad = r->StartCoroutine(failing());
    Coroutine good = r->StartCoroutine(r->Forever("g"));
    world.Frames(2);
    EXPECT_TRUE(log.Contains("broken crate", LogLevel::Error));
    EXPECT_FALSE(bad.running());
    EXPECT_TRUE(good.running());
    // "g" started after the failing routine and still gets both frames, so the exception did not
    // cut the pass short.
    EXPECT_EQ(trace, (Trace{"g0", "g1", "g2"}));
}

TEST_F(RoutineFixture, UnstartedRoutineIsDiscardedWithoutRunning) {
    // Created and destroyed without being handed to an owner. A routine begins suspended, so
    // destroying it discards the body before "n0" is noted.
    Runner* r = MakeRunner();
    { Routine never = r->Steps("n", 3); }
    world.Frames(2);
    EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace platform
