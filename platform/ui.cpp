/*
 * Gates button presses, keeps slider, stick and drag input in range, swings an object on a sine,
 * and works out where UI elements sit on screen. Input calls check their arguments and store the
 * result; buttons and sliders then run their listeners before returning, so state is written first
 * and a listener can call back in. Drag movement is stamped with the frame that may read it. The
 * swing is driven by a tween whose setter hands progress to ApplyPhase, which builds the pose from
 * a saved rest pose. Screen rectangles are worked out afresh from the parent chain at every query.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace platform {

// ---------------------------------------------------------------- Button

bool Button::IsReachable() const {
    const GameObject* object = gameObject();
    if (!object) return false;
    if (!enabled || !interactable) return false;
    if (!object->activeInHierarchy() || object->destroyRequested()) return false;
    // Every group up the chain counts, not only the nearest one.
    for (const Transform* t = &object->transform(); t; t = t->parent())
        for (const CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>())
            if (!group->interactable || !group->blocksRaycasts) return false;
    return true;
}

bool Button::Press() {
    if (!IsReachable()) return false;
    onPointerDown.Invoke();
    onPointerUp.Invoke();
    if (!IsReachable()) return false;
    onClick.Invoke();
    return true;
}

bool Button::PointerDown() {
    if (!IsReachable()) return false;
    // Set before the listeners run: if one of them hides the object, HoldRelease sees the hold and
    // fires the pointer-up from inside this call.
    held_ = true;
    onPointerDown.Invoke();
    return true;
}

void HoldRelease::OnDisable() {
    // The object may already be inactive here, so the gate would refuse; PointerUp gets through
    // because the hold bypasses it.
    if (auto* button = GetComponent<Button>(); button && button->isHeld()) button->PointerUp();
}

bool Button::PointerUp() {
    if (!held_ && !IsReachable()) return false;
    // Cleared before the listeners run, so one that hides the object does not make HoldRelease
    // send a second pointer-up.
    held_ = false;
    onPointerUp.Invoke();
    return true;
}

// ---------------------------------------------------------------- Slider

bool Slider::Clamp(float& v) const {
    if (std::isnan(v)) {
        Log::Error("Slider::SetValue: NaN on '" + (gameObject() ? name() : std::string("?")) + "'; ignored");
        return false;
    }
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::Clamp(v, lo, hi);
    return true;
}

float Slider::value() const {
    // Only the copy is clamped. With 8 stored and maxValue cut from 10 to 5 this reads 5, and
    // reads 8 again once maxValue is back at 10.
    float v = value_;
    Clamp(v);
    return v;
}

void Slider::SetValue(float v) {
    if (!Clamp(v)) return;
    // The old value is taken as readers see it, through the current range. With 8 stored and a
    // range now 0..5, SetValue(5) stores 5 but fires nothing, since it already read as 5.
    const float old = value();
    value_ = v;
    if (v != old) onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
    if (Clamp(v)) value_ = v;
}

// ---------------------------------------------------------------- Joystick

bool Joystick::Dead() const {
    // Compares squares to avoid a root; the deadZone > 0 test keeps a negative setting from acting
    // as a zone once squared. Input just past the edge is not rescaled, so with a zone of 0.2 the
    // reading jumps from 0 to about 0.2.
    return deadZone > 0 && x_ * x_ + y_ * y_ < deadZone * deadZone;
}
float Joystick::Horizontal() const {
    return Dead() ? 0.0f : x_;
}
float Joystick::Vertical() const {
    return Dead() ? 0.0f : y_;
}
Vec3 Joystick::Direction() const {
    return {Horizontal(), Vertical(), 0.0f};
}

void Joystick::SetInput(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Log::Error("Joystick::SetInput: input is not a finite number; centred");
        x_ = y_ = 0;
        return;
    }
    const float length = std::sqrt(x * x + y * y);
    // Dividing both parts by the length keeps the direction: (3, 4) has length 5 and becomes (0.6,
    // 0.8).
    if (length > 1.0f) {
        x /= length;
        y /= length;
    }
    x_ = x;
    y_ = y;
}

void Joystick::Recenter() {
    x_ = y_ = 0;
}

// ---------------------------------------------------------------- TouchPad

float TouchPad::Axis(float moved) const {
    // moved_ is not cleared after its frame; the stamp alone makes old movement read as 0.
    if (frame_ != engine().frameCount()) return 0.0f;
    return mathf::Clamp(moved * sensitivity, -1.0f, 1.0f);
}
float TouchPad::Horizontal() const {
    return Axis(moved_.x);
}
float TouchPad::Vertical() const {
    return Axis(moved_.y);
}

void TouchPad::BeginDrag(Vec3 point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        Log::Error("TouchPad::BeginDrag: the point is not finite; no drag begins");
        return;
    }
    dragging_ = true;
    // Starting from the new point keeps the jump between two touches out of the movement. moved_
    // is left alone, so what an earlier drag gathered for the coming frame still counts.
    last_ = point;
}

void TouchPad::Drag(Vec3 point) {
    if (!dragging_) return;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        Log::Error("TouchPad::Drag: the point is not finite; ignored");
        return;
    }
    // Frames count up as they begin: what arrives now is read by the next one, summed if it comes in parts.
    const std::int64_t reader = engine().frameCount() + 1;
    // The first report for a new frame drops the old sum. During frame 10, moves of 3 and 4 units
    // both go to frame 11, which reads 7 times the sensitivity.
    if (frame_ != reader) {
        moved_ = {};
        frame_ = reader;
    }
    moved_ += Vec3{point.x - last_.x, point.y - last_.y, 0};
    last_ = point;
}

// ---------------------------------------------------------------- TweenAnimation

void TweenAnimation::ApplyPhase(float phase) {
    phase_ = phase;
    // One full sine per phase 0..1: with amplitude 10, phase 0.25 gives 10, 0.5 gives about 0 and
    // 0.75 gives -10. Each case below applies this to the rest pose, not the current one, so
    // passes do not add up to a drift.
    const float s = amplitude * std::sin(phase * 2.0f * 3.14159265358979f);
    Transform& t = transform();
    switch (motion) {
        case Motion::Rotate:
            t.localRotation = restRotation_ * Quat::AngleAxis(s, axis);
            break;
        case Motion::Scale:
            t.localScale = restScale_ * (1.0f + s);
            break;
        case Motion::Move:
            t.localPosition = restPosition_ + axis.Normalized() * s;
            break;
    }
}

void TweenAnimation::SetDuration(float seconds) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0)) {
        Log::Error("TweenAnimation::SetDuration: a swing must last longer than 0 s; kept at " +
                   std::to_string(duration()) + " s");
        return;
    }
    // A tween already running keeps the length it was made with; the new frequency counts when
    // Play next creates one, as after Restart.
    frequency = 1.0f / seconds;
}

void TweenAnimation::Play() {
    // A paused tween is still active, so it is resumed here instead of a second one being started
    // on the same transform.
    if (tween_ && tween_->IsActive()) {
        tween_->Play();
        return;
    }
    if (!gameObject()) return;
    if (!std::isfinite(frequency) || frequency <= 0) {
        Log::Error("TweenAnimation::Play: frequency " + std::to_string(frequency) + " on '" + name() +
                   "' must be positive; not playing");
        return;
    }
    // Taken once only: a later capture could catch the object in mid-swing and shift the pose it
    // swings about.
    if (!hasRest_) {
        const Transform& t = transform();
        restPosition_ = t.localPosition;
        restRotation_ = t.localRotation;
        restScale_ = t.localScale;
        hasRest_ = true;
    }
    // A new tween (first play, or the old one was killed from outside) carries on from the last phase.
    resumeFrom_ = phase_;
    // Running from 0 to 1 makes the setter's value the fraction of the cycle done. It is added to
    // the fixed resumeFrom_ and wrapped: from 0.75, progress 0.5 gives 1.25, so phase 0.25. Tying
    // the tween to this component keeps the captured pointer from being used after destruction.
    tween_ = tweens::To(
        this, [] { return 0.0f; },
        [this](float p) {
            float phase = resumeFrom_ + p;
            ApplyPhase(phase - std::floor(phase));
        },
        1.0f, 1.0f / frequency);
    // Linear replaces the default InOutQuad, which would bend the sine's timing.
    tween_->SetEase(Ease::Linear).SetLoops(-1).SetUpdate(unscaledTime);
}

void TweenAnimation::Pause() {
    if (tween_) tween_->Pause();
}

void TweenAnimation::Restart() {
    // The tween pass also owns a running tween, so dropping the pointer alone would leave it
    // swinging the object.
    if (tween_) tween_->Kill();
    tween_.reset();
    // Must come before Play, which copies phase_ as the new starting point.
    phase_ = 0;
    // Before the first Play no rest pose is held, and applying one would overwrite the transform
    // with default values.
    if (hasRest_) ApplyPhase(0);
    Play();
}

bool TweenAnimation::isPlaying() const {
    return tween_ && tween_->IsPlaying();
}

namespace {
// Where an anchor sits along each axis of a rectangle: 0 left / bottom, 0.5 centre, 1 right / top.
float AnchorX(Anchor a) {
    switch (a) {
        case Anchor::TopLeft: case Anchor::Left: case Anchor::BottomLeft: return 0;
        case Anchor::Top: case Anchor::Center: case Anchor::Bottom: return 0.5f;
        default: return 1;
    }
}
float AnchorY(Anchor a) {
    switch (a) {
        case Anchor::BottomLeft: case Anchor::Bottom: case Anchor::BottomRight: return 0;
        case Anchor::Left: case Anchor::Center: case Anchor::Right: return 0.5f;
        default: return 1;
    }
}
}  // namespace

Rect PlaceInside(const ScreenRect& placed, const Rect& outer) {
    const float ax = AnchorX(placed.anchor), ay = AnchorY(placed.anchor);
    // The anchor share of the spare room is added to the outer corner, then the offset. A 200 x
    // 100 element at TopRight with offset (-10, -20) in a 1000 x 500 rectangle at the origin lands
    // at (790, 380).
    return {outer.x + ax * (outer.width - placed.width) + placed.x,
            outer.y + ay * (outer.height - placed.height) + placed.y, placed.width, placed.height};
}

Rect ScreenRectOf(const GameObject& object, float screenWidth, float screenHeight) {
    const Transform* parent = object.transform().parent();
    // Recurses up to the root, which starts from the whole screen, then places each level on the
    // way back down.
    Rect outer = parent ? ScreenRectOf(*parent->gameObject(), screenWidth, screenHeight)
                        : Rect{0, 0, screenWidth, screenHeight};
    const ScreenRect* placed = object.GetComponent<ScreenRect>();
    return placed ? PlaceInside(*placed, outer) : outer;
}

}  // namespace platform
