// Behaviour lifecycle, frame order, destruction and application callbacks of the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using Trace = std::vector<std::string>;

// Frames as long as the default fixed step, so each frame holds exactly one fixed step.
constexpr float kFrame = 0.02f;
// Frames of 25 ms against the 20 ms fixed step: one fixed step per frame, two every fourth frame.
constexpr float kGoldenFrame = 0.025f;

// Writes "<id>:<callback>" for every lifecycle callback, so a test can compare whole sequences.
class Recorder : public Behaviour {
public:
    // The trace is borrowed and must outlive the behaviour, because OnDestroy still writes to it
    // while the engine shuts down.
    Recorder(Trace* trace, std::string id) : trace_(trace), id_(std::move(id)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The flag becomes part of the line, so a test can tell a pause from a resume when it counts
    // or compares lines.
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

protected:
    void Note(std::string_view what) { trace_->push_back(id_ + ":" + std::string(what)); }

private:
    Trace* trace_;
    std::string id_;
};

// Drops the per-frame callbacks, leaving the once-only ones.
Trace Milestones(const Trace& trace) {
    Trace out;
    for (const auto& line : trace) {
        // The colon in the suffix matters: "a:LateUpdate" ends with "Update" but not with
        // ":Update", so the three phases are matched separately whatever the id is.
        bool perFrame =
            line.ends_with(":FixedUpdate") || line.ends_with(":Update") || line.ends_with(":LateUpdate");
        if (!perFrame) out.push_back(line);
    }
    return out;
}

// Compares whole lines, so the id must be given too: counting "a:Start" does not pick up
// "aChild:Start".
int Count(const Trace& trace, std::string_view line) {
    return static_cast<int>(std::count(trace.begin(), trace.end(), line));
}

class LifecycleTest : public ::testing::Test {
protected:
    Engine& engine() { return world.e(); }
    // Gives the object and its recorder the same id. Outside a build and under an active parent,
    // Awake and OnEnable are already in the trace when this returns, which is why many tests clear
    // the trace afterwards.
    Recorder* Make(const std::string& id, GameObject* parent = nullptr) {
        return engine().CreateObject(id, parent)->AddComponent<Recorder>(&trace, id);
    }

    Trace trace;  // declared first: the engine's shutdown still writes to it
    testing_support::World world;
};

// ---------------------------------------------------------------------------------------------------------
// The order of one frame, pinned end to end.

class GoldenOrder : public Behaviour {
public:
    explicit GoldenOrder(Trace* trace) : trace_(trace) {}

