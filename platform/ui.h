#pragma once

#include <cstdint>
#include <string>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace platform {

/// A picture by asset name; an empty name is "no sprite".
struct Sprite {
    std::string name;
    bool valid() const { return !name.empty(); }
    explicit operator bool() const { return valid(); }
    bool operator==(const Sprite&) const = default;
};

/// The point of a rectangle a UI element hangs from.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// A rectangle on the screen in pixels: origin at the bottom left, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

/// Where a UI element sits: the `anchor` point of its own rectangle is put on the same point of its
/// parent's rectangle, then moved by (x, y) pixels (x right, y up). An element without one covers its
/// parent's rectangle (the screen, at the top).
class ScreenRect : public Component {
public:
    Anchor anchor = Anchor::Center;
    float x = 0, y = 0;
    float width = 0, height = 0;
};

/// The rectangle `object` covers on a screen of `screenWidth` x `screenHeight` pixels, from the
/// ScreenRects of it and its parents.
Rect ScreenRectOf(const GameObject& object, float screenWidth, float screenHeight);
/// Where `placed` puts an element inside its parent's rectangle `outer`.
Rect PlaceInside(const ScreenRect& placed, const Rect& outer);

/// A UI text label: what it shows and in which colour. The desktop window draws it; tests read it.
class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    bool enabled = true;
    /// A read-out that changes nearly every frame (a level, a speed): a view that logs text changes
    /// leaves it out, and what owns it reports it in steps.
    bool liveReadout = false;
};

/// A UI image: sprite, tint, and how much of it shows.
class Image : public Component {
public:
    /// Simple: the whole picture. Filled: only `fillAmount` of it, cut along `fillMethod`.
    enum class Type { Simple, Filled };
    /// Which way a filled image grows: left to right, bottom to top, or clockwise round its centre.
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    Sprite sprite;
    Color color = Color::White();
    bool enabled = true;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Share shown of a filled image, 0..1 (views clamp it).
    float fillAmount = 1.0f;
    /// Makes this a filled image that grows along `method`; the amount stays.
    void SetFilled(FillMethod method) {
        type = Type::Filled;
        fillMethod = method;
    }
};

/// Alpha and input switch for a whole UI subtree: a group with `interactable` or `blocksRaycasts` false
/// on an object or any of its parents keeps touches away from every button below it.
class CanvasGroup : public Component {
public:
    /// Opacity of the subtree, 0..1; a faded-out group still takes touches unless switched off below.
    float alpha = 1;
    /// false: no button below takes touches.
    bool interactable = true;
    /// false: touches pass through the subtree, so no button below takes them either.
    bool blocksRaycasts = true;
};

/// A tappable UI button. Game code and tests tap it through Press (or PointerDown / PointerUp for held
/// buttons), which take the same gate a touch does: the object is active in the hierarchy and not being
/// destroyed, the button is enabled and interactable, and no CanvasGroup on it or a parent has
/// `interactable` or `blocksRaycasts` false. Listeners run at once, inside the call.
class Button : public Component {
public:
    /// false: the button is shown but locked (greyed out); touches do nothing.
    bool interactable = true;
    /// false: the button component is switched off; touches do nothing.
    bool enabled = true;
    /// A completed tap.
    Event<> onClick;
    /// A finger went down on the button (held controls such as pedals listen here).
    Event<> onPointerDown;
    /// The finger lifted.
    Event<> onPointerUp;

    /// A whole tap: onPointerDown, onPointerUp, then onClick, when the gate is open. The gate is asked again
    /// before onClick, so a pointer-down listener that hides or locks the button stops the click (the
    /// pointer-up still fires). Returns whether onClick fired; false (and nothing fired) when gated.
    bool Press();
    /// A finger goes down on the button: fires onPointerDown when the gate is open and remembers the hold.
    /// Returns whether it fired.
    bool PointerDown();
    /// The finger lifts: fires onPointerUp. A held button always gets it, even if it was hidden, disabled
    /// or locked while held, so held controls never stick; without a hold it takes the gate. No click.
    bool PointerUp();
    /// True between a PointerDown that fired and the next PointerUp.
    bool isHeld() const { return held_; }
    /// Whether a touch would reach this button now (the gate above).
    bool IsReachable() const;

private:
    bool held_ = false;
};

/// Makes the button on its object a press-and-hold control that never sticks: when the object is hidden
/// (itself or a parent deactivated) or this is switched off while a finger holds the button, the finger
/// counts as lifted, so onPointerUp fires and the held state clears. Pedals and drive buttons carry it.
class HoldRelease : public Behaviour {
public:
    void OnDisable() override;
};

