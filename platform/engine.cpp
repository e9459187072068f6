#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/assert.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform {

namespace {
// What the platform itself needs process-wide: the static facades (Time, PlayerPrefs, Random, the
// Physics queries, ...) reach "the" engine, as game code expects of its platform. Everything an engine
// owns hangs off the engine itself (see parts_); this is only which engine the facades mean: the one
// running a frame or a callback pass, else the newest that is alive.
Engine* g_current = nullptr;
std::vector<Engine*>& LiveEngines() {
    static auto* live = new std::vector<Engine*>();  // never destroyed: an engine may outlive statics
    return *live;
}

bool BehaviourBefore(const Behaviour* a, const Behaviour* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->sequence() < b->sequence();
}
}  // namespace

Engine::Engine(std::unique_ptr<TimeSource> time, std::unique_ptr<PrefsBackend> prefs)
    : time_(std::move(time)), prefs_(std::make_unique<PrefStore>(std::move(prefs))) {
    if (!time_) time_ = std::make_unique<FakeTimeSource>();
    fakeTime_ = dynamic_cast<FakeTimeSource*>(time_.get());
    lastSourceMicros_ = time_->NowMicros();
    LiveEngines().push_back(this);
    g_current = this;
}

Engine::CurrentScope::CurrentScope(Engine* e) : previous_(g_current) {
    g_current = e;
}

Engine::CurrentScope::~CurrentScope() {
    // The previous engine may have gone meanwhile (destroyed from a callback): fall back to the newest.
    auto& live = LiveEngines();
    g_current = std::find(live.begin(), live.end(), previous_) != live.end() ? previous_
                : live.empty()                                            ? nullptr
                                                                          : live.back();
}

Engine::~Engine() {
    CurrentScope current(this);
    // OnDestroy may create objects (an effect spawned on death); they go too, in further passes, so no
    // component outlives the engine it points at. A callback that keeps creating is cut off.
    constexpr int kMaxShutdownPasses = 16;
    for (int pass = 0; pass < kMaxShutdownPasses && !objects_.empty(); ++pass) {
        for (auto& o : objects_) o->keepAcrossLoads_ = false;
        std::vector<GameObject*> roots;
        for (auto& o : objects_)
            if (!o->transform_.parent_) roots.push_back(o.get());
        for (GameObject* r : roots) Destroy(r);
        FlushDestroyed();
    }
    if (!objects_.empty())
        Log::Error("Engine shutdown: destruction callbacks kept creating objects; " +
                   std::to_string(objects_.size()) + " left without their callbacks");
    polledWaits_.clear();
    scaledWaits_.clear();
    realWaits_.clear();
    calls_.clear();
    schedules_.clear();
    ReleaseParts();
    prefs_->Save();
    std::erase(LiveEngines(), this);
    pool_->Release();  // the memory of components still weakly referenced goes with the last reference
}

void Engine::ReleaseParts() {
    // Newest first: a part made later may use an earlier one while it goes (tweens stopping call back
    // into game state, which may reach the SDK).
    while (!parts_.empty()) {
        std::shared_ptr<void> part = std::move(parts_.back().part);
        parts_.pop_back();
        part.reset();
    }
}

