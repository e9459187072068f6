#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/event.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/time_source.h"

namespace platform {

/// Progress of an asynchronous scene load. Progress climbs to 0.9 over a few frames and waits there
/// while `allowSceneActivation` is false; the scene then replaces the current one and `isDone` turns true.
struct AsyncOperation {
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

/// One entry of the build list: a scene is built by a function from scene data.
struct SceneEntry {
    std::string name;
    std::function<void(Engine&)> build;
};

/// Stages where engine systems (physics, tweens) hook into the frame; see docs/architecture.md.
enum class FrameStage {
    AfterFixedUpdate,  // once per fixed step, after the behaviours' FixedUpdate: physics step and contacts
    AfterRoutines,     // once per frame after routines and delayed calls: tweens
    EndOfFrame,        // once per frame after LateUpdate, before destruction
};

/// The engine instance: objects and their lifecycle, clocks, scheduler, scenes, preferences, random
/// source and its parts (physics world, tweens, SDK services, the facades' settings). Engines share
/// nothing; the static facades reach the current one: the engine running a frame or a callback pass,
/// else the newest alive. Tests make a fresh one each.
class Engine {
public:
    Engine(std::unique_ptr<TimeSource> time, std::unique_ptr<PrefsBackend> prefs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; a contract breach (aborts) when none exists.
    static Engine& current();
    /// True while some engine is current (static facades may be used).
    static bool exists();

    // ---- objects ----
    /// Creates an active object, as a root or under `parent`. An object created under a parent whose
    /// destruction callbacks are running is created as a root and destroyed with it (logged).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /// Requests destruction of `object` and its children at the end of this frame, or after `delay`
    /// seconds of scaled time. Safe during any callback or event dispatch; the object reads as present
    /// until the flush. Null is ignored.
    void Destroy(GameObject* object, float delay = 0.0f);
    /// Removes one component at the end of this frame (OnDisable / OnDestroy, its routines and delayed
    /// calls end); its object and the other components stay. Null and repeated requests are ignored.
    void Destroy(Component* component);
    /// Keeps a root object (and its subtree) alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    /// First object with this name, active ones only (as the engine's find does); null when absent.
    /// The finds skip objects whose destruction was requested, though they still exist until the flush.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy_))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// Live objects, destroy-requested ones included until the flush.
    std::size_t objectCount() const { return objects_.size(); }
    /// Calls `f` on every live object in creation order (tools such as the transcript). `f` must not
    /// create or destroy objects, and must not keep the references.
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : objects_) f(*o);
    }

    /// Scene assembly: between BeginBuild and EndBuild (nestable), added components wait for EndBuild to
    /// get Awake and OnEnable, in execution order, so assembly can set their fields first.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // ---- frames and clocks ----
    /// Runs one frame with the time elapsed on the time source since the last frame.
    void Frame();
    FakeTimeSource* fakeTime() const { return fakeTime_; }
    /// Test helper: advances the fake clock by `seconds` and runs one frame.
    void StepFrame(float seconds = 1.0f / 60.0f);
    /// Test helper: runs frames of `frameSeconds` until `seconds` of real time have passed.
    void StepSeconds(float seconds, float frameSeconds = 1.0f / 60.0f);

    /// Scaled seconds of this frame (the fixed step inside FixedUpdate and the AfterFixedUpdate hooks).
    float deltaTime() const;
    float unscaledDeltaTime() const { return unscaledDelta_ / 1e6f; }
    float time() const { return scaledNow_ / 1e6f; }
    float unscaledTime() const { return unscaledNow_ / 1e6f; }
    float realtimeSinceStartup() const { return realNow_ / 1e6f; }
    /// The calendar instant now from the engine's time source, microseconds since 1970-01-01 UTC: for time
    /// stamps a save keeps, never for timing.
    std::int64_t utcMicros() const { return time_->UtcMicros(); }
    std::int64_t scaledMicros() const { return scaledNow_; }
    std::int64_t realMicros() const { return realNow_; }
    std::int64_t frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    /// Sets the time scale. Values outside 0..100 (and NaN) are logged and clamped: negative and NaN to 0
    /// (paused), larger ones to 100.
    void SetTimeScale(float scale);
    float fixedDeltaTime() const { return fixedStep_ / 1e6f; }
    /// Sets the fixed step; a step that rounds to 0 microseconds (or NaN) is logged and the old one kept.
    void SetFixedDeltaTime(float seconds);
    /// The longest game-time step one frame may take; longer gaps are cut so physics cannot spiral.
    float maximumDeltaTime = 1.0f / 3.0f;