/// A value slider between minValue and maxValue.
class Slider : public Component {
public:
    /// The range; given the wrong way round it is read as (max, min).
    float minValue = 0, maxValue = 1;
    /// Only touches are gated by it; SetValue works regardless.
    bool interactable = true;
    /// Fired with the new value whenever SetValue changes it.
    Event<float> onValueChanged;

    /// The value, kept inside the current range (a range changed later clamps it on read).
    float value() const;
    /// Sets the value clamped to the range and fires onValueChanged when it changed; NaN is logged and
    /// ignored. Works whatever `interactable` says (that only gates touches).
    void SetValue(float v);
    /// As SetValue without firing onValueChanged.
    void SetValueWithoutNotify(float v);

private:
    bool Clamp(float& v) const;
    float value_ = 0;
};

/// An on-screen thumb stick. Input is a point in the unit circle: x right, y up.
class Joystick : public Component {
public:
    /// Input whose length is below this reads as centred (0 = none).
    float deadZone = 0;

    /// Input along x (right positive), -1..1; 0 inside the dead zone.
    float Horizontal() const;
    /// Input along y (up positive), -1..1; 0 inside the dead zone.
    float Vertical() const;
    /// (Horizontal, Vertical, 0), as the stick's 2D direction widened to a vector.
    Vec3 Direction() const;
    /// A finger on the stick at (x, y); points outside the unit circle are pulled onto it, NaN is logged
    /// and reads as centred.
    void SetInput(float x, float y);
    /// The finger lifts: input back to 0.
    void Recenter();

private:
    bool Dead() const;
    float x_ = 0, y_ = 0;
};

/// A touch field that reads a finger's drag as two axes, as an orbit camera turns by them: each axis is
/// how far the finger moved over the last frame, in canvas units times `sensitivity`, cut to -1..1. A
/// view hands it the finger between frames (BeginDrag, Drag, EndDrag); the movement gathered before a
/// frame is read all through that frame and only in it, so a finger held still reads 0.
class TouchPad : public Component {
public:
    /// Axis value per canvas unit moved in one frame: at 0.05 a finger that moves 20 units reads as full.
    float sensitivity = 0.05f;

    /// Right positive, -1..1; 0 in a frame the finger did not move.
    float Horizontal() const;
    /// Up positive, -1..1; 0 in a frame the finger did not move.
    float Vertical() const;
    /// A finger touched down at `point` (canvas units). A non-finite point is logged and ignored.
    void BeginDrag(Vec3 point);
    /// The finger is now at `point`; ignored unless a drag is on. A non-finite point is logged and ignored.
    void Drag(Vec3 point);
    /// The finger lifted; what it moved before still reads in the coming frame.
    void EndDrag() { dragging_ = false; }
    bool dragging() const { return dragging_; }

private:
    float Axis(float moved) const;
    bool dragging_ = false;
    Vec3 last_;                 // where the finger was at its last report
    Vec3 moved_;                // its movement gathered for frame `frame_`
    std::int64_t frame_ = -1;  // the frame that reads `moved_`
};

/// An authored looping tween on its own object, e.g. the phone button's wobble: a sine of `amplitude`
/// at `frequency` Hz, as a rotation about local `axis` (degrees), a scale pulse (fraction of the rest
/// scale) or a local move along `axis` (metres). Driven by the tween pass on scaled time unless
/// `unscaledTime`; it does nothing until Play. The rest pose is taken at the first Play.
class TweenAnimation : public Component {
public:
    /// What the sine drives.
    enum class Motion { Rotate, Scale, Move };
    Motion motion = Motion::Rotate;
    /// Local axis of the rotation or move (default z, the screen's normal for UI).
    Vec3 axis = Vec3::Forward();
    /// Peak of the swing: degrees, fraction of the scale or metres, by motion.
    float amplitude = 10.0f;
    /// Full swings per second.
    float frequency = 2.0f;
    /// true: keeps swinging while the game is paused (time scale 0). Read at Play.
    bool unscaledTime = false;

    /// Length of one full swing, seconds (1 / frequency); retiming sets the frequency from it. A length
    /// that is not positive is logged and ignored.
    float duration() const { return frequency > 0 ? 1.0f / frequency : 0.0f; }
    void SetDuration(float seconds);

    /// Starts, or resumes from where Pause left it. A frequency that is not positive is logged and refused.
    void Play();
    /// Stops where it is; the object keeps its current pose.
    void Pause();
    /// Back to the rest pose and playing from the start of the cycle.
    void Restart();
    bool isPlaying() const;

private:
    void ApplyPhase(float phase);

    TweenPtr tween_;
    float phase_ = 0;       // 0..1 through the cycle, where the last pass left it
    float resumeFrom_ = 0;  // phase the running tween started at
    bool hasRest_ = false;
    Vec3 restPosition_, restScale_;
    Quat restRotation_;
};

}  // namespace platform
