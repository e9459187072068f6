#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace platform {

class Animator;
class CanvasGroup;
class GameObject;
class Image;
class Transform;

namespace tweens {
class Sequence;
struct TweenSystem;
}  // namespace tweens

/// Easing curves of a tween's progress; all map 0 to 0 and 1 to 1.
enum class Ease {
    Linear,
    InOutQuad,
    OutQuad,
    InQuad,
    InSine,
    /// Pulls back below the start before it goes (overshoot 1.70158).
    InBack,
    /// Overshoots the end and settles back onto it (overshoot 1.70158).
    OutBack,
};

/// How a looping tween begins each new cycle: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

/// The eased value of progress `t` (clamped to 0..1) on curve `e`.
float EaseValue(Ease e, float t);

/// A running tween. The engine's tween pass (AfterRoutines stage, once a frame) owns it while it runs;
/// keep the shared_ptr only to kill or query it. It is tied to a target object and stops silently, without
/// any callback, once that object is destroyed or its destruction was requested (a lone component's
/// request shows only at the end-of-frame flush), so setters never touch freed objects. Configure it
/// (delay, ease, clock, loops) right after creating it: its first pass adds that frame's whole delta.
class Tween {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    /// Sets the callback run once when the tween reaches its end, inside the AfterRoutines stage (or
    /// inside `Kill(true)`); a second call replaces the first. Never called for a killed or orphaned tween.
    Tween& OnComplete(std::function<void()> f);
    /// Waits `seconds` before starting; start values are read when the delay is over. Negative is 0.
    Tween& SetDelay(float seconds);
    /// true: runs on unscaled time (keeps going while the time scale is 0); default scaled game time.
    /// A tween inside a sequence runs on the sequence's clock.
    Tween& SetUpdate(bool unscaledTime);
    /// Curve of the progress; default InOutQuad (Linear for sequences).
    Tween& SetEase(Ease e);
    /// Plays `loops` cycles (-1 loops forever and never completes); default 1. A tween looping forever
    /// cannot go into a sequence.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Stops the tween. With `complete` the target jumps to the end values and OnComplete runs now (unless
    /// the target is gone); without it the target stays where it is and nothing is called.
    void Kill(bool complete = false);
    /// True until it completes, is killed, or its target is destroyed.
    bool IsActive() const;
    /// Holds the tween where it is; `Play` resumes it. A tween inside a sequence follows the sequence.
    void Pause();
    void Play();
    /// Active and not paused.
    bool IsPlaying() const;
    /// True once it ran to its end (through the pass or `Kill(true)`).
    bool IsComplete() const { return completed_; }
    /// One cycle's length in seconds, without the delay.
    virtual float Duration() const { return duration_; }
    /// The delay before it starts, in seconds.
    float delay() const { return delay_; }
    /// The object this tween is tied to (null for an untied tween); compare only, never dereference.
    const Object* target() const { return target_; }

protected:
    Tween(const Object* target, float duration);

    /// Reads the start values; runs once, when the delay is over.
    virtual void Begin() {}
    /// Applies eased progress `p` (0..1) of the current cycle to the target.
    virtual void Apply(float p) {}
    /// A sequence stops its children here when it is stopped; other tweens have none.
    virtual void StopChildren() {}

    /// Marks the tween stopped without calling anything and drops its callbacks.
    void Stop();
    bool TargetAlive() const;
    bool started() const { return started_; }
    bool finished() const { return finished_; }

    float duration_ = 0;
    Ease ease_ = Ease::InOutQuad;
    std::function<void()> finishCall_;  // runs just before OnComplete (a delayed call's own call)

private:
    friend class tweens::Sequence;
    friend struct tweens::TweenSystem;

    /// Moves the tween to `elapsed` seconds since it was created (delay included); starts and completes
    /// it on the way.
    // Time inside the tween runs on whole microseconds, as the engine's clocks do, so a 0.3 s tween
    // stepped by three 0.1 s frames ends on the third one instead of a float rounding later.
    void AdvanceTo(std::int64_t elapsedMicros);
    void Complete();
    float EndProgress() const;  // progress the last cycle ends at (0 for an even yoyo)
    virtual std::int64_t CycleMicros() const;
    std::int64_t TotalMicros() const;  // delay + all cycles; kForeverMicros when looping forever

    const Object* target_ = nullptr;
    std::weak_ptr<const Object> token_;
    const GameObject* targetObject_ = nullptr;  // the target or its component's object, for destroy requests
    std::weak_ptr<const Object> objectToken_;   // guards targetObject_
    bool tied_ = false;
    float delay_ = 0;
    std::int64_t elapsed_ = 0;  // microseconds since creation, delay included
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool completed_ = false;
    bool paused_ = false;
    bool nested_ = false;  // driven by a sequence, not by the pass
    std::function<void()> onComplete_;
};