    // ---- application ----
    /// Calls OnApplicationPause on every live behaviour at once; pausing also commits the preferences.
    void SetPaused(bool paused);
    /// Calls OnApplicationFocus on every live behaviour at once.
    void SetFocus(bool focused);
    /// Calls OnApplicationQuit everywhere, commits the preferences and marks the run as over.
    void Quit();
    /// Game code asks to quit; the application loop ends after this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- scenes ----
    /// Appends a scene to the build list; its index is the number of scenes added before it.
    void AddScene(std::string name, std::function<void(Engine&)> build);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    /// Loads a scene by build index at the end of this frame; an unknown index is logged and ignored.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    /// Starts loading a scene over `asyncLoadFrames` frames; see AsyncOperation. Never null: an unknown
    /// index or name is logged and gives an operation that is already done and loads nothing.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Builds a scene right now (start-up and tests); the current scene's objects are destroyed first.
    void LoadSceneNow(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    int SceneIndexOf(std::string_view name) const;
    /// Frames an asynchronous load takes to reach 0.9.
    int asyncLoadFrames = 20;
    Event<int> sceneLoaded;

    // ---- services ----
    PrefStore& prefs() { return *prefs_; }
    std::mt19937& random() { return random_; }
    /// Runs `hook` at `stage` of every frame from now on. With an owner it is dropped once that owner is
    /// destroyed; without one it runs for the engine's whole life, so it must not capture game objects.
    void AddStageHook(FrameStage stage, const Object* owner, std::function<void()> hook);

    // ---- scheduler ----
    /// Delayed calls not yet run, and routines and async tasks still running (diagnostics and tests).
    std::size_t pendingCallCount() const;
    std::size_t runningRoutineCount() const;
    /// Cap on delayed calls and routine resumptions in one frame; past it the frame stops them with an
    /// error, since only a runaway loop gets there.
    std::size_t maxStepsPerFrame = 1'000'000;

private:
    // Lifecycle and scheduler plumbing. GameObject, Behaviour and routines reach it through
    // EngineInternals (platform/engine_internal.h); game code never does.
    friend struct EngineInternals;
    /// Plumbing of Behaviour::Invoke / InvokeRepeating / CancelInvoke / IsInvoking; see those.
    void ScheduleCall(Behaviour* owner, std::string method, float delay, float rate,
                      std::function<void()> call);
    void CancelCalls(const Behaviour* owner, std::string_view method, bool all);
    bool HasCalls(const Behaviour* owner, std::string_view method, bool all) const;
    /// Plumbing of Behaviour::StartCoroutine (`stopOnDisable`) and StartAsync; see those.
    Coroutine StartRoutine(Behaviour* owner, Routine routine, bool stopOnDisable);
    /// Runs `state` now up to its next wait; used when a routine starts or awaits a child.
    void RunRoutineNow(const std::shared_ptr<RoutineState>& state);
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    void StopRoutines(const Behaviour* owner, bool includeAsync);
    /// Callbacks and bookkeeping when components are added, objects (de)activated or moved.
    void OnComponentAttached(GameObject* object, Component* component);
    void RefreshSubtree(GameObject* object);
    void RefreshBehaviour(Behaviour* behaviour);
    void Reparented(GameObject* object);

    struct DelayedCall;
    struct StageHook {
        FrameStage stage;
        std::weak_ptr<const Object> ownerToken;
        bool owned;
        std::function<void()> hook;
    };

    void RunStarts();
    void MergeNewBehaviours();
    void CompactLists();
    template <class F>
    void ForEachLive(std::vector<Behaviour*>& list, PhaseRun PhaseRuns::*run, F&& f);
    void RunRoutines();
    void RunDelayedCalls();
    void RunStage(FrameStage stage);
    void FlushDestroyed();
    void DestroyNow(GameObject* object);
    void ForgetBehaviour(Behaviour* behaviour);
    void CollectSubtree(GameObject* object, std::vector<GameObject*>& out);
    void ApplyPendingLoad();
    void UpdateAsyncLoads();
    void AdvanceClocks();
    void Broadcast(const std::function<void(Behaviour*)>& f);
    bool Ready(RoutineState& s) const;

    // The scheduler's tables: see engine_scheduler.cpp.
    struct OwnerSchedule {
        std::vector<std::shared_ptr<RoutineState>> routines;
        std::vector<std::shared_ptr<DelayedCall>> calls;
        std::size_t routinesKept = 0, callsKept = 0;  // table sizes after their last pruning
    };
    struct TimedWait {
        std::int64_t due;
        std::uint64_t order;
        std::uint32_t filing;
        std::shared_ptr<RoutineState> state;
    };
    struct PolledWait {
        std::uint32_t filing;
        std::shared_ptr<RoutineState> state;
    };
    OwnerSchedule* FindSchedule(const Behaviour* owner);
    const OwnerSchedule* FindSchedule(const Behaviour* owner) const;
    void PushCall(std::shared_ptr<DelayedCall> call);
    /// Files a suspended routine where its wait is watched: a clock heap, the polled list, or nowhere
    /// (a child it awaits resumes it).
    void FileRoutine(const std::shared_ptr<RoutineState>& state);
    void CompactScheduler();
    void DropForgotten();

    // The engine's own parts: its physics world, tweens, SDK services and the settings the facades read
    // (Physics, RenderSettings, Camera::main, Screen, Application, Debug). Each module makes its part on
    // first use through EngineInternals::Part; all are released with the engine, newest first.
    struct PartSlot {
        const void* kind;
        std::shared_ptr<void> part;
    };
    std::vector<PartSlot> parts_;
    void ReleaseParts();
    // Makes this engine the one the static facades reach while a frame or a callback pass runs.
    class CurrentScope {
    public:
        explicit CurrentScope(Engine* e);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Engine* previous_;
    };

    std::unique_ptr<TimeSource> time_;
    FakeTimeSource* fakeTime_ = nullptr;
    ComponentPool* pool_ = ComponentPool::Create();  // released last: see ~Engine
    std::unique_ptr<PrefStore> prefs_;
    std::mt19937 random_{12345u};

    std::vector<std::shared_ptr<GameObject>> objects_;
    // Each sorted by (execution order, sequence); a phase list holds only the behaviours whose class
    // overrides that phase, so a frame costs what the behaviours do.
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Behaviour*> newBehaviours_;  // merged into the lists at the next frame start
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> startPass_;   // the queue being started now; a destroyed entry turns null
    std::vector<Component*> awakeQueue_;  // components added during a build
    std::vector<GameObject*> destroyQueue_;
    struct ComponentDestroy {
        std::weak_ptr<Object> token;  // a component of an object released in an earlier round is gone
        Component* component;
    };
    std::vector<ComponentDestroy> componentDestroyQueue_;
    std::unordered_map<const Behaviour*, OwnerSchedule> schedules_;  // each behaviour's routines and calls
    std::vector<PolledWait> polledWaits_;  // routines waiting on a frame or a condition
    std::vector<TimedWait> scaledWaits_, realWaits_;  // min-heaps on (due, start order)
    std::size_t staleWaits_ = 0;           // heap entries of routines stopped since
    std::uint64_t routineOrder_ = 0;
    std::vector<std::shared_ptr<DelayedCall>> calls_;         // min-heap on (due, sequence)
    std::size_t staleCalls_ = 0;                              // cancelled calls still in it
    std::vector<std::shared_ptr<DelayedCall>> runningCalls_;  // taken from the heap this frame
    std::vector<StageHook> hooks_;
    std::vector<SceneEntry> scenes_;
    struct PendingLoad {
        int index;
        std::shared_ptr<AsyncOperation> op;
        int framesLeft;
    };
    std::vector<PendingLoad> asyncLoads_;
    int pendingLoad_ = -1;
    int activeScene_ = -1;
    int buildDepth_ = 0;
    std::uint64_t sequence_ = 0;
    bool behavioursDirty_ = false;
    int passDepth_ = 0;       // inside an update pass, which the lists must not shrink under
    bool listHoles_ = false;  // destroyed behaviours left null entries in the lists
    bool forgotten_ = false;  // behaviours destroyed in this flush round are still in the lists
    std::vector<std::shared_ptr<Component>> released_;  // destroyed alone this round; freed at its end

    std::int64_t lastSourceMicros_ = 0;
    std::int64_t realNow_ = 0, unscaledNow_ = 0, scaledNow_ = 0;
    std::int64_t unscaledDelta_ = 0, scaledDelta_ = 0;
    double scaledCarry_ = 0.0;  // sub-microsecond rest of scaled time, so a scale of 0.5 does not drift
    std::int64_t fixedStep_ = 20000, fixedAccumulator_ = 0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    bool inFixedStep_ = false;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    std::size_t stepsThisFrame_ = 0;
};

/// Clock facade over the current engine, in seconds.
struct Time {
    static float deltaTime() { return Engine::current().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
    static float time() { return Engine::current().time(); }
    static float unscaledTime() { return Engine::current().unscaledTime(); }
    static float realtimeSinceStartup() { return Engine::current().realtimeSinceStartup(); }
    static std::int64_t utcMicros() { return Engine::current().utcMicros(); }
    static float fixedDeltaTime() { return Engine::current().fixedDeltaTime(); }
    static std::int64_t frameCount() { return Engine::current().frameCount(); }
    static float timeScale() { return Engine::current().timeScale(); }
    static void SetTimeScale(float s) { Engine::current().SetTimeScale(s); }
};

/// Preference facade over the current engine's store; writes are visible at once and committed at the
/// end of the frame, at pause and quit, or at `Save`.
struct PlayerPrefs {
    static int GetInt(std::string_view key, int def = 0) {
        return Engine::current().prefs().GetInt(key, def);
    }
    static float GetFloat(std::string_view key, float def = 0) {
        return Engine::current().prefs().GetFloat(key, def);
    }
    static std::string GetString(std::string_view key, std::string_view def = "") {
        return Engine::current().prefs().GetString(key, def);
    }
    static void SetInt(std::string_view key, int v) { Engine::current().prefs().SetInt(key, v); }
    static void SetFloat(std::string_view key, float v) { Engine::current().prefs().SetFloat(key, v); }
    static void SetString(std::string_view key, std::string_view v) {
        Engine::current().prefs().SetString(key, v);
    }
    static bool HasKey(std::string_view key) { return Engine::current().prefs().HasKey(key); }
    static void DeleteKey(std::string_view key) { Engine::current().prefs().DeleteKey(key); }
    static void DeleteAll() { Engine::current().prefs().DeleteAll(); }
    static void Save() { Engine::current().prefs().Save(); }
};

/// Seedable random source of the current engine.
struct Random {
    static void InitState(std::uint32_t seed) { Engine::current().random().seed(seed); }
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Float in [min, max].
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float value() { return Range(0.0f, 1.0f); }
};

/// Scene loading facade over the current engine.
struct SceneManager {
    static void LoadScene(int index) { Engine::current().LoadScene(index); }
    static void LoadScene(std::string_view name) { Engine::current().LoadScene(name); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index) {
        return Engine::current().LoadSceneAsync(index);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
        return Engine::current().LoadSceneAsync(name);
    }
    static int activeSceneIndex() { return Engine::current().activeSceneIndex(); }
    static std::string activeSceneName() { return Engine::current().activeSceneName(); }
};

/// The display's sleep setting. The desktop window keeps itself awake; the value is what the game asked for,
/// so tests and a mobile port can read it.
struct Screen {
    /// `sleepTimeout` value that keeps the display on for as long as the app runs.
    static constexpr int NeverSleep = -1;
    /// `sleepTimeout` value that follows the device's own setting (the start value).
    static constexpr int SystemSetting = -2;
    /// What the game asked of the current engine's display (SystemSetting in a new engine).
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    /// The refresh rate of the current display mode as the device reports it, numerator over denominator
    /// Hz (60/1 in a new engine). Devices are known to report a denominator of 0; readers must cope.
    struct RefreshRate {
        unsigned numerator = 60;
        unsigned denominator = 1;
    };
    static RefreshRate currentRefreshRate();
    /// Tests and the command line stand in for the display.
    static void SetCurrentRefreshRate(RefreshRate rate);
};

/// Frame pacing the game asks of the current engine's display (as a new engine: vertical sync on, no target).
struct FramePacing {
    /// Frames per second the game asks for; -1: the platform's default.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Vertical blanks per frame; 0: vertical sync off.
    static int vSyncCount();
    static void SetVSyncCount(int count);
};

/// The platform's link handler. The desktop build only logs the address; every address the current
/// engine opened is kept in `openedURLs` (oldest first) for tests. An empty address is logged as an error
/// and not opened.
struct Application {
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& openedURLs();
};

/// The graphics quality levels the settings choose between, 0 (lowest) .. kLevels - 1. The desktop build
/// renders the same at every level; the level is what the game asked for, so tests and a port can read it.
struct QualitySettings {
    static constexpr int kLevels = 6;
    /// The current engine's level (kDefaultLevel in a new engine).
    static constexpr int kDefaultLevel = 2;
    static int GetQualityLevel();
    /// A level outside 0 .. kLevels - 1 is logged and clamped into the range.
    static void SetQualityLevel(int level);
};

/// Free helpers in the engine's style.
inline void Destroy(GameObject* object, float delay = 0.0f) {
    if (object) Engine::current().Destroy(object, delay);
}
inline void Destroy(Component* component) {
    if (component) Engine::current().Destroy(component);
}
inline void DontDestroyOnLoad(GameObject* object) {
    Engine::current().DontDestroyOnLoad(object);
}

/// RAII scene-assembly scope: see Engine::BeginBuild.
class BuildScope {
public:
    explicit BuildScope(Engine& e) : engine_(e) { engine_.BeginBuild(); }
    ~BuildScope() { engine_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Engine& engine_;
};

}  // namespace platform