Engine& Engine::current() {
    if (!g_current)
        Assert::FailFatal("Engine::exists()", "no engine exists; create a platform::Engine first", __FILE__,
                          __LINE__);
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>();
    GameObject* raw = object.get();
    raw->engine_ = this;
    raw->pool_ = pool_;
    raw->name = std::move(name);
    raw->transform_.owner_ = raw;
    raw->sequence_ = ++sequence_;
    objects_.push_back(std::move(object));
    if (parent && parent->destroyed_) {
        // Its parent is inside its destruction callbacks and will be released before the child could be.
        Log::Warning("CreateObject: parent '" + parent->name + "' is being destroyed; '" + raw->name +
                     "' is created as a root and destroyed too");
        Destroy(raw);
        return raw;
    }
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return raw;
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyRequested_) return;
    if (delay > 0.0f) {
        Ref<GameObject> target(object);
        auto c = std::make_shared<DelayedCall>();
        c->due = scaledNow_ + SecondsToMicros(delay);
        c->sequence = ++sequence_;
        c->ownerToken = object->weak_from_this();
        c->method = "Destroy";
        c->call = [this, target] {
            if (target) Destroy(target.get());
        };
        calls_.push_back(std::move(c));
        std::push_heap(calls_.begin(), calls_.end(), CallLater{});
        return;
    }
    object->destroyRequested_ = true;
    destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyed_ || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    componentDestroyQueue_.push_back({component->weak_from_this(), component});
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform_.parent_) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + object->name +
                     "' keeps its parent");
        return;
    }
    object->keepAcrossLoads_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    if (buildDepth_ == 0) {
        Log::Error("Engine::EndBuild without BeginBuild");
        return;
    }
    if (--buildDepth_ > 0) return;
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    std::vector<Behaviour*> behaviours;
    for (Component* c : queue)
        if (auto* b = dynamic_cast<Behaviour*>(c)) behaviours.push_back(b);
    std::stable_sort(behaviours.begin(), behaviours.end(), BehaviourBefore);
    for (Behaviour* b : behaviours) b->inBuild_ = false;
    for (Behaviour* b : behaviours) RefreshBehaviour(b);
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentAttached(GameObject* object, Component* component) {
    component->sequence_ = ++sequence_;
    if (object->destroyed_) {
        // Added from its object's own destruction callbacks: it goes with the object and never runs.
        Log::Warning("AddComponent: '" + object->name +
                     "' is being destroyed; the new component stays inert");
        component->destroyed_ = true;
        return;
    }
    auto* b = dynamic_cast<Behaviour*>(component);
    if (!b) return;
    newBehaviours_.push_back(b);
    behavioursDirty_ = true;
    if (buildDepth_ > 0) {
        b->inBuild_ = true;
        awakeQueue_.push_back(component);
        return;
    }
    (void)object;
    RefreshBehaviour(b);
}

void Engine::RefreshBehaviour(Behaviour* b) {
    if (b->destroyed_ || b->inBuild_) return;
    GameObject* go = b->gameObject_;
    if (go->destroyed_) return;  // its destruction already ran OnDisable; nothing may switch it back on
    if (go->activeInHierarchy_ && !b->awakened_) {
        b->awakened_ = true;
        b->Awake();
        if (b->destroyed_) return;
    }
    bool want = b->awakened_ && b->enabled_ && go->activeInHierarchy_ && !b->destroyed_;
    if (want && !b->live_) {
        b->live_ = true;
        b->OnEnable();
        if (b->live_ && !b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    } else if (!want && b->live_) {
        b->live_ = false;
        StopRoutines(b, false);
        b->OnDisable();
    } else if (!want) {
        StopRoutines(b, false);  // a routine started from Awake of a behaviour that never went live
    }
}

void Engine::RefreshSubtree(GameObject* object) {
    // The whole subtree takes its new state before any callback runs, so an OnEnable that looks at its
    // children (GetComponentInChildren) sees them as they now are.
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);  // parents before children
    for (GameObject* o : subtree) {
        Transform* parent = o->transform_.parent_;
        o->activeInHierarchy_ = o->activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
    }
    // Snapshot: callbacks may add or remove components and children; each refresh reads the live state.
    std::vector<std::shared_ptr<Component>> components;
    for (GameObject* o : subtree)
        components.insert(components.end(), o->components_.begin(), o->components_.end());
    for (auto& c : components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) RefreshBehaviour(b);
}

void Engine::Reparented(GameObject* object) {
    RefreshSubtree(object);
}