/// Shared handle of a running tween.
using TweenPtr = std::shared_ptr<Tween>;

namespace tweens {

/// A value tween through a getter and setter, tied to `target` (usually `this` of the calling behaviour;
/// null ties it to nothing, so it runs until done even if what the setter touches is gone — avoid).
/// The getter is read once, when the tween starts; the setter gets the eased value every pass.
TweenPtr To(const Object* target, std::function<float()> get, std::function<void(float)> set, float end,
            float duration);
/// Moves the world position of `t` to `worldEnd`; tied to its game object.
TweenPtr Move(Transform& t, Vec3 worldEnd, float duration);
/// Moves the local position of `t` to `localEnd`; tied to its game object.
TweenPtr LocalMove(Transform& t, Vec3 localEnd, float duration);
/// Turns `t` so its forward faces `worldPoint` (seen from where it stands when the tween starts).
TweenPtr LookAt(Transform& t, Vec3 worldPoint, float duration);
/// Turns `t` about world up to a world yaw of `yawDegrees`, the shortest way round; pitch and roll stay.
TweenPtr RotateYaw(Transform& t, float yawDegrees, float duration);
/// Scales `t` (local scale) to `end`.
TweenPtr Scale(Transform& t, Vec3 end, float duration);
/// Scales the x axis of `t` (local scale) to `x`; y and z are left alone.
TweenPtr ScaleX(Transform& t, float x, float duration);
/// Animates the fill amount of `image` to `end` (clamped to 0..1, logged when outside).
TweenPtr Fill(Image& image, float end, float duration);
/// Fades a canvas group's alpha to `end` (clamped to 0..1).
TweenPtr Fade(CanvasGroup& group, float end, float duration);
/// Fades the alpha of an image's colour to `alphaEnd` (clamped to 0..1); rgb stays.
TweenPtr Fade(Image& image, float alphaEnd, float duration);
/// Animates the weight of an animator layer (layer 0 always weighs 1, so tweening it does nothing).
TweenPtr LayerWeight(Animator& animator, int layer, float end, float duration);
/// Calls `call` after `seconds` (scaled unless SetUpdate(true)), in the AfterRoutines stage, unless
/// `target` is destroyed first. Kill(true) calls it at once.
TweenPtr Delay(const Object* target, float seconds, std::function<void()> call);

/// Tweens played one after another (Append) or together (Join) on one timeline, tied to its own target;
/// each child stays tied to its own target too (a destroyed child's target only skips that child).
/// Build it right after NewSequence; once it started, or once it sits inside another sequence, it takes
/// no more tweens. A tween can go into one sequence only, and only before it started running.
class Sequence : public Tween {
public:
    /// Adds `t` after everything added so far.
    Sequence& Append(TweenPtr t);
    /// Adds a pause of `seconds` after everything added so far.
    Sequence& AppendInterval(float seconds);
    /// Adds a call at the current end of the timeline.
    Sequence& AppendCallback(std::function<void()> call);
    /// Starts `t` together with the last appended tween (or callback, or interval).
    Sequence& Join(TweenPtr t);
    /// As the Tween setters, returning the sequence so building can go on in one chain.
    Sequence& OnComplete(std::function<void()> f) {
        Tween::OnComplete(std::move(f));
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetUpdate(bool unscaledTime) {
        Tween::SetUpdate(unscaledTime);
        return *this;
    }
    Sequence& SetEase(Ease e) {
        Tween::SetEase(e);
        return *this;
    }
    /// Length of the timeline as built so far, children's delays and loops included.
    float Duration() const override;
    std::int64_t CycleMicros() const override;

private:
    friend std::shared_ptr<Sequence> NewSequence(const Object* target);
    friend struct TweenSystem;
    explicit Sequence(const Object* target);

    struct Item {
        enum class Kind { Append, Join, Interval, Callback } kind;
        TweenPtr tween;
        float seconds = 0;
        std::function<void()> call;
        mutable std::int64_t start = 0;  // microseconds; laid out when the sequence starts
        bool fired = false;
    };
    bool CanTake(const TweenPtr& t, const char* what) const;
    void Layout() const;
    void Begin() override;
    void Apply(float p) override;
    void StopChildren() override;

    std::vector<Item> items_;
    mutable std::int64_t laidOut_ = 0;  // microseconds
};

/// An empty sequence tied to `target` (null: tied to nothing).
std::shared_ptr<Sequence> NewSequence(const Object* target);
/// Kills (without completing) every tween tied to `target`, inside sequences too.
void KillAll(const Object* target);
/// Number of live top-level tweens, paused ones included (a sequence counts once), in the current
/// engine; 0 without one.
std::size_t ActiveCount();

}  // namespace tweens
}  // namespace platform
