#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/ref.h"
#include "platform/ui.h"

// What a desktop view needs of the UI without drawing it: where every visible element sits on the
// screen, in drawing order, and how a mouse and keys become touches on it. Kept apart from any window
// library, so the touch mapping runs (and is tested) headless.

namespace platform {

/// The UI is laid out on a canvas 1080 units tall and as wide as the window's aspect, so a panel keeps
/// its shape on any window; `scale` is window pixels per canvas unit.
struct Canvas {
    float width = 1920, height = 1080;
    float scale = 1;
    /// A window point (pixels, origin top left, y down) on the canvas (origin bottom left, y up).
    Vec3 FromWindow(float px, float py) const { return {px / scale, height - py / scale, 0}; }
};
Canvas CanvasFor(int windowWidth, int windowHeight);

/// One visible UI element: an active object with a ScreenRect or a text, image, button, joystick or
/// touch pad or slider, and the rectangle it covers.
struct UiElement {
    GameObject* object = nullptr;
    Rect rect;
    /// Product of the CanvasGroup alphas on it and its parents.
    float alpha = 1;
    Text* text = nullptr;    // enabled ones only, likewise below
    Image* image = nullptr;
    Button* button = nullptr;
    Joystick* joystick = nullptr;
    TouchPad* touchpad = nullptr;
    Slider* slider = nullptr;
};

/// The visible UI of `engine`, parents before their children and earlier roots first: the order a
/// screen draws them in, so a later element lies on top. Objects being destroyed are left out.
std::vector<UiElement> CollectUi(Engine& engine, const Canvas& canvas);

/// Turns a mouse and the keyboard into touches. A press on a button holds it (PointerDown) and a release
/// lets go (PointerUp) and, still over the button, completes the tap: the same gate a test's Press takes.
/// A press on a joystick drags its stick until release; one on a touch pad drags the finger over it. The arrow keys and WASD push the visible stick,
/// unless the mouse is dragging one; letting go of every key recentres it, once, so a stick moved by
/// something else (the autoplayer) is not fought.
class PointerInput {
public:
    /// Which way the movement keys push; each is held or not.
    struct Keys {
        bool left = false, right = false, up = false, down = false;
        bool operator==(const Keys&) const = default;
    };

    /// The mouse went down at `point` (canvas units). Returns the button or joystick it reached, if any.
    GameObject* Press(Engine& engine, const Canvas& canvas, Vec3 point);
    /// The mouse moved (held or not) to `point`.
    void Move(const Canvas& canvas, Vec3 point);
    /// The mouse came up at `point`.
    void Release(Engine& engine, const Canvas& canvas, Vec3 point);
    /// The movement keys as they are now.
    void SetKeys(Engine& engine, const Canvas& canvas, Keys keys);

    /// The element under `point` that takes touches there: the topmost enabled button, joystick, touch
    /// pad, or image that can be seen (an image catches the touch for the button it sits in, and otherwise keeps
    /// it from what lies below). Null when the point is on the open scene.
    static GameObject* TouchTarget(Engine& engine, const Canvas& canvas, Vec3 point);

private:
    void Drag(Vec3 point);

    Ref<Button> held_;
    Ref<Joystick> dragged_;
    Ref<TouchPad> pad_;
    Rect dragRect_;
    Keys keys_;
    Ref<Joystick> keyStick_;
};

}  // namespace platform