void Engine::RunStarts() {
    if (startQueue_.empty()) return;
    // Kept where ForgetBehaviour can reach it: a Start that builds a scene at once frees the behaviours
    // still waiting in this pass.
    startPass_ = std::move(startQueue_);
    startQueue_.clear();
    std::stable_sort(startPass_.begin(), startPass_.end(), BehaviourBefore);
    for (std::size_t i = 0; i < startPass_.size(); ++i) {
        Behaviour* b = startPass_[i];
        if (!b) continue;
        b->startQueued_ = false;
        if (b->destroyed_ || b->started_) continue;
        if (!b->live_) continue;  // disabled before its first frame: queued again when enabled
        b->started_ = true;
        b->Start();
    }
    startPass_.clear();
}

template <class F>
void Engine::ForEachLive(std::vector<Behaviour*>& list, PhaseRun PhaseRuns::*run, F&& f) {
    // The list keeps its length and storage during the pass: behaviours added meanwhile join at the next
    // frame start, and destroyed ones (a scene loaded now from inside a callback) turn null until a flush
    // outside any pass compacts the list. Entries of one class sit together more often than not (made in
    // a row, same execution order), so each stretch of them runs through its class's direct run.
    ++passDepth_;
    Behaviour* const* entries = list.data();
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n;) {
        Behaviour* b = entries[i];
        if (!b) {
            ++i;
            continue;
        }
        const PhaseRuns* runs = PhaseRunsOf(b->typeId_);
        if (PhaseRun direct = runs ? runs->*run : nullptr) {
            i = direct(entries, i, n);
            continue;
        }
        if (b->live_ && b->started_) f(b);
        ++i;
    }
    --passDepth_;
}

void Engine::CompactLists() {
    if (!listHoles_) return;
    for (auto* list : {&behaviours_, &fixedUpdates_, &updates_, &lateUpdates_})
        std::erase(*list, static_cast<Behaviour*>(nullptr));
    listHoles_ = false;
}

void Engine::MergeNewBehaviours() {
    CompactLists();
    std::stable_sort(newBehaviours_.begin(), newBehaviours_.end(), BehaviourBefore);
    auto merge = [this](std::vector<Behaviour*>& list, std::uint8_t phase) {
        std::size_t old = list.size();
        for (Behaviour* b : newBehaviours_)
            if (phase == 0 || (b->phases_ & phase)) list.push_back(b);
        if (list.size() == old) return;
        // New ones were created after every listed one, but may run earlier by execution order.
        std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(old), list.end(),
                           BehaviourBefore);
    };
    merge(behaviours_, 0);
    merge(fixedUpdates_, kFixedPhase);
    merge(updates_, kUpdatePhase);
    merge(lateUpdates_, kLatePhase);
    newBehaviours_.clear();
    behavioursDirty_ = false;
}

void Engine::Broadcast(const std::function<void(Behaviour*)>& f) {
    // Tokens, not raw pointers: a callback may build a scene at once, which frees behaviours still ahead.
    std::vector<std::weak_ptr<Object>> all;
    all.reserve(behaviours_.size() + newBehaviours_.size());
    for (Behaviour* b : behaviours_)
        if (b) all.push_back(b->weak_from_this());
    for (Behaviour* b : newBehaviours_) all.push_back(b->weak_from_this());
    for (auto& token : all) {
        auto keep = token.lock();
        auto* b = static_cast<Behaviour*>(keep.get());
        if (b && b->live_ && !b->destroyed_) f(b);
    }
}

// ---------------------------------------------------------------- frame

void Engine::AdvanceClocks() {
    std::int64_t now = time_->NowMicros();
    std::int64_t d = std::max<std::int64_t>(0, now - lastSourceMicros_);
    lastSourceMicros_ = now;
    realNow_ += d;
    std::int64_t capped = std::min(d, SecondsToMicros(maximumDeltaTime));
    unscaledDelta_ = capped;
    unscaledNow_ += capped;
    double exact = static_cast<double>(capped) * timeScale_ + scaledCarry_;
    scaledDelta_ = static_cast<std::int64_t>(std::floor(exact));
    scaledCarry_ = exact - static_cast<double>(scaledDelta_);
    scaledNow_ += scaledDelta_;
    ++frameCount_;
}