    // The hooks are registered with this behaviour as their owner. That ties them to its lifetime,
    // and the end of the golden test checks that they fall silent once it is destroyed.
    void Awake() override {
        Note("Awake");
        engine().AddStageHook(FrameStage::AfterFixedUpdate, this, [this] { Note("hook:AfterFixedUpdate"); });
        engine().AddStageHook(FrameStage::AfterRoutines, this, [this] { Note("hook:AfterRoutines"); });
        engine().AddStageHook(FrameStage::EndOfFrame, this, [this] { Note("hook:EndOfFrame"); });
    }
    void OnEnable() override { Note("OnEnable"); }
    // The note comes before StartCoroutine because the routine runs at once up to its first wait.
    // The trace therefore reads "Start", "routine:0".
    void Start() override {
        Note("Start");
        StartCoroutine(Ticks());
        // A zero delay and a period of one frame make the call come up once in each frame of the
        // golden test, the first included.
        InvokeRepeating("Tick", 0.0f, kGoldenFrame, [this] { Note("call:Tick"); });
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Asks for destruction in the middle of the fourth frame, so the test can see which stages
        // still run afterwards.
        if (++updates == 4) Destroy(gameObject());
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    int updates = 0;

private:
    // The loop has no exit of its own, so the routine ends only because its owner is destroyed.
    // The number in each line shows that it resumes once per frame, with none skipped or doubled.
    Routine Ticks() {
        for (int i = 0;; ++i) {
            Note("routine:" + std::to_string(i));
            co_await NextFrame{};
        }
    }
    void Note(std::string line) { trace_->push_back(std::move(line)); }
    Trace* trace_;
};

TEST_F(LifecycleTest, GoldenFrameOrder) {
    engine().CreateObject("golden")->AddComponent<GoldenOrder>(&trace);
    EXPECT_EQ(trace, (Trace{"Awake", "OnEnable"}));
    trace.clear();

    const Trace fixedStep = {"FixedUpdate", "hook:AfterFixedUpdate"};
    // Builds the expected trace of one frame from its variable parts: the number of fixed steps,
    // the routine's lines and whether the object goes at the end. The order of the stages is
    // written down here once, so a deliberate change of frame order is made in this lambda.
    auto frame = [&](int fixedSteps, std::vector<std::string> routine, bool destroyed) {
        Trace out;
        for (int i = 0; i < fixedSteps; ++i) out.insert(out.end(), fixedStep.begin(), fixedStep.end());
        out.push_back("Update");
        out.insert(out.end(), routine.begin(), routine.end());
        for (const char* s : {"call:Tick", "hook:AfterRoutines", "LateUpdate", "hook:EndOfFrame"})
            out.push_back(s);
        if (destroyed) out.insert(out.end(), {"OnDisable", "OnDestroy"});
        return out;
    };

    // Frame 1: Start runs first and the routine it starts runs at once up to its first wait; the routine's
    // NextFrame does not come back in the frame it was taken in.
    world.Step(kGoldenFrame);
    // In the first frame the routine's line belongs to Start, ahead of the fixed step, so the
    // frame that follows is built with an empty routine part.
    Trace expected = {"Start", "routine:0"};
    Trace first = frame(1, {}, false);
    expected.insert(expected.end(), first.begin(), first.end());
    EXPECT_EQ(trace, expected);

    trace.clear();
    world.Step(kGoldenFrame);
    EXPECT_EQ(trace, frame(1, {"routine:1"}, false));

    trace.clear();
    world.Step(kGoldenFrame);
    EXPECT_EQ(trace, frame(1, {"routine:2"}, false));

    // Frame 4 holds two fixed steps (100 ms of 20 ms steps after 75 ms took three) and the destruction
    // requested in Update: the object lives through the frame and goes after the EndOfFrame hook.
    trace.clear();
    world.Step(kGoldenFrame);
    EXPECT_EQ(trace, frame(2, {"routine:3"}, true));

    // Nothing it owned runs again: not its hooks, its routine or its repeating call.
    trace.clear();
    world.Frames(3, kGoldenFrame);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // trace.
    EXPECT_TRUE(trace.empty()) << trace.front();
}

// ---------------------------------------------------------------------------------------------------------
// Awake, OnEnable and Start.

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtCreationAndStartWaitsForTheFirstFrame) {
    Make("a");
    EXPECT_EQ(trace, (Trace{"a:Awake", "a:OnEnable"}));
    world.Step(kFrame);
    EXPECT_EQ(trace,
              (Trace{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    // Five more frames show that Start and Awake are not repeated once the behaviour is running.
    world.Frames(5, kFrame);
    EXPECT_EQ(Count(trace, "a:Start"), 1);
    EXPECT_EQ(Count(trace, "a:Awake"), 1);
}

// Assembly order inside a build: fields are set after AddComponent, and Awake must already see them.
class Configured : public Recorder {
public:
    using Recorder::Recorder;
    // Zero is the value Awake would report if it ran before the builder had set the field; the
    // build test sets nonzero speeds throughout.
    int speed = 0;
    void Awake() override { Note("Awake(speed=" + std::to_string(speed) + ")"); }
};
class EarlyConfigured : public Configured {
public:
    // A lower number runs earlier. A class that declares none falls between this one and the one
    // with 50.
    static constexpr int kExecutionOrder = -100;
    using Configured::Configured;
};
class LateConfigured : public Configured {
public:
    static constexpr int kExecutionOrder = 50;
    using Configured::Configured;
};

TEST_F(LifecycleTest, BuildDefersAwakeToEndBuildInExecutionOrderThenCreationOrder) {
    {
        // While the scope is open, new components are only collected. Its end wakes them, so the
        // expected trace can be checked only after the closing brace.
        BuildScope build(engine());
        GameObject* go = engine().CreateObject("scene");
        // The component that must wake last is created first, so plain creation order would give a
        // wrong trace.
        go->AddComponent<LateConfigured>(&trace, "late")->speed = 1;
        go->AddComponent<Configured>(&trace, "first")->speed = 2;
        engine().CreateObject("other")->AddComponent<EarlyConfigured>(&trace, "early")->speed = 3;
        go->AddComponent<Configured>(&trace, "second")->speed = 4;
        {
            BuildScope nested(engine());  // nested builds wait for the outermost one
            go->AddComponent<EarlyConfigured>(&trace, "nested")->speed = 5;
        }
        // The nested scope has closed by now, and even so nothing may have woken.
        EXPECT_TRUE(trace.empty());
    }
    // Each component gets its Awake and OnEnable as a pair before the next one wakes. "early" and
    // "nested" share order -100, so creation order decides between them, although they sit on
    // different objects.
    EXPECT_EQ(trace,
              (Trace{"early:Awake(speed=3)", "early:OnEnable", "nested:Awake(speed=5)", "nested:OnEnable",
                     "first:Awake(speed=2)", "first:OnEnable", "second:Awake(speed=4)", "second:OnEnable",
                     "late:Awake(speed=1)", "late:OnEnable"}));
}

TEST_F(LifecycleTest, ExecutionOrderDecidesUpdateOrderAcrossObjects) {
    // The objects are created in the reverse of the expected order, so only the execution order
    // can produce the trace below.
    engine().CreateObject("late")->AddComponent<LateConfigured>(&trace, "late");
    engine().CreateObject("plain")->AddComponent<Configured>(&trace, "plain");
    engine().CreateObject("early")->AddComponent<EarlyConfigured>(&trace, "early");
    trace.clear();
    world.Step(kFrame);
    // Execution order holds within a phase, and a phase finishes for all three behaviours before
    // the next begins, so no Update comes before the last FixedUpdate.
    EXPECT_EQ(trace, (Trace{"early:Start", "plain:Start", "late:Start", "early:FixedUpdate",
                            "plain:FixedUpdate", "late:FixedUpdate", "early:Update", "plain:Update",
                            "late:Update", "early:LateUpdate", "plain:LateUpdate", "late:LateUpdate"}));
}

// Each update pass walks only the behaviours whose class overrides it; an override inherited from a base
// or declared private still counts, and the passes keep execution order, then creation order, among
// behaviours that implement different sets of phases.
class NotesLate : public Behaviour {
public:
    NotesLate(Trace* trace, std::string id) : trace_(trace), id_(std::move(id)) {}
    void LateUpdate() override { Note("LateUpdate"); }

protected:
    void Note(std::string_view what) { trace_->push_back(id_ + ":" + std::string(what)); }

private:
    Trace* trace_;
    std::string id_;
};
class InheritsLate : public NotesLate {
public:
    using NotesLate::NotesLate;
};
class PrivateUpdate : public NotesLate {
public:
    using NotesLate::NotesLate;
    // Puts this class ahead of the default order, although the test creates its object last.
    static constexpr int kExecutionOrder = -5;

private:
    // Access rules apply to the name used in a call and not to virtual dispatch, so the engine can
    // reach this override through the base class. A check for overrides that looks only at public
    // members would miss it.
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
};
// Overrides no callback at all, so it stands in the test as a component that must not disturb the
// order of the others.
class OnlyStarts : public Behaviour {};

TEST_F(LifecycleTest, EachPassCallsTheBehavioursThatOverrideItInOrder) {
    engine().CreateObject("inherits")->AddComponent<InheritsLate>(&trace, "inherits");
    engine().CreateObject("idle")->AddComponent<OnlyStarts>();
    Make("plain");
    engine().CreateObject("private")->AddComponent<PrivateUpdate>(&trace, "private");
    // The first frame uses up the Start callbacks, leaving just the update phases in the trace
    // that is compared.
    world.Step(kFrame);
    trace.clear();
    world.Step(kFrame);
    // "inherits" shows up in the late pass alone, through the override of its base, and comes
    // before "plain" because it was created first.
    EXPECT_EQ(trace, (Trace{"private:FixedUpdate", "plain:FixedUpdate", "private:Update", "plain:Update",
                            "private:LateUpdate", "inherits:LateUpdate", "plain:LateUpdate"}));
}

// Behaviours of one class that sit together in a pass run as one stretch with direct calls; the stretch
// must still stop at another class, see what earlier members did to later ones in the same pass, and
// reach the override of a class made from a base that has one.
class Meddler : public Behaviour {
public:
    Meddler(Trace* trace, std::string id) : trace_(trace), id_(std::move(id)) {}
    // Writes its line before it acts, so the trace shows who ran even when the action affects
    // others. The pointers are cleared after one use, because a destroyed target is gone by the
    // next frame.
    void Update() override {
        trace_->push_back(id_ + ":Update");
        if (disable) disable->SetEnabled(false);
        if (destroy) Destroy(destroy->gameObject());
        disable = nullptr;
        destroy = nullptr;
    }
    Behaviour* disable = nullptr;
    Behaviour* destroy = nullptr;

protected:
    Trace* trace_;
    std::string id_;
};
class LoudMeddler : public Meddler {
public:
    using Meddler::Meddler;
    // Derives from a class with its own Update but replaces it. A direct call chosen from the base
    // class would write ":Update" here instead of ":LoudUpdate".
    void Update() override { trace_->push_back(id_ + ":LoudUpdate"); }
};

TEST_F(LifecycleTest, AStretchOfOneClassSeesChangesMadeInThePassAndStopsAtAnotherClass) {
    auto meddler = [&](const std::string& id) {
        return engine().CreateObject(id)->AddComponent<Meddler>(&trace, id);
    };
    // a, b and c form one stretch of the same class. "other" and "loud" interrupt it, and d, again
    // a Meddler, must still be reached after them.
    Meddler* a = meddler("a");
    Meddler* b = meddler("b");
    Meddler* c = meddler("c");
    Make("other");
    engine().CreateObject("loud")->AddComponent<LoudMeddler>(&trace, "loud");
    meddler("d");
    world.Step(kFrame);
    a->disable = b;
    a->destroy = c;
    // Runs one frame and keeps its Update lines. "loud:LoudUpdate" needs a suffix of its own,
    // since it does not end with ":Update".
    auto updates = [&] {
        trace.clear();
        world.Step(kFrame);
        Trace out;
        for (const auto& line : trace)
            if (line.ends_with(":Update") || line.ends_with(":LoudUpdate")) out.push_back(line);
        return out;
    };
    // b is disabled at once; c is destroyed at the end of the frame, so it still runs in this one.
    EXPECT_EQ(updates(), (Trace{"a:Update", "c:Update", "other:Update", "loud:LoudUpdate", "d:Update"}));
    // In the next frame c is gone and b is still disabled, so a is all that remains of the first
    // stretch.
    EXPECT_EQ(updates(), (Trace{"a:Update", "other:Update", "loud:LoudUpdate", "d:Update"}));
    b->SetEnabled(true);
    // Enabled again, b returns to its place by creation order, between a and "other", and is not
    // appended at the end.
    EXPECT_EQ(updates(), (Trace{"a:Update", "b:Update", "other:Update", "loud:LoudUpdate", "d:Update"}));
}

// GetComponent finds a component by its own class and by every base class, and nothing else, however
// often the same classes are asked for.
TEST_F(LifecycleTest, GetComponentFindsAClassAndItsBasesOnly) {
    GameObject* o = engine().CreateObject("mixed");
    auto* plain = o->AddComponent<Recorder>(&trace, "plain");
    auto* inherits = o->AddComponent<InheritsLate>(&trace, "inherits");
    auto* hidden = o->AddComponent<PrivateUpdate>(&trace, "private");
    // The second round repeats the same lookups, so an answer remembered from the first, including
    // the null one, must still be right.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o->GetComponent<Recorder>(), plain);
        // All three components match the base class, and the one added first is returned.
        EXPECT_EQ(o->GetComponent<Behaviour>(), plain);
        EXPECT_EQ(o->GetComponent<NotesLate>(), inherits);
        EXPECT_EQ(o->GetComponent<PrivateUpdate>(), hidden);
        EXPECT_EQ(o->GetComponent<OnlyStarts>(), nullptr);
        // Matches come back in the order they were added, the derived classes included.
        EXPECT_EQ(o->GetComponents<NotesLate>(), (std::vector<NotesLate*>{inherits, hidden}));
        EXPECT_EQ(o->GetComponents<Component>().size(), 3u);
    }
}

TEST_F(LifecycleTest, BehaviourAddedDisabledDuringBuildGetsAwakeButNotOnEnable) {
    Recorder* r = nullptr;
    {
        BuildScope build(engine());
        r = engine().CreateObject("a")->AddComponent<Recorder>(&trace, "a");
        // Disabled before the scope ends, so the behaviour is already off when its Awake runs and
        // no OnEnable is due.
        r->SetEnabled(false);
    }
    world.Frames(3, kFrame);
    // Start is missing as well: it waits for the behaviour to be enabled, however many frames
    // pass.
    EXPECT_EQ(trace, (Trace{"a:Awake"}));
    r->SetEnabled(true);
    world.Step(kFrame);
    EXPECT_EQ(Milestones(trace), (Trace{"a:Awake", "a:OnEnable", "a:Start"}));
}

// Where a spawner creates a new object during a frame; the new object's Start waits for the next frame.
enum class SpawnPoint {
    Start,
    FixedUpdate,
    Update,
    Routine,
    DelayedCall,
    AfterRoutinesHook,
    LateUpdate,
    EndOfFrame
};

class Spawner : public Behaviour {
public:
    Spawner(Trace* trace, SpawnPoint where) : trace_(trace), where_(where) {}
    // Stages that do not have a callback on this class are reached from here, by starting a
    // routine, scheduling a call or adding a hook. Start, FixedUpdate, Update and LateUpdate spawn
    // directly from their own overrides.
    void Start() override {
        if (where_ == SpawnPoint::Start) Spawn();
        if (where_ == SpawnPoint::Routine) StartCoroutine(SpawnNextFrame());
        if (where_ == SpawnPoint::DelayedCall) Invoke("Spawn", kFrame, [this] { Spawn(); });
        if (where_ == SpawnPoint::AfterRoutinesHook)
            engine().AddStageHook(FrameStage::AfterRoutines, this, [this] { Spawn(); });
        if (where_ == SpawnPoint::EndOfFrame)
            engine().AddStageHook(FrameStage::EndOfFrame, this, [this] { Spawn(); });
    }
    void FixedUpdate() override {
        if (where_ == SpawnPoint::FixedUpdate) Spawn();
    }
    void Update() override {
        if (where_ == SpawnPoint::Update) Spawn();
    }
    void LateUpdate() override {
        if (where_ == SpawnPoint::LateUpdate) Spawn();
    }

    // The frame number of the spawn, or -1 before it. Spawn uses it as its once-only guard and the
    // test uses it to know when to stop stepping.
    std::int64_t spawnFrame = -1;

private:
    Routine SpawnNextFrame() {
        // Without this wait the spawn would happen inside Start, where the routine begins, and the
        // routine stage would go untested.
        co_await NextFrame{};
        Spawn();
    }
    void Spawn() {
        // Most of the spawn points come round every frame; without this guard further objects
        // would add lines to the trace under the same id.
        if (spawnFrame >= 0) return;
        spawnFrame = engine().frameCount();
        engine().CreateObject("spawned")->AddComponent<Recorder>(trace_, "s");
    }
    Trace* trace_;
    SpawnPoint where_;
};

class SpawnMidFrameTest : public LifecycleTest, public ::testing::WithParamInterface<SpawnPoint> {};

TEST_P(SpawnMidFrameTest, StartRunsAtTheNextFrameStartBeforeAnyUpdate) {
    auto* spawner = engine().CreateObject("spawner")->AddComponent<Spawner>(&trace, GetParam());
    // Some points are not reached in the first frame, for example the routine that waits for the
    // next one. The loop stops after the frame that spawned, so the trace then holds what the new
    // object received in that frame.
    for (int i = 0; i < 5 && spawner->spawnFrame < 0; ++i) world.Step(kFrame);
    ASSERT_GE(spawner->spawnFrame, 0) << "never spawned";
    // Nothing but Awake and OnEnable in the pass that created it.
    EXPECT_EQ(trace, (Trace{"s:Awake", "s:OnEnable"}));
    world.Step(kFrame);
    EXPECT_EQ(trace,
              (Trace{"s:Awake", "s:OnEnable", "s:Start", "s:FixedUpdate", "s:Update", "s:LateUpdate"}));
}

// Lists each value of SpawnPoint; a value added to the enum is not tested until it is added here
// as well.
INSTANTIATE_TEST_SUITE_P(EveryStage, SpawnMidFrameTest,
                         ::testing::Values(SpawnPoint::Start, SpawnPoint::FixedUpdate, SpawnPoint::Update,
                                           SpawnPoint::Routine, SpawnPoint::DelayedCall,
                                           SpawnPoint::AfterRoutinesHook, SpawnPoint::LateUpdate,
                                           SpawnPoint::EndOfFrame));

TEST_F(LifecycleTest, InactiveObjectGetsAwakeOnlyWhenFirstActivated) {
    GameObject* parent = engine().CreateObject("parent");
    parent->SetActive(false);
    // The parent is already inactive, so the child stays asleep although its own flag is on. The
    // second object is switched off directly, which covers the other way of being inactive.
    Make("child", parent);
    GameObject* self = engine().CreateObject("self");
    self->SetActive(false);
    self->AddComponent<Recorder>(&trace, "self");
    world.Frames(3, kFrame);
    EXPECT_TRUE(trace.empty());

    parent->SetActive(true);
    self->SetActive(true);
    EXPECT_EQ(trace, (Trace{"child:Awake", "child:OnEnable", "self:Awake", "self:OnEnable"}));
    world.Step(kFrame);
    // The second round of switching off and on brings another OnEnable, giving two, while Awake
    // and Start stay at one.
    parent->SetActive(false);
    parent->SetActive(true);
    world.Step(kFrame);
    EXPECT_EQ(Count(trace, "child:Awake"), 1);
    EXPECT_EQ(Count(trace, "child:Start"), 1);
    EXPECT_EQ(Count(trace, "child:OnEnable"), 2);
}

TEST_F(LifecycleTest, NeverActivatedObjectIsDestroyedWithoutCallbacks) {
    GameObject* go = engine().CreateObject("dormant");
    // The object is switched off before the component is added, so Awake does not run. Without an
    // Awake there is no OnDisable or OnDestroy to pair with it.
    go->SetActive(false);
    go->AddComponent<Recorder>(&trace, "d");
    Destroy(go);
    world.Step(kFrame);
    EXPECT_TRUE(trace.empty());
}

TEST_F(LifecycleTest, DisabledBeforeItsFirstFrameStartsOnlyOnceEnabledAgain) {
    Recorder* r = Make("a");
    r->SetEnabled(false);
    world.Frames(3, kFrame);
    // The behaviour was enabled for a moment before any frame, so OnEnable and OnDisable both
    // appear, but Start does not, since no frame began while it was enabled.
    EXPECT_EQ(trace, (Trace{"a:Awake", "a:OnEnable", "a:OnDisable"}));

    trace.clear();
    r->SetEnabled(true);
    EXPECT_EQ(trace, (Trace{"a:OnEnable"}));
    world.Step(kFrame);
    EXPECT_EQ(trace, (Trace{"a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, StartWaitsWhenTheObjectIsDeactivatedBeforeItsFirstFrame) {
    Recorder* r = Make("a");
    // The same rule as for a disabled behaviour, reached through the object: the pending Start is
    // kept through two frames and runs in the first frame after reactivation.
    r->gameObject()->SetActive(false);
    world.Frames(2, kFrame);
    EXPECT_EQ(Count(trace, "a:Start"), 0);
    r->gameObject()->SetActive(true);
    world.Step(kFrame);
    EXPECT_EQ(Milestones(trace), (Trace{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start"}));
}

TEST_F(LifecycleTest, PerFrameCallbacksRunOnlyWhileEnabledAndActiveInHierarchy) {
    GameObject* parent = engine().CreateObject("parent");
    Recorder* r = Make("a", parent);
    // Uses up Start before the loop, so the traces below hold just the switching and the frame
    // callbacks.
    world.Step(kFrame);

    // Pairs the two actions that switch the behaviour off and back on. Each case leaves it enabled
    // again, which the next one relies on.
    struct Case {
        const char* what;
        std::function<void()> off, on;
    } cases[] = {
        {"disabled", [&] { r->SetEnabled(false); }, [&] { r->SetEnabled(true); }},
        {"object inactive", [&] { r->gameObject()->SetActive(false); },
         [&] { r->gameObject()->SetActive(true); }},
        {"parent inactive", [&] { parent->SetActive(false); }, [&] { parent->SetActive(true); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        c.off();
        EXPECT_FALSE(r->isActiveAndEnabled());
        // Several frames while it is off must add nothing to the single OnDisable.
        world.Frames(4, kFrame);
        EXPECT_EQ(trace, (Trace{"a:OnDisable"}));
        c.on();
        EXPECT_TRUE(r->isActiveAndEnabled());
        world.Step(kFrame);
        EXPECT_EQ(trace, (Trace{"a:OnDisable", "a:OnEnable", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    }
}

// ---------------------------------------------------------------------------------------------------------
// SetActive over a hierarchy.

TEST_F(LifecycleTest, SetActiveRunsTheWholeSubtreesCallbacksAtOnce) {
    Recorder* root = Make("root");
    Recorder* child = Make("child", root->gameObject());
    Recorder* grandchild = Make("grandchild", child->gameObject());
    Recorder* offChild = Make("off", root->gameObject());
    // Its own flag is off before the first frame, so this child must stay silent through both
    // changes made to the root.
    offChild->gameObject()->SetActive(false);
    world.Step(kFrame);
    trace.clear();

    root->gameObject()->SetActive(false);
    // Parents come before their children when switching off as well as when switching on.
    EXPECT_EQ(trace, (Trace{"root:OnDisable", "child:OnDisable", "grandchild:OnDisable"}));
    // The grandchild's own flag is untouched; only the combined state, which also takes in its
    // ancestors, turns false.
    EXPECT_TRUE(grandchild->gameObject()->activeSelf());
    EXPECT_FALSE(grandchild->gameObject()->activeInHierarchy());

    trace.clear();
    root->gameObject()->SetActive(true);
    EXPECT_EQ(trace, (Trace{"root:OnEnable", "child:OnEnable", "grandchild:OnEnable"}));
    EXPECT_TRUE(grandchild->gameObject()->activeInHierarchy());
    EXPECT_FALSE(offChild->gameObject()->activeInHierarchy()) << "a child's own inactive flag must hold";
    EXPECT_FALSE(offChild->isActiveAndEnabled());
}

// A parent that wires itself to its children on enable must already see them active.
class Wiring : public Behaviour {
public:
    // A parent hears OnEnable before its children do, so the child has not had its own callback
    // yet. The lookup succeeds because the active state of the whole subtree changes before the
    // callbacks run.
    void OnEnable() override { seenChild = GetComponentInChildren<Recorder>() != nullptr; }
    void OnDisable() override {
        childActiveOnDisable = transform().GetChild(0)->gameObject()->activeInHierarchy();
    }
    // Both fields start at the opposite of what the test expects, so a callback that did not run
    // would fail the test too.
    bool seenChild = false;
    bool childActiveOnDisable = true;
};

TEST_F(LifecycleTest, CallbacksOfASetActiveSeeTheWholeSubtreeInItsNewState) {
    GameObject* parent = engine().CreateObject("parent");
    parent->SetActive(false);
    auto* wiring = parent->AddComponent<Wiring>();
    Make("child", parent);
    parent->SetActive(true);
    EXPECT_TRUE(wiring->seenChild);
    parent->SetActive(false);
    EXPECT_FALSE(wiring->childActiveOnDisable);
}

// ---------------------------------------------------------------------------------------------------------
// Fixed step and the clocks behaviours read.

class StepCounter : public Behaviour {
public:
    void FixedUpdate() override {
        ++fixedSteps;
        // Reads the shared clock from inside the fixed step, where it must give the fixed step and
        // not the frame time. Update reads the same call, which shows that the clock is switched
        // back.
        fixedDelta = Time::deltaTime();
    }
    void Update() override { updateDelta = Time::deltaTime(); }
    int fixedSteps = 0;
    float fixedDelta = -1, updateDelta = -1;
};

struct FixedStepCase {
    float frameSeconds;
    float fixedStep;
    int expectedSteps;  // over one second of frames
};

class FixedStepTest : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedStepTest, AccumulatorGivesTheExactStepCountOverOneSecond) {
    // This fixture does not build on LifecycleTest, so each case makes its own world, and a
    // changed fixed step cannot carry over to the next case.
    testing_support::World world;
    world.e().SetFixedDeltaTime(GetParam().fixedStep);
    auto* counter = world.e().CreateObject("c")->AddComponent<StepCounter>();
    world.Seconds(1.0f, GetParam().frameSeconds);
    EXPECT_EQ(counter->fixedSteps, GetParam().expectedSteps);
}

// Each row covers one second, so a step of 0.02 must give 50 and a step of 0.01 must give 100.
// Frames such as 1/7 s are not exact in binary, and an accumulator that let the error build up
// could end one step short. At 0.005 s a step is due only in every fourth frame.
INSTANTIATE_TEST_SUITE_P(
    FrameRates, FixedStepTest,
    ::testing::Values(FixedStepCase{1.0f / 60.0f, 0.02f, 50}, FixedStepCase{1.0f / 30.0f, 0.02f, 50},
                      FixedStepCase{1.0f / 144.0f, 0.02f, 50}, FixedStepCase{1.0f / 7.0f, 0.02f, 50},
                      FixedStepCase{0.1f, 0.02f, 50}, FixedStepCase{1.0f / 60.0f, 0.01f, 100},
                      FixedStepCase{0.005f, 0.02f, 50}));

TEST_F(LifecycleTest, SixtyFramesOfOneSixtiethGiveFiftyFixedSteps) {
    auto* counter = engine().CreateObject("c")->AddComponent<StepCounter>();
    world.Frames(60, 1.0f / 60.0f);
    EXPECT_EQ(counter->fixedSteps, 50);
}

TEST_F(LifecycleTest, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
    auto* counter = engine().CreateObject("c")->AddComponent<StepCounter>();
    // Frames of 50 ms hold more than one 20 ms step, so the two clock values differ clearly.
    world.Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(counter->updateDelta, 0.05f);
    EXPECT_FLOAT_EQ(engine().deltaTime(), 0.05f);
}

TEST_F(LifecycleTest, SetFixedDeltaTimeRefusesANonPositiveStep) {
    LogCapture log;
    // NaN compares false with everything, so a guard written as "step <= 0" would let it through.
    // After the three refusals the default of 0.02 must still stand.
    for (float bad : {0.0f, -0.02f, std::nanf("")}) engine().SetFixedDeltaTime(bad);
    EXPECT_FLOAT_EQ(engine().fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(log.Contains("fixed step must be positive", LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------------
// Destruction.

class DestructionTest : public LifecycleTest {};

TEST_F(DestructionTest, DestroyWaitsForTheEndOfTheFrame) {
    struct Destroyer : Behaviour {
        GameObject* target = nullptr;
        Ref<Recorder> targetRef;
        // This flag and the next start at the values that would fail the test, so LateUpdate has
        // to run and set both.
        bool presentInLateUpdate = false;
        bool foundByName = true;
        void Update() override {
            if (target) Destroy(target);
        }
        void LateUpdate() override {
            if (!target) return;
            presentInLateUpdate = targetRef && target->GetComponent<Recorder>() == targetRef.get();
            foundByName = engine().Find("victim") != nullptr;
        }
    };
    Recorder* victim = Make("victim");
    Ref<Recorder> ref(victim);
    Ref<GameObject> objectRef(victim->gameObject());
    auto* destroyer = engine().CreateObject("destroyer")->AddComponent<Destroyer>();
    world.Step(kFrame);
    trace.clear();

    // The target is set between frames, so the request is made in the destroyer's Update, after
    // the victim, created earlier, has already had its own.
    destroyer->target = victim->gameObject();
    destroyer->targetRef = victim;
    const std::size_t before = engine().objectCount();
    world.Step(kFrame);
    // The raw pointer dangles after the flush. Clearing it keeps a later Update from passing freed
    // memory to Destroy.
    destroyer->target = nullptr;
    EXPECT_TRUE(destroyer->presentInLateUpdate);
    EXPECT_FALSE(destroyer->foundByName) << "the finds skip an object whose destruction was requested";
    // The victim still gets its LateUpdate after the request; OnDisable and OnDestroy follow at
    // the end of the frame.
    EXPECT_EQ(trace, (Trace{"victim:FixedUpdate", "victim:Update", "victim:LateUpdate", "victim:OnDisable",
                            "victim:OnDestroy"}));
    EXPECT_EQ(ref, nullptr);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(engine().objectCount(), before - 1);
    EXPECT_EQ(engine().Find("victim"), nullptr);
}

TEST_F(DestructionTest, ObjectReadsAsPresentUntilTheFlush) {
    Recorder* r = Make("a");
    Ref<Recorder> ref(r);
    Destroy(r->gameObject());
    // Outside a frame, Destroy just marks the object. The references and lookups keep working
    // until the next frame's end carries out the request.
    EXPECT_TRUE(r->gameObject()->destroyRequested());
    EXPECT_TRUE(ref);
    EXPECT_EQ(r->gameObject()->GetComponent<Recorder>(), r);
    world.Step(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(DestructionTest, ChildrenGoWithTheirParent) {
    Recorder* root = Make("root");
    Recorder* child = Make("child", root->gameObject());
    Recorder* grandchild = Make("grandchild", child->gameObject());
    Recorder* sibling = Make("sibling");
    Ref<Recorder> refs[] = {root, child, grandchild};
    world.Step(kFrame);
    trace.clear();

    Destroy(root->gameObject());
    world.Step(kFrame);
    Trace ends = Milestones(trace);
    // Checks the order of the two callbacks within each object and leaves the order between
    // objects open.
    for (const char* id : {"root", "child", "grandchild"}) {
        SCOPED_TRACE(id);
        auto disable = std::find(ends.begin(), ends.end(), std::string(id) + ":OnDisable");
        auto destroy = std::find(ends.begin(), ends.end(), std::string(id) + ":OnDestroy");
        ASSERT_NE(disable, ends.end());
        ASSERT_NE(destroy, ends.end());
        EXPECT_LT(disable, destroy);
    }
    for (auto& ref : refs) EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<Recorder>(sibling));
    // Three of the four objects went with the root, so the sibling is the one left.
    EXPECT_EQ(engine().objectCount(), 1u);
}

TEST_F(DestructionTest, DestroyingAChildDetachesItFromItsParent) {
    Recorder* root = Make("root");
    Recorder* child = Make("child", root->gameObject());
    Destroy(child->gameObject());
    // The child is still attached after the request; it leaves the parent's list when the flush
    // frees it.
    EXPECT_EQ(root->transform().childCount(), 1);
    world.Step(kFrame);
    EXPECT_EQ(root->transform().childCount(), 0);
    EXPECT_EQ(Count(trace, "root:OnDestroy"), 0);
}

class Singleton : public Behaviour {
public:
    // Static storage outlives any engine and is shared by the tests, so the reference must turn
    // null by itself when its target goes.
    inline static Ref<Singleton> instance;
    void Awake() override { instance = this; }
};

TEST_F(DestructionTest, StaticSingletonRefReadsNullAfterItsObjectIsDestroyed) {
    auto* s = engine().CreateObject("manager")->AddComponent<Singleton>();
    EXPECT_EQ(Singleton::instance.get(), s);
    Destroy(s->gameObject());
    EXPECT_EQ(Singleton::instance.get(), s);
    world.Step(kFrame);
    EXPECT_EQ(Singleton::instance.get(), nullptr);
}

TEST(DestructionEngineTest, StaticSingletonRefReadsNullOnceItsEngineIsGone) {
    {
        testing_support::World world;
        world.e().CreateObject("manager")->AddComponent<Singleton>();
        world.Step();
        ASSERT_TRUE(Singleton::instance);
    }
    EXPECT_FALSE(Singleton::instance);
    // A fresh engine starts without the old one's instance and makes its own.
    testing_support::World next;
    EXPECT_FALSE(Singleton::instance);
    next.e().CreateObject("manager")->AddComponent<Singleton>();
    EXPECT_TRUE(Singleton::instance);
}

TEST(DestructionEngineTest, EngineShutdownRunsOnDestroyOfEveryAwakenedBehaviour) {
    Trace trace;
    {
        testing_support::World world;
        GameObject* kept = world.e().CreateObject("kept");
        // Being kept across scene loads does not exempt an object from shutdown, and its child
        // goes with it.
        world.e().DontDestroyOnLoad(kept);
        kept->AddComponent<Recorder>(&trace, "kept");
        world.e().CreateObject("child", kept)->AddComponent<Recorder>(&trace, "child");
        world.Step();
        // Cleared before the scope ends, so what is counted below was written by the engine's
        // shutdown.
        trace.clear();
    }
    EXPECT_EQ(Count(trace, "kept:OnDestroy"), 1);
    EXPECT_EQ(Count(trace, "child:OnDestroy"), 1);
}

// OnDestroy of one object tearing down others: objects, their components, and itself again.
class Chain : public Recorder {
public:
    using Recorder::Recorder;
    // Set by the test after creation and left empty for objects that should do nothing further.
    std::function<void()> onDestroy;
    void OnDestroy() override {
        // The line is written before the extra work, so it is in the trace even if that work tears
        // down more objects.
        Recorder::OnDestroy();
        if (onDestroy) onDestroy();
    }
};

TEST_F(DestructionTest, DestroyingFromInsideOnDestroyIsSafe) {
    auto* a = engine().CreateObject("a")->AddComponent<Chain>(&trace, "a");
    auto* b = engine().CreateObject("b")->AddComponent<Chain>(&trace, "b");
    auto* aChild = engine().CreateObject("aChild", a->gameObject())->AddComponent<Chain>(&trace, "aChild");
    auto* aExtra = a->gameObject()->AddComponent<Chain>(&trace, "aExtra");
    Ref<Chain> refs[] = {a, b, aChild, aExtra};
    world.Step(kFrame);
    trace.clear();

    a->onDestroy = [&] {
        Destroy(b->gameObject());  // another object: goes in the same flush
        Destroy(aChild);           // a component of a child that is dying with us
        Destroy(aExtra);           // a sibling component of our own dying object
        Destroy(aExtra);           // twice
        Destroy(a->gameObject());  // ourselves again
    };
    b->onDestroy = [&] { Destroy(b); };  // a component destroying itself from its own OnDestroy
    Destroy(a->gameObject());
    // One frame must settle the whole chain, including b, which is requested while the flush is
    // already running.
    world.Step(kFrame);

    for (auto& ref : refs) EXPECT_FALSE(ref);
    // Exactly one OnDestroy per behaviour, however often its destruction was asked for.
    for (const char* id : {"a", "b", "aChild", "aExtra"})
        EXPECT_EQ(Count(trace, std::string(id) + ":OnDestroy"), 1) << id;
    EXPECT_EQ(engine().objectCount(), 0u);
    // Two more frames would touch any entry the flush had left behind in the engine's lists.
    world.Frames(2, kFrame);
}

TEST_F(DestructionTest, AddingToAnObjectFromItsOwnOnDestroyIsSafe) {
    auto* a = engine().CreateObject("a")->AddComponent<Chain>(&trace, "a");
    GameObject* go = a->gameObject();
    // Covers both ways to add to a dying object: a component on the object itself and a new child
    // below it.
    a->onDestroy = [&] {
        go->AddComponent<Recorder>(&trace, "late");
        engine().CreateObject("orphan", go)->AddComponent<Recorder>(&trace, "orphan");
    };
    LogCapture log;
    Destroy(go);
    world.Step(kFrame);
    world.Frames(2, kFrame);
    EXPECT_TRUE(log.Contains("new component stays inert", LogLevel::Warning));
    // The dying object cannot take a child, so the new object is made a root instead. It still
    // must not receive an Update, and by the end it can no longer be found.
    EXPECT_TRUE(log.Contains("'orphan' is created as a root", LogLevel::Warning));
    EXPECT_EQ(Count(trace, "late:Awake"), 0);
    EXPECT_EQ(Count(trace, "late:Update"), 0);
    EXPECT_EQ(Count(trace, "orphan:Update"), 0);
    EXPECT_EQ(engine().Find("orphan"), nullptr);
}

TEST_F(DestructionTest, ReparentingOntoAnObjectFromItsOwnOnDestroyIsRefused) {
    auto* a = engine().CreateObject("a")->AddComponent<Chain>(&trace, "a");
    Recorder* bystander = Make("bystander");
    LogCapture log;
    // Runs in the middle of the flush, when the target of the move is already going away. The move
    // is refused with an error and the bystander stays a root.
    a->onDestroy = [&] { bystander->transform().SetParent(&a->transform()); };
    Destroy(a->gameObject());
    world.Step(kFrame);
    EXPECT_TRUE(log.Contains("is being destroyed", LogLevel::Error));
    EXPECT_TRUE(Ref<Recorder>(bystander));
    EXPECT_EQ(bystander->transform().parent(), nullptr);
    world.Step(kFrame);
    // One Update in the frame of the destruction and one in the next: the refused move did not
    // cost the bystander a frame.
    EXPECT_EQ(Count(trace, "bystander:Update"), 2);
}

// Moving a child out of its dying parent would leave the new parent pointing at a freed transform.
TEST_F(DestructionTest, ReparentingAChildOutOfItsDyingParentIsRefused) {
    auto* a = engine().CreateObject("a")->AddComponent<Chain>(&trace, "a");
    GameObject* child = engine().CreateObject("child", a->gameObject());
    child->AddComponent<Recorder>(&trace, "child");
    Recorder* bystander = Make("bystander");
    Ref<GameObject> childRef(child);
    LogCapture log;
    a->onDestroy = [&] { child->transform().SetParent(&bystander->transform()); };
    Destroy(a->gameObject());
    world.Step(kFrame);
    EXPECT_TRUE(log.Contains("'child' is being destroyed", LogLevel::Error));
    EXPECT_FALSE(childRef);
    // The child goes with its old parent and gets its callback once, as if the move had not been
    // tried.
    EXPECT_EQ(Count(trace, "child:OnDestroy"), 1);
    EXPECT_EQ(bystander->transform().childCount(), 0);
    EXPECT_EQ(bystander->GetComponentInChildren<Chain>(), nullptr);
    world.Step(kFrame);
}

// The engine tears down objects that OnDestroy creates during shutdown (an effect spawned on death), so
// they get their callbacks and none of their components is freed after the engine.
TEST(DestructionEngineTest, ShutdownAlsoDestroysObjectsCreatedByOnDestroy) {
    Trace trace;
    {
        testing_support::World world;
        auto* dying = world.e().CreateObject("dying")->AddComponent<Chain>(&trace, "dying");
        // The lambda runs while the world is being destroyed, so it holds the engine's address and
        // does not go through the world.
        Engine* engine = &world.e();
        // The trace is captured by reference and declared outside the scope, so the effect can
        // still write to it during shutdown.
        dying->onDestroy = [&trace, engine] {
            engine->CreateObject("effect")->AddComponent<Recorder>(&trace, "effect");
        };
        world.Step();
    }
    EXPECT_EQ(Count(trace, "dying:OnDestroy"), 1);
    EXPECT_EQ(Count(trace, "effect:Awake"), 1);
    EXPECT_EQ(Count(trace, "effect:OnDestroy"), 1);
}

// A Start that builds a scene at once frees the old scene's behaviours still waiting for their Start in
// the same pass; they must be skipped, not touched.
class SceneSwitcher : public Recorder {
public:
    using Recorder::Recorder;
    // Writes its line first, because the load replaces the scene that this behaviour belongs to.
    // Nothing may follow the call that uses the object.
    void Start() override {
        Recorder::Start();
        engine().LoadSceneNow(0);
    }
};

TEST_F(DestructionTest, LoadingASceneNowFromStartSkipsTheFreedBehavioursOfThePass) {
    // The first scene added has index 0, the one the switcher loads. The builder does not run
    // until that load.
    engine().AddScene("fresh",
                      [this](Engine& e) { e.CreateObject("new")->AddComponent<Recorder>(&trace, "new"); });
    engine().CreateObject("switcher")->AddComponent<SceneSwitcher>(&trace, "switcher");
    Make("late");  // created after the switcher: its Start comes later in the same pass
    world.Step(kFrame);
    EXPECT_EQ(Count(trace, "switcher:Start"), 1);
    EXPECT_EQ(Count(trace, "late:Start"), 0);
    // The freed behaviour had already had its Awake, so it gets OnDestroy even though its Start
    // did not run.
    EXPECT_EQ(Count(trace, "late:OnDestroy"), 1);
    world.Step(kFrame);
    EXPECT_EQ(Count(trace, "new:Start"), 1);
}

// A behaviour that toggles its own object from OnDisable while the object is being destroyed.
class Toggler : public Recorder {
public:
    using Recorder::Recorder;
    // Tries to bring the object back to life by switching it off and on during its own
    // destruction.
    void OnDisable() override {
        Recorder::OnDisable();
        gameObject()->SetActive(false);
        gameObject()->SetActive(true);
    }
};

TEST_F(DestructionTest, DestructionCannotBeUndoneFromOnDisable) {
    GameObject* go = engine().CreateObject("go");
    go->AddComponent<Toggler>(&trace, "t");
    go->AddComponent<Recorder>(&trace, "r");
    world.Step(kFrame);
    trace.clear();
    Destroy(go);
    world.Step(kFrame);
    // No OnEnable appears and "t:OnDisable" comes once, so the switching had no effect. Both
    // components are disabled before either gets OnDestroy.
    EXPECT_EQ(Milestones(trace), (Trace{"t:OnDisable", "r:OnDisable", "t:OnDestroy", "r:OnDestroy"}));
}

// Game code may build a scene right away from a callback (a debug "restart" key); the frame must go on
// safely.
TEST_F(DestructionTest, LoadingASceneNowFromInsideUpdateIsSafe) {
    engine().AddScene("fresh", [this](Engine& e) {
        for (int i = 0; i < 3; ++i) e.CreateObject("new")->AddComponent<Recorder>(&trace, "new");
    });
    struct Restart : Behaviour {
        bool now = false;
        void Update() override {
            // The exchange resets the flag before the load, so the switch happens once and the
            // member is not touched after the behaviour's scene is gone.
            if (std::exchange(now, false)) engine().LoadSceneNow(0);
        }
    };
    // Four behaviours before the restarting one and four after it make the load hit the middle of
    // the pass, with some already called and others still waiting.
    for (int i = 0; i < 4; ++i) Make("old" + std::to_string(i));
    auto* restart = engine().CreateObject("restart")->AddComponent<Restart>();
    for (int i = 0; i < 4; ++i) Make("late" + std::to_string(i));
    world.Step(kFrame);
    restart->now = true;
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(Count(trace, "new:Start"), 3);
    EXPECT_EQ(Count(trace, "late0:OnDestroy"), 1);
    // The nine old objects are gone, and the three that the scene builder made remain.
    EXPECT_EQ(engine().objectCount(), 3u);
}

TEST_F(DestructionTest, DelayedDestroyFollowsScaledTime) {
    Recorder* r = Make("a");
    Ref<Recorder> ref(r);
    Destroy(r->gameObject(), 0.5f);
    // The timer stands at 0.45 of 0.5 s here. The paused two seconds add nothing, and the last 0.1
    // s takes it to 0.55, past the limit.
    world.Seconds(0.45f);
    EXPECT_TRUE(ref);

    engine().SetTimeScale(0.0f);
    world.Seconds(2.0f);
    EXPECT_TRUE(ref) << "a paused game must not run out a destruction timer";

    engine().SetTimeScale(1.0f);
    world.Seconds(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Count(trace, "a:OnDestroy"), 1);
}

TEST_F(DestructionTest, AComponentCanBeDestroyedAlone) {
    struct Ticker : Behaviour {
        int calls = 0, resumes = 0;
        // Gives the component a repeating call and two endless routines, started in two different
        // ways, so its removal has all of these to clean up.
        void Start() override {
            InvokeRepeating("Tick", 0.0f, kFrame, [this] { ++calls; });
            StartCoroutine(Loop());
            StartAsync(Loop());
        }
        Routine Loop() {
            for (;;) {
                co_await NextFrame{};
                ++resumes;
            }
        }
    };
    GameObject* go = engine().CreateObject("go");
    Recorder* keep = go->AddComponent<Recorder>(&trace, "keep");
    Recorder* drop = go->AddComponent<Recorder>(&trace, "drop");
    Ticker* ticker = go->AddComponent<Ticker>();
    world.Step(kFrame);
    trace.clear();

    // Names the component and not the object, so the object and its other components must survive.
    Destroy(drop);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 2u) << "present until the end of the frame";
    world.Step(kFrame);
    EXPECT_EQ(go->GetComponents<Recorder>(), std::vector<Recorder*>{keep});
    EXPECT_EQ(Count(trace, "drop:OnDestroy"), 1);
    EXPECT_EQ(Count(trace, "keep:OnDestroy"), 0);
    // The component still ran in the frame at whose end it was removed.
    EXPECT_EQ(Count(trace, "drop:Update"), 1);

    Ref<Ticker> tickerRef(ticker);
    Destroy(ticker);
    world.Step(kFrame);
    EXPECT_FALSE(tickerRef);
    // No other behaviour here starts routines or calls, so zero in the whole engine means that the
    // removed component's own were dropped.
    EXPECT_EQ(engine().runningRoutineCount(), 0u);
    EXPECT_EQ(engine().pendingCallCount(), 0u);
    world.Frames(3, kFrame);
    EXPECT_TRUE(Ref<Recorder>(keep));
    // Five frames have passed since the trace was cleared: one for each of the two removals and
    // three more.
    EXPECT_EQ(Count(trace, "keep:Update"), 5);
}

// ---------------------------------------------------------------------------------------------------------
// Application events and preference commits.

class ApplicationTest : public LifecycleTest {};

TEST_F(ApplicationTest, PauseFocusAndQuitReachLiveBehavioursOnly) {
    Make("live");
    Make("disabled")->SetEnabled(false);
    Make("inactive")->gameObject()->SetActive(false);
    world.Step(kFrame);
    // Created after the only frame, so its Start is still pending when the events are sent.
    Make("newborn");  // not started yet, but enabled: live
    trace.clear();

    engine().SetPaused(true);
    engine().SetPaused(false);
    engine().SetFocus(false);
    engine().Quit();
    engine().Quit();  // once only
    // No frame is stepped between the calls and this check, so the events are delivered at once,
    // in creation order.
    EXPECT_EQ(trace,
              (Trace{"live:Pause(true)", "newborn:Pause(true)", "live:Pause(false)", "newborn:Pause(false)",
                     "live:Focus(false)", "newborn:Focus(false)", "live:Quit", "newborn:Quit"}));
    EXPECT_TRUE(engine().quitRequested());
}

// A pause handler that rebuilds the scene at once (back to the menu on resume) frees behaviours the
// broadcast has not reached yet; they are skipped and the new scene's ones do not hear this pause.
class PauseSwitcher : public Recorder {
public:
    using Recorder::Recorder;
    void OnApplicationPause(bool paused) override {
        // Written before the load for the same reason as in SceneSwitcher: this behaviour's scene
        // is replaced by the call.
        Recorder::OnApplicationPause(paused);
        engine().LoadSceneNow(0);
    }
};

TEST_F(ApplicationTest, LoadingASceneNowFromAPauseHandlerSkipsTheFreedBehaviours) {
    engine().AddScene("menu",
                      [this](Engine& e) { e.CreateObject("menu")->AddComponent<Recorder>(&trace, "menu"); });
    engine().CreateObject("switcher")->AddComponent<PauseSwitcher>(&trace, "switcher");
    Make("later");
    world.Step(kFrame);
    trace.clear();
    engine().SetPaused(true);
    EXPECT_EQ(Count(trace, "switcher:Pause(true)"), 1);
    EXPECT_EQ(Count(trace, "later:Pause(true)"), 0);
    // The load happens inside the broadcast, and its effects are visible as soon as SetPaused
    // returns, without a frame.
    EXPECT_EQ(Count(trace, "later:OnDestroy"), 1);
    EXPECT_EQ(Count(trace, "menu:Pause(true)"), 0);
}

TEST_F(ApplicationTest, PauseAndQuitCommitThePreferences) {
    PlayerPrefs::SetInt("coins", 10);
    engine().SetPaused(true);
    EXPECT_EQ(world.SavedInt("coins"), 10);
    // Taken after the pause has committed, so the final check measures what focus loss and
    // quitting add: one commit, made by the quit.
    const int commits = world.prefsBackend->commitCount;

    PlayerPrefs::SetString("name", "ada");
    engine().SetFocus(false);
    EXPECT_FALSE(world.Saved("name")) << "focus loss alone does not commit";
    engine().Quit();
    EXPECT_EQ(world.SavedString("name"), "ada");
    EXPECT_EQ(world.prefsBackend->commitCount, commits + 1);
}

TEST_F(ApplicationTest, PrefsWrittenInAFrameAreCommittedAtItsEnd) {
    struct Writer : Behaviour {
        MemoryPrefsBackend* backend = nullptr;
        bool write = false;
        bool committedBeforeFrameEnd = false;
        void Update() override {
            if (write) PlayerPrefs::SetInt("level", PlayerPrefs::GetInt("level") + 1);
        }
        // Looks into the backend after Update has written but before the frame ends, when the
        // value must not be there yet.
        void LateUpdate() override { committedBeforeFrameEnd = backend->committed.count("level") > 0; }
    };
    auto* w = engine().CreateObject("w")->AddComponent<Writer>();
    w->backend = world.prefsBackend;
    world.Step(kFrame);
    // The first frame runs with writing off, so this is the baseline for the frames that follow.
    const int commits = world.prefsBackend->commitCount;

    w->write = true;
    world.Step(kFrame);
    EXPECT_FALSE(w->committedBeforeFrameEnd);
    // The missing key reads as 0, and the single write stores 1.
    EXPECT_EQ(world.SavedInt("level"), 1);
    EXPECT_EQ(world.prefsBackend->commitCount, commits + 1);

    w->write = false;
    world.Frames(3, kFrame);
    EXPECT_EQ(world.prefsBackend->commitCount, commits + 1) << "a frame without writes commits nothing";
}

}  // namespace
}  // namespace platform
