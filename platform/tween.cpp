/*
 * Moves values over time inside an engine's frame. A factory at the end of the file builds a tween
 * from closures that read a start value and write the eased one, and Register puts it in its
 * engine's running list. Once a frame TweenSystem::Pass gives each tween its new elapsed time, and
 * AdvanceTo turns that into begin, apply and complete. A sequence is itself a tween, and feeds its
 * children from its own clock instead of the pass. Callbacks may make or kill tweens at nearly
 * every step, so the finished flag is set before closures are released and is tested again after
 * user code ran.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace platform {

namespace {

// Far enough never to be reached, small enough that adding starts to it cannot overflow.
constexpr std::int64_t kForeverMicros = std::numeric_limits<std::int64_t>::max() / 4;

// A finite float may still be far past what fits in microseconds (3e38 s); such a length is "forever",
// never an out-of-range conversion.
std::int64_t ToMicros(double seconds) {
    // Written as a negated test so that NaN also gives 0.
    if (!(seconds > 0.0)) return 0;
    if (seconds * 1e6 >= static_cast<double>(kForeverMicros)) return kForeverMicros;
    return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

// Sums and products of tween lengths stop at kForeverMicros instead of overflowing.
std::int64_t AddMicros(std::int64_t a, std::int64_t b) {
    // The limit is compared by subtraction, so the test itself cannot overflow as long as `b` lies
    // in 0..kForeverMicros.
    return a >= kForeverMicros - b ? kForeverMicros : a + b;
}
std::int64_t TimesMicros(std::int64_t micros, int times) {
    // Also keeps the division below away from zero.
    if (micros <= 0 || times <= 0) return 0;
    return micros >= kForeverMicros / times ? kForeverMicros : micros * times;
}

// A duration or delay from game code: NaN, infinite or negative would stall or never finish the tween.
float CheckedSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Error(std::string(what) + ": " + std::to_string(seconds) +
               " is not a usable time in seconds; using 0");
    return 0.0f;
}

float Checked01(float v, const char* what) {
    // NaN needs its own test: both comparisons below are false for it, so it would pass as a valid
    // value. Infinities are caught there and clamped.
    if (std::isnan(v)) {
        Log::Error(std::string(what) + ": the end value is NaN; using 0");
        return 0.0f;
    }
    if (v < 0.0f || v > 1.0f) {
        Log::Error(std::string(what) + ": the end value " + std::to_string(v) + " is outside 0..1; clamped");
        return mathf::Clamp01(v);
    }
    return v;
}

// Exactly the end value at the end, so completed tweens leave round numbers behind.
float LerpTo(float a, float b, float p) {
    return p >= 1.0f ? b : a + (b - a) * p;
}
Vec3 LerpTo(const Vec3& a, const Vec3& b, float p) {
    return p >= 1.0f ? b : Vec3::Lerp(a, b, p);
}

// Brings an angle into the range above -180 up to and including 180, which is the shortest turn:
// 270 becomes -90, and -180 becomes 180. std::fmod keeps the sign of its input, hence a correction
// on both sides.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The tween kinds below only differ in what they read at the start and write each pass; the state they
// share lives in the closures.
class FnTween : public Tween {
public:
    FnTween(const Object* target, float duration, std::function<void()> begin,
            std::function<void(float)> apply)
        : Tween(target, duration), begin_(std::move(begin)), apply_(std::move(apply)) {}
    // Kept apart from OnComplete, so a factory can use this slot while the caller's own completion
    // callback stays free. Complete runs this one first.
    void SetFinishCall(std::function<void()> call) { finishCall_ = std::move(call); }

private:
    void Begin() override {
        if (begin_) begin_();
    }
    void Apply(float p) override {
        if (apply_) apply_(p);
    }
    std::function<void()> begin_;
    std::function<void(float)> apply_;
};

// A game object or an attached component names its own engine; any other target, or none, falls
// back to the current engine. Null when there is none of these.
Engine* EngineOf(const Object* target) {
    if (auto* o = dynamic_cast<const GameObject*>(target)) return &o->engine();
    if (auto* c = dynamic_cast<const Component*>(target); c && c->gameObject()) return &c->engine();
    return Engine::exists() ? &Engine::current() : nullptr;
}

}  // namespace

// Maps linear progress to eased progress. Input is clamped to 0..1, but the result may leave that
// range: InBack at 0.5 gives about -0.088, OutBack at 0.5 about 1.088.
float EaseValue(Ease e, float t) {
    t = mathf::Clamp01(t);
    // The ends are exact whatever the curve's arithmetic rounds to.
    if (t == 0.0f || t == 1.0f) return t;
    constexpr float kBack = 1.70158f;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Two half parabolas that meet at 0.5; for t = 0.75 the second gives 1 - 0.5 * 0.5 *
            // 0.5 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) * 0.5f;
        case Ease::InSine:
            return 1.0f - std::cos(t * 3.14159265358979f * 0.5f);
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
    }
    return t;
}

// ---------------------------------------------------------------- the tween pass

namespace tweens {

/// The tweens of one engine: a part of that engine, so it dies with it.
struct TweenSystem {
    // The hook captures `this`, so the system has to stay at one address; that is why copying is
    // deleted below.
    explicit TweenSystem(Engine& e) : engine(&e) {
        e.AddStageHook(FrameStage::AfterRoutines, nullptr, [this] { Pass(); });
    }
    // Stops what still runs without calling any completion callback. The list is moved out first,
    // so closures released here cannot disturb the loop by changing `running`.
    ~TweenSystem() {
        auto all = std::move(running);
        for (auto& t : all) t->Stop();
    }
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // One frame for the engine's tweens. It works on a copy of the list, whose shared pointers
    // keep each tween alive and the iteration valid while callbacks add to or kill from `running`.
    void Pass() {
        const std::int64_t scaled = ToMicros(engine->deltaTime());
        const std::int64_t unscaled = ToMicros(engine->unscaledDeltaTime());
        // Tweens made while this pass runs (in a callback) wait for the next pass.
        std::vector<TweenPtr> batch = running;
        for (auto& t : batch) {
            // Nested tweens get their time from their sequence; advancing them here too would run
            // them twice as fast.
            if (t->finished_ || t->nested_ || t->paused_) continue;
            t->AdvanceTo(t->elapsed_ + (t->unscaled_ ? unscaled : scaled));
        }
        for (auto& t : batch)  // paused ones were not advanced, so check their targets here
            if (!t->finished_ && !t->nested_ && !t->TargetAlive()) t->Stop();
        // Tweens that were in the copy survive this erase because `batch` still holds them, so
        // their closures are released only after `running` is consistent again.
        std::erase_if(running, [](const TweenPtr& t) { return t->finished_ || t->nested_; });
    }

    void KillAll(const Object* target) {
        auto batch = running;  // killing drops closures, which may make or kill tweens
        // Nested tweens are reached through their sequence by KillTied, so they are skipped at the
        // top level.
        for (auto& t : batch)
            if (!t->nested_) KillTied(*t, target);
    }

    // Counts a sequence as one tween, without its children. Paused tweens count too, since
    // IsActive does not look at the pause.
    std::size_t Active() const {
        std::size_t n = 0;
        for (auto& t : running)
            if (!t->nested_ && t->IsActive()) ++n;
        return n;
    }

    // Kills a tween tied to `target`, without completing it. When a sequence is tied to something
    // else, only its matching children die, at any depth; the sequence plays on and their time
    // slots stay, because AdvanceTo returns at once for a finished child.
    static void KillTied(Tween& t, const Object* target) {
        if (t.finished_) return;
        if (t.target_ == target) {
            t.Kill(false);
            return;
        }
        if (auto* s = dynamic_cast<Sequence*>(&t))
            for (auto& item : s->items_)
                if (item.tween) KillTied(*item.tween, target);
    }

    Engine* engine;
    std::vector<TweenPtr> running;
};

namespace {

// The engine's tween system: a part of the engine, made and hooked into its frame on first use.
TweenSystem& SystemFor(Engine& e) {
    return EngineInternals::Part<TweenSystem>(e);
}

}  // namespace
}  // namespace tweens

// ---------------------------------------------------------------- Tween

Tween::Tween(const Object* target, float duration) : duration_(duration), target_(target) {
    // Without a target the tween stays untied: TargetAlive then holds for good, and only finishing
    // or killing ends it.
    if (!target) return;
    tied_ = true;
    // Weak tokens let the tween notice a dead target without keeping it alive. A target that no
    // shared pointer owns yields an expired token, and Register turns such a tween down.
    token_ = target->weak_from_this();
    targetObject_ = dynamic_cast<const GameObject*>(target);
    // For a component the owning game object is watched as well, so a destroy request on the
    // object ends the tween even while the component still exists.
    if (!targetObject_)
        if (auto* c = dynamic_cast<const Component*>(target)) targetObject_ = c->gameObject();
    if (targetObject_) objectToken_ = targetObject_->weak_from_this();
}

Tween::~Tween() = default;

Tween& Tween::OnComplete(std::function<void()> f) {
    if (!finished_) onComplete_ = std::move(f);  // a finished tween would only keep the closure alive
    return *this;
}

// Works only until the start, because AdvanceTo subtracts the delay from the elapsed time on each
// step; a later change would make the running tween jump.
Tween& Tween::SetDelay(float seconds) {
    if (started_) {
        Log::Error("Tween::SetDelay: the tween already started; the delay is ignored");
        return *this;
    }
    delay_ = CheckedSeconds(seconds, "Tween::SetDelay");
    return *this;
}

// Picks which frame delta Pass adds, so it may be switched while running. Inside a sequence it has
// no effect: the child gets its time from the sequence.
Tween& Tween::SetUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return *this;
}

Tween& Tween::SetEase(Ease e) {
    ease_ = e;
    return *this;
}

// -1 loops forever, 1 or more plays that many cycles; other counts are logged and become 1. An
// endless child would give its sequence no usable length, so it is refused here as well as in
// CanTake.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (loops == 0 || loops < -1) {
        Log::Error("Tween::SetLoops: " + std::to_string(loops) + " loops makes no sense; playing once");
        loops = 1;
    }
    if (loops < 0 && nested_) {
        Log::Error("Tween::SetLoops: a tween inside a sequence cannot loop forever; playing once");
        loops = 1;
    }
    loops_ = loops;
    loopType_ = type;
    return *this;
}

// With `complete`, jumps to the end value and runs the completion callbacks; otherwise, or when
// the target is gone, it just stops silently. Killing a finished tween does nothing.
void Tween::Kill(bool complete) {
    if (finished_) return;
    if (!complete || !TargetAlive()) {
        Stop();
        return;
    }
    // A tween still waiting for its delay has not read its start value, which the end value may
    // depend on, as with an even yoyo. Begin can run user code that kills the tween, hence the
    // second test.
    if (!started_) {
        started_ = true;
        Begin();
        if (finished_) return;
    }
    Apply(EaseValue(ease_, EndProgress()));
    Complete();
}

// Turns false as soon as the target dies, even before the next pass stops the tween.
bool Tween::IsActive() const {
    return !finished_ && TargetAlive();
}
// Freezes the elapsed time, the delay included; Play goes on from there. Pass still stops a paused
// tween whose target is gone.
void Tween::Pause() {
    paused_ = true;
}
void Tween::Play() {
    paused_ = false;
}
bool Tween::IsPlaying() const {
    return IsActive() && !paused_;
}

// Ends the tween without running callbacks. The flag comes first, so a closure whose destruction
// calls back into this tween finds it finished.
void Tween::Stop() {
    if (finished_) return;
    finished_ = true;
    // Drop the closures (they may hold what the tween points at), but after the flags are settled.
    auto call = std::move(finishCall_);
    // Moved into locals, the callbacks are destroyed only on return, after StopChildren. The
    // moved-from members are cleared explicitly because a move leaves a std::function in an
    // unspecified state.
    auto complete = std::move(onComplete_);
    finishCall_ = nullptr;
    onComplete_ = nullptr;
    StopChildren();
}

bool Tween::TargetAlive() const {
    if (!tied_) return true;
    // The order matters: `targetObject_` is a raw pointer and may be followed only after its token
    // proves that the object still exists.
    if (token_.expired()) return false;
    if (!targetObject_) return true;
    return !objectToken_.expired() && !targetObject_->destroyRequested();
}

float Tween::EndProgress() const {
    // A yoyo with an even number of cycles ends where it began.
    return loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0 ? 0.0f : 1.0f;
}

std::int64_t Tween::CycleMicros() const {
    return ToMicros(duration_);
}

// The delay counts once, before the first cycle: 0.5 s of delay and three loops of 1 s make 3.5 s.
// Layout uses this to place what follows a child.
std::int64_t Tween::TotalMicros() const {
    if (loops_ < 0) return kForeverMicros;
    return AddMicros(ToMicros(delay_), TimesMicros(CycleMicros(), loops_));
}

// Takes the total time since creation, delay included, not a step. Pass calls it with the old time
// plus the frame's delta, Sequence::Apply with the time since the child's slot began. Any jump is
// fine: the value is computed afresh from the elapsed time.
void Tween::AdvanceTo(std::int64_t elapsed) {
    if (finished_) return;
    if (!TargetAlive()) {
        Stop();
        return;
    }
    elapsed_ = elapsed;
    const std::int64_t delay = ToMicros(delay_);
    if (elapsed_ < delay) return;
    if (!started_) {
        started_ = true;
        Begin();  // the start values are the ones at this moment, after the delay
        if (finished_) return;
    }
    const std::int64_t d = CycleMicros();
    const std::int64_t active = elapsed_ - delay;
    // The zero test has to come first, as it guards the division. A negative loop count skips the
    // second test and so never completes here.
    if (d <= 0 || (loops_ >= 0 && active / d >= loops_)) {  // zero length ends at once, loops or not
        Apply(EaseValue(ease_, EndProgress()));
        Complete();
        return;
    }
    // Example: a 1 s delay, a 2 s duration, three yoyo loops and 4.5 s elapsed give 3.5 s active,
    // so one full cycle and a fraction of 0.75. Cycle 1 is odd and runs backward, so the curve is
    // asked for 0.25.
    const std::int64_t cycles = active / d;
    const float frac = static_cast<float>(static_cast<double>(active - cycles * d) / static_cast<double>(d));
    const bool forward = loopType_ == LoopType::Restart || cycles % 2 == 0;
    Apply(EaseValue(ease_, forward ? frac : 1.0f - frac));
}

// Both flags are set and both callbacks moved out before either runs, so a callback that kills
// this tween again has no effect and cannot destroy the function being executed.
void Tween::Complete() {
    if (finished_) return;  // killed from inside its own setter
    finished_ = true;
    completed_ = true;
    auto call = std::move(finishCall_);
    auto complete = std::move(onComplete_);
    finishCall_ = nullptr;
    onComplete_ = nullptr;
    if (call) call();
    if (complete) complete();
}

// ---------------------------------------------------------------- Sequence

namespace tweens {

Sequence::Sequence(const Object* target) : Tween(target, 0.0f) {
    // Progress stands for time on the sequence's own timeline, so the linear curve makes the
    // children run at their normal speed.
    ease_ = Ease::Linear;
}

// The null test comes first because later ones dereference `t`; the first failing test gives the
// logged reason. Refusing additions to a nested sequence also rules out cycles: once A sits in B,
// A can no longer take B.
bool Sequence::CanTake(const TweenPtr& t, const char* what) const {
    const char* why = nullptr;
    if (!t)
        why = "the tween is null";
    else if (started() || finished())
        why = "the sequence already started";
    else if (nested_)
        why = "the sequence sits inside another sequence";
    else if (t.get() == this)
        why = "a sequence cannot contain itself";
    else if (t->nested_)
        why = "the tween is already in a sequence";
    else if (t->started_ || t->finished_)
        why = "the tween already ran";
    else if (t->loops_ < 0)
        why = "the tween loops forever";
    if (!why) return true;
    Log::Error(std::string("Sequence::") + what + ": " + why + "; ignored");
    return false;
}

Sequence& Sequence::Append(TweenPtr t) {
    if (!CanTake(t, "Append")) return *this;
    // From here on Pass leaves the tween alone and drops it from the running list; the sequence's
    // item keeps it alive. A tween that was refused is not marked, so it goes on playing by
    // itself.
    t->nested_ = true;
    items_.push_back({Item::Kind::Append, std::move(t), 0.0f, nullptr});
    return *this;
}

Sequence& Sequence::Join(TweenPtr t) {
    if (!CanTake(t, "Join")) return *this;
    t->nested_ = true;
    items_.push_back({Item::Kind::Join, std::move(t), 0.0f, nullptr});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (started() || finished() || nested_) {
        Log::Error("Sequence::AppendInterval: the sequence already started or sits inside another; ignored");
        return *this;
    }
    Item item{Item::Kind::Interval, nullptr, 0.0f, nullptr};
    item.seconds = CheckedSeconds(seconds, "Sequence::AppendInterval");
    items_.push_back(std::move(item));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> call) {
    if (started() || finished() || nested_) {
        Log::Error("Sequence::AppendCallback: the sequence already started or sits inside another; ignored");
        return *this;
    }
    Item item{Item::Kind::Callback, nullptr, 0.0f, nullptr};
    item.call = std::move(call);
    items_.push_back(std::move(item));
    return *this;
}

// Places the items: `end` is where the next appended item goes, `last` where the latest non-joined
// item began. Append 1 s, Join 2 s, Append 0.5 s and a callback get the starts 0, 0, 2 and 2.5,
// for a length of 2.5 s.
void Sequence::Layout() const {
    // Starts never decrease along the list, which Apply relies on.
    std::int64_t end = 0, last = 0;
    for (auto& item : items_) {
        switch (item.kind) {
            case Item::Kind::Append:
                item.start = last = end;
                end = AddMicros(item.start, item.tween->TotalMicros());
                break;
            case Item::Kind::Join:
                // A join starts with the item before it, whatever its kind; after an interval that
                // is the interval's beginning, not its end.
                item.start = last;
                end = std::max(end, AddMicros(last, item.tween->TotalMicros()));
                break;
            case Item::Kind::Interval:
                item.start = last = end;
                end = AddMicros(end, ToMicros(item.seconds));
                break;
            case Item::Kind::Callback:
                item.start = last = end;
                break;
        }
    }
    laidOut_ = end;
}

std::int64_t Sequence::CycleMicros() const {
    // Children may still change their delay or loops before the start, so the layout is redone on
    // each call until then and stays fixed afterwards.
    if (!started()) Layout();
    return laidOut_;
}

// Length in seconds, without the sequence's own delay.
float Sequence::Duration() const {
    return static_cast<float>(static_cast<double>(CycleMicros()) / 1e6);
}

void Sequence::Begin() {
    if (loops_ != 1) {
        Log::Error("Sequence: sequences do not loop; playing once");
        loops_ = 1;
    }
    // The started flag is already set here, so CycleMicros no longer lays out by itself; without
    // this call it would return a stale length.
    Layout();
}

void Sequence::Apply(float p) {
    // At the end every child is driven past its own end, so rounding in the layout cannot leave one
    // a hair short of completing.
    const std::int64_t local =
        p >= 1.0f ? kForeverMicros
                  : static_cast<std::int64_t>(std::llround(static_cast<double>(p) * laidOut_));
    // Walks the list from the front each time, handing each child its absolute local time. With
    // the starts 0, 0, 2 and 2.5 and p = 0.5, the local time is 1.25 s: both first children get
    // 1.25 s, and the walk stops at the third. After a long frame, items passed together are
    // handled in list order.
    for (auto& item : items_) {
        if (finished()) return;  // a child's callback killed the sequence
        if (local < item.start) break;
        switch (item.kind) {
            case Item::Kind::Append:
            case Item::Kind::Join:
                item.tween->AdvanceTo(local - item.start);
                break;
            case Item::Kind::Callback:
                // Each later pass reaches this item again; the flag keeps the callback to a single
                // run, and is set first in case the call leads back here.
                if (!item.fired) {
                    item.fired = true;
                    // Runs a copy, because the callback may kill the sequence, and StopChildren
                    // then clears `item.call` in the middle of the call.
                    if (auto call = item.call) call();
                }
                break;
            case Item::Kind::Interval:
                break;
        }
    }
}

// Reached when the sequence is stopped early: children end without their completion callbacks, and
// callbacks not yet fired are dropped.
void Sequence::StopChildren() {
    for (auto& item : items_) {
        if (item.tween) item.tween->Stop();
        item.call = nullptr;
    }
}

// ---------------------------------------------------------------- factories

namespace {

// On failure the caller still gets a tween, already finished, so chained setters have an object to
// work on.
template <class T>
std::shared_ptr<T> Register(std::shared_ptr<T> t, const Object* target, const char* what) {
    if (target && target->weak_from_this().expired()) {
        Log::Error(std::string(what) + ": the target is not a live engine object; the tween does nothing");
        t->Kill();
        return t;
    }
    Engine* engine = EngineOf(target);
    if (!engine) {
        Log::Error(std::string(what) + ": no engine exists; the tween does nothing");
        t->Kill();
        return t;
    }
    // Nothing is started here. The first step comes with a later pass, which leaves the caller
    // time to set delay, loops and ease.
    SystemFor(*engine).running.push_back(t);
    return t;
}

TweenPtr Make(const Object* target, float duration, const char* what, std::function<void()> begin,
              std::function<void(float)> apply) {
    auto t =
        std::make_shared<FnTween>(target, CheckedSeconds(duration, what), std::move(begin), std::move(apply));
    return Register(std::move(t), target, what);
}

TweenPtr Vec3Tween(Transform& t, Vec3 end, float duration, const char* what, Vec3 (*get)(const Transform&),
                   void (*set)(Transform&, const Vec3&)) {
    // The raw pointer is used only while the game object lives, since AdvanceTo and Kill test the
    // target before running the closures. `start` is shared because one closure fills it and the
    // other reads it.
    Transform* tr = &t;
    auto start = std::make_shared<Vec3>();
    return Make(
        t.gameObject(), duration, what, [tr, start, get] { *start = get(*tr); },
        [tr, start, end, set](float p) { set(*tr, LerpTo(*start, end, p)); });
}

TweenPtr FloatTween(const Object* target, float end, float duration, const char* what,
                    std::function<float()> get, std::function<void(float)> set) {
    auto start = std::make_shared<float>(0.0f);
    return Make(
        target, duration, what, [start, get = std::move(get)] { *start = get(); },
        [start, end, set = std::move(set)](float p) { set(LerpTo(*start, end, p)); });
}

}  // namespace

TweenPtr To(const Object* target, std::function<float()> get, std::function<void(float)> set, float end,
            float duration) {
    if (!get || !set) {
        Log::Error("tweens::To: the getter or setter is empty; the tween does nothing");
        auto t = std::make_shared<FnTween>(target, 0.0f, nullptr, nullptr);
        t->Kill();
        return t;
    }
    if (!std::isfinite(end)) {
        Log::Error("tweens::To: the end value is not a finite number; holding the start value");
        // The tween still runs its full duration, so a completion callback comes at the expected
        // time; only the value stands still.
        auto start = std::make_shared<float>(0.0f);
        return Make(
            target, duration, "tweens::To", [start, get] { *start = get(); },
            [start, set](float) { set(*start); });
    }
    return FloatTween(target, end, duration, "tweens::To", std::move(get), std::move(set));
}

TweenPtr Move(Transform& t, Vec3 worldEnd, float duration) {
    return Vec3Tween(
        t, worldEnd, duration, "tweens::Move", [](const Transform& tr) { return tr.position(); },
        [](Transform& tr, const Vec3& v) { tr.SetPosition(v); });
}

TweenPtr LocalMove(Transform& t, Vec3 localEnd, float duration) {
    return Vec3Tween(
        t, localEnd, duration, "tweens::LocalMove", [](const Transform& tr) { return tr.localPosition; },
        [](Transform& tr, const Vec3& v) { tr.localPosition = v; });
}

TweenPtr Scale(Transform& t, Vec3 end, float duration) {
    return Vec3Tween(
        t, end, duration, "tweens::Scale", [](const Transform& tr) { return tr.localScale; },
        [](Transform& tr, const Vec3& v) { tr.localScale = v; });
}

// Touches only x, so y and z stay free for other changes meanwhile.
TweenPtr ScaleX(Transform& t, float x, float duration) {
    Transform* tr = &t;
    return FloatTween(
        t.gameObject(), x, duration, "tweens::ScaleX", [tr] { return tr->localScale.x; },
        [tr](float v) { tr->localScale.x = v; });
}

// The direction is fixed when the tween begins, after any delay; moving the transform afterwards
// does not change the rotation it turns to.
TweenPtr LookAt(Transform& t, Vec3 worldPoint, float duration) {
    struct Turn {
        Quat from, to;
    };
    Transform* tr = &t;
    auto turn = std::make_shared<Turn>();
    return Make(
        t.gameObject(), duration, "tweens::LookAt",
        [tr, turn, worldPoint] {
            turn->from = tr->rotation();
            Vec3 d = worldPoint - tr->position();
            // Standing on the point there is no direction to face: keep the rotation.
            turn->to = d.SqrMagnitude() > 1e-12f ? Quat::LookRotation(d) : turn->from;
        },
        [tr, turn](float p) {
            tr->SetRotation(p >= 1.0f ? turn->to : Quat::Slerp(turn->from, turn->to, p));
        });
}

TweenPtr RotateYaw(Transform& t, float yawDegrees, float duration) {
    if (!std::isfinite(yawDegrees)) {
        Log::Error("tweens::RotateYaw: the yaw is not a finite number; keeping the current one");
        // This is the yaw at the time of the call, not the one at the start after a delay.
        yawDegrees = t.rotation().Yaw();
    }
    struct Turn {
        Quat from;
        float degrees = 0;
    };
    Transform* tr = &t;
    auto turn = std::make_shared<Turn>();
    return Make(
        t.gameObject(), duration, "tweens::RotateYaw",
        [tr, turn, yawDegrees] {
            turn->from = tr->rotation();
            // Takes the short way round: from 170 to -170 the difference of -340 becomes a turn of
            // +20 degrees.
            turn->degrees = WrapDegrees(yawDegrees - turn->from.Yaw());
        },
        // Turning about world up keeps pitch and roll and changes the yaw by exactly the angle.
        [tr, turn](float p) {
            tr->SetRotation(Quat::AngleAxis(turn->degrees * p, Vec3::Up()) * turn->from);
        });
}

TweenPtr Fill(Image& image, float end, float duration) {
    Image* img = &image;
    return FloatTween(
        img, Checked01(end, "tweens::Fill"), duration, "tweens::Fill", [img] { return img->fillAmount; },
        [img](float v) { img->fillAmount = v; });
}

TweenPtr Fade(CanvasGroup& group, float end, float duration) {
    CanvasGroup* g = &group;
    return FloatTween(
        g, Checked01(end, "tweens::Fade"), duration, "tweens::Fade", [g] { return g->alpha; },
        [g](float v) { g->alpha = v; });
}

TweenPtr Fade(Image& image, float alphaEnd, float duration) {
    Image* img = &image;
    return FloatTween(
        img, Checked01(alphaEnd, "tweens::Fade"), duration, "tweens::Fade", [img] { return img->color.a; },
        [img](float v) { img->color.a = v; });
}

TweenPtr LayerWeight(Animator& animator, int layer, float end, float duration) {
    Animator* a = &animator;
    if (layer < 0) {
        Log::Error("tweens::LayerWeight: layer " + std::to_string(layer) +
                   " does not exist; the tween does nothing");
        auto t = std::make_shared<FnTween>(a, 0.0f, nullptr, nullptr);
        t->Kill();
        return t;
    }
    return FloatTween(
        a, Checked01(end, "tweens::LayerWeight"), duration, "tweens::LayerWeight",
        [a, layer] { return a->GetLayerWeight(layer); },
        [a, layer](float v) { a->SetLayerWeight(layer, v); });
}

// A tween that writes nothing and runs `call` on completion. Even with 0 seconds the call waits
// for a pass and never happens inside this function. If the tween is killed without completing, or
// its target dies, the call is dropped.
TweenPtr Delay(const Object* target, float seconds, std::function<void()> call) {
    auto t = std::make_shared<FnTween>(target, CheckedSeconds(seconds, "tweens::Delay"), nullptr, nullptr);
    t->SetEase(Ease::Linear);
    t->SetFinishCall(std::move(call));
    return Register(std::move(t), target, "tweens::Delay");
}

// Add the items before the sequence starts, which happens in its first pass unless a delay holds
// it back; later additions are refused. An empty sequence has zero length and completes on
// starting.
std::shared_ptr<Sequence> NewSequence(const Object* target) {
    return Register(std::shared_ptr<Sequence>(new Sequence(target)), target, "tweens::NewSequence");
}

// Stops the target's tweens where they are, with no end value written and no completion callback
// run.
void KillAll(const Object* target) {
    if (!target) {
        Log::Error("tweens::KillAll: no target given; nothing killed");
        return;
    }
    if (target->weak_from_this().expired()) return;  // not an engine object: nothing can be tied to it
    Engine* engine = EngineOf(target);
    if (!engine) return;
    SystemFor(*engine).KillAll(target);
}

std::size_t ActiveCount() {
    if (!Engine::exists()) return 0;
    return SystemFor(Engine::current()).Active();
}

}  // namespace tweens
}  // namespace platform