void Engine::Frame() {
    CurrentScope current(this);
    AdvanceClocks();
    stepsThisFrame_ = 0;

    if (behavioursDirty_) MergeNewBehaviours();

    RunStarts();

    fixedAccumulator_ += scaledDelta_;
    while (fixedStep_ > 0 && fixedAccumulator_ >= fixedStep_) {
        inFixedStep_ = true;
        ForEachLive(fixedUpdates_, &PhaseRuns::fixed, [](Behaviour* b) { b->FixedUpdate(); });
        RunStage(FrameStage::AfterFixedUpdate);
        inFixedStep_ = false;
        fixedAccumulator_ -= fixedStep_;
    }

    ForEachLive(updates_, &PhaseRuns::update, [](Behaviour* b) { b->Update(); });
    RunRoutines();
    RunDelayedCalls();
    RunStage(FrameStage::AfterRoutines);
    ForEachLive(lateUpdates_, &PhaseRuns::late, [](Behaviour* b) { b->LateUpdate(); });
    RunStage(FrameStage::EndOfFrame);

    FlushDestroyed();
    UpdateAsyncLoads();
    ApplyPendingLoad();
    if (prefs_->dirty()) prefs_->Save();
}

void Engine::StepFrame(float seconds) {
    if (!fakeTime_) {
        Log::Error("Engine::StepFrame needs a fake time source; running one frame on the real clock");
    } else {
        fakeTime_->Advance(SecondsToMicros(seconds));
    }
    Frame();
}

void Engine::StepSeconds(float seconds, float frameSeconds) {
    if (!(frameSeconds > 0.0f)) frameSeconds = 1.0f / 60.0f;
    std::int64_t target = realNow_ + SecondsToMicros(seconds);
    std::int64_t frame = SecondsToMicros(frameSeconds);
    while (realNow_ + frame <= target) StepFrame(frameSeconds);
    if (realNow_ < target) {
        if (fakeTime_) fakeTime_->Advance(target - realNow_);
        Frame();
    }
}

float Engine::deltaTime() const {
    return (inFixedStep_ ? fixedStep_ : scaledDelta_) / 1e6f;
}

void Engine::SetTimeScale(float scale) {
    constexpr float kMaxScale = 100.0f;
    if (!(scale >= 0.0f) || scale > kMaxScale) {
        float clamped = scale > kMaxScale ? kMaxScale : 0.0f;
        Log::Error("Engine::SetTimeScale: time scale " + std::to_string(scale) + " is outside 0.." +
                   std::to_string(static_cast<int>(kMaxScale)) + "; using " + std::to_string(clamped));
        scale = clamped;
    }
    timeScale_ = scale;
}

void Engine::SetFixedDeltaTime(float seconds) {
    std::int64_t us = SecondsToMicros(seconds);
    if (us <= 0) {
        Log::Error("Engine::SetFixedDeltaTime: the fixed step must be positive; keeping the old one");
        return;
    }
    fixedStep_ = us;
}

void Engine::AddStageHook(FrameStage stage, const Object* owner, std::function<void()> hook) {
    StageHook h{stage, {}, owner != nullptr, std::move(hook)};
    if (owner) h.ownerToken = owner->weak_from_this();
    hooks_.push_back(std::move(h));
}

void Engine::RunStage(FrameStage stage) {
    bool expired = false;
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (hooks_[i].stage != stage) continue;
        if (hooks_[i].owned && hooks_[i].ownerToken.expired()) {
            expired = true;
            continue;
        }
        auto hook = hooks_[i].hook;
        hook();
    }
    if (expired) std::erase_if(hooks_, [](const StageHook& h) { return h.owned && h.ownerToken.expired(); });
}

// ---------------------------------------------------------------- application

void Engine::SetPaused(bool paused) {
    CurrentScope current(this);
    Broadcast([paused](Behaviour* b) { b->OnApplicationPause(paused); });
    if (paused) prefs_->Save();
}

void Engine::SetFocus(bool focused) {
    CurrentScope current(this);
    Broadcast([focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}

void Engine::Quit() {
    CurrentScope current(this);
    if (quitDone_) return;
    quitDone_ = true;
    quitRequested_ = true;
    Broadcast([](Behaviour* b) { b->OnApplicationQuit(); });
    prefs_->Save();
}

// ---------------------------------------------------------------- destruction

void Engine::CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
    out.push_back(object);
    for (Transform* child : object->transform_.children_) CollectSubtree(child->owner_, out);
}

void Engine::ForgetBehaviour(Behaviour* b) {
    StopRoutines(b, true);
    CancelCalls(b, {}, true);
    schedules_.erase(b);
    // The lists drop it at the end of this flush round, all in one sweep, before it is freed.
    forgotten_ = true;
}

void Engine::DropForgotten() {
    if (!forgotten_) return;
    forgotten_ = false;
    auto gone = [](const Behaviour* b) { return b && b->destroyed_; };
    for (auto* list : {&behaviours_, &fixedUpdates_, &updates_, &lateUpdates_}) {
        if (passDepth_ > 0) {
            // Inside a pass (a scene loaded from a callback) the list keeps its length: see ForEachLive.
            std::replace_if(list->begin(), list->end(), gone, static_cast<Behaviour*>(nullptr));
            listHoles_ = true;
        } else {
            std::erase_if(*list, [](const Behaviour* b) { return !b || b->destroyed_; });
        }
    }
    std::erase_if(newBehaviours_, gone);
    std::erase_if(startQueue_, gone);
    std::replace_if(startPass_.begin(), startPass_.end(), gone, static_cast<Behaviour*>(nullptr));
}

void Engine::DestroyNow(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Behaviour*> behaviours;
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        o->destroyed_ = true;
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->destroyed_) behaviours.push_back(b);
    }
    // Every OnDisable of the subtree, then every OnDestroy. Components added meanwhile stay inert (see
    // OnComponentAttached) and children created under it become roots (see CreateObject).
    for (Behaviour* b : behaviours)
        if (b->live_) {
            b->live_ = false;
            StopRoutines(b, false);
            b->OnDisable();
        }
    for (Behaviour* b : behaviours)
        if (b->awakened_) b->OnDestroy();
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) ForgetBehaviour(b);
        }
        o->activeInHierarchy_ = false;
    }
    if (Transform* p = root->transform_.parent_) {
        std::erase(p->children_, &root->transform_);
        root->transform_.parent_ = nullptr;
    }
}

void Engine::FlushDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& request : components) {
            // Expired: its object went in an earlier round (a request made from an OnDestroy).
            std::shared_ptr<Object> keep = request.token.lock();
            Component* c = request.component;
            if (!keep || c->destroyed_) continue;
            GameObject* o = c->gameObject_;
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->live_) {
                    b->live_ = false;
                    StopRoutines(b, false);
                    b->OnDisable();
                }
                if (b->awakened_) b->OnDestroy();
                ForgetBehaviour(b);
            }
            c->destroyed_ = true;
            std::erase_if(o->components_, [this, c](std::shared_ptr<Component>& p) {
                if (p.get() != c) return false;
                released_.push_back(std::move(p));  // the lists still point at it until the round ends
                return true;
            });
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : objects)
            if (!o->destroyed_) DestroyNow(o);  // children of an object destroyed here went with it
        // Release the destroyed objects only after every callback of this round has run.
        std::vector<std::shared_ptr<GameObject>> dying;
        std::erase_if(objects_, [&dying](std::shared_ptr<GameObject>& o) {
            if (!o->destroyed_) return false;
            dying.push_back(o);
            return true;
        });
        DropForgotten();
        dying.clear();
        released_.clear();
    }
    if (passDepth_ == 0) CompactLists();
    CompactScheduler();
}

}  // namespace platform
