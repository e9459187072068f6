/*
 * Lays out the active UI on a canvas and turns mouse and key input into calls on buttons,
 * joysticks and touch pads. CollectUi walks the object tree into a flat list in drawing order, and
 * TouchTarget searches that list from the back to find what a point hits. Press remembers the
 * control it reached, Move feeds a stick or pad, and Release ends the gesture and may fire a
 * click. SetKeys drives a stick from the keyboard and gives way while the mouse drags one.
 */
#include "platform/pointer_input.h"

#include <algorithm>
#include <cmath>

namespace platform {

Canvas CanvasFor(int windowWidth, int windowHeight) {
    Canvas canvas;
    if (windowWidth <= 0 || windowHeight <= 0) return canvas;  // a minimised window keeps the reference
    // Height alone fixes the scale: a 1080 by 2160 window gives scale 2 and a canvas 540 wide and
    // 1080 tall.
    canvas.scale = static_cast<float>(windowHeight) / canvas.height;
    canvas.width = static_cast<float>(windowWidth) / canvas.scale;
    return canvas;
}

namespace {

template <class T>
T* Enabled(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->enabled ? c : nullptr;
}

// Depth-first walk that adds a parent before its children. An inactive or dying object cuts off
// its whole subtree. `outer` and `alpha` are passed by value, so one branch cannot affect its
// siblings.
void Collect(GameObject& object, Rect outer, float alpha, std::vector<UiElement>& out) {
    if (!object.activeInHierarchy() || object.destroyRequested()) return;
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) alpha *= group->alpha;
    const ScreenRect* placed = object.GetComponent<ScreenRect>();
    // An object without a ScreenRect hands its parent's rectangle on to its children.
    const Rect rect = placed ? PlaceInside(*placed, outer) : outer;
    UiElement element;
    element.object = &object;
    element.rect = rect;
    element.alpha = alpha;
    element.text = Enabled<Text>(object);
    element.image = Enabled<Image>(object);
    element.button = Enabled<Button>(object);
    element.joystick = object.GetComponent<Joystick>();
    element.touchpad = object.GetComponent<TouchPad>();
    element.slider = object.GetComponent<Slider>();
    if (placed || element.text || element.image || element.button || element.joystick || element.touchpad ||
        element.slider)
        out.push_back(element);
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i)->gameObject(), rect, alpha, out);
}

bool Contains(const Rect& r, Vec3 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The stick's input for a finger at `point` on a stick drawn in `rect`: the rectangle's centre is rest,
// its inscribed circle's rim full deflection.
void PushStick(Joystick& stick, const Rect& rect, Vec3 point) {
    // A 200 by 100 rectangle gives radius 50, so a finger 25 units right of centre sends x = 0.5.
    // The floor of 1 prevents division by zero; a finger beyond the rim sends values above 1.
    const float radius = std::max(1.0f, 0.5f * std::min(rect.width, rect.height));
    stick.SetInput((point.x - (rect.x + 0.5f * rect.width)) / radius,
                   (point.y - (rect.y + 0.5f * rect.height)) / radius);
}

}  // namespace

std::vector<UiElement> CollectUi(Engine& engine, const Canvas& canvas) {
    std::vector<GameObject*> roots;
    engine.ForEachObject([&](GameObject& object) {
        // Only parentless objects start a walk, since Collect reaches the rest; starting from
        // children too would list them twice.
        if (!object.transform().parent()) roots.push_back(&object);
    });
    std::vector<UiElement> out;
    for (GameObject* root : roots) Collect(*root, Rect{0, 0, canvas.width, canvas.height}, 1.0f, out);
    return out;
}

GameObject* PointerInput::TouchTarget(Engine& engine, const Canvas& canvas, Vec3 point) {
    const std::vector<UiElement> ui = CollectUi(engine, canvas);
    for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
        if (!Contains(it->rect, point)) continue;
        if (it->button || it->joystick || it->touchpad) return it->object;
        // An image nobody can see does not eat the touch meant for what is drawn below it.
        if (!it->image || it->image->color.a * it->alpha <= 0.01f) continue;
        // A visible image passes the touch to its nearest ancestor with an enabled button, so an
        // icon or label background still presses the button around it.
        for (Transform* t = it->object->transform().parent(); t; t = t->parent()) {
            GameObject* up = t->gameObject();
            if (Enabled<Button>(*up)) return up;
        }
        return it->object;
    }
    return nullptr;
}

GameObject* PointerInput::Press(Engine& engine, const Canvas& canvas, Vec3 point) {
    GameObject* target = TouchTarget(engine, canvas, point);
    if (!target) return nullptr;
    if (auto* stick = target->GetComponent<Joystick>()) {
        const std::vector<UiElement> ui = CollectUi(engine, canvas);
        // The search always finds the target, because TouchTarget chose it from the same tree and
        // canvas.
        auto it = std::find_if(ui.begin(), ui.end(), [&](const UiElement& e) { return e.object == target; });
        dragged_ = stick;
        // The rectangle is kept from the press, so the whole drag is measured against the same
        // centre.
        dragRect_ = it->rect;
        PushStick(*stick, dragRect_, point);
        return target;
    }
    if (auto* pad = target->GetComponent<TouchPad>()) {
        pad->BeginDrag(point);
        pad_ = pad;
        return target;
    }
    if (auto* button = Enabled<Button>(*target)) {
        // A button that declines PointerDown is still returned as the target but is not held, so
        // its release does nothing.
        if (button->PointerDown()) held_ = button;
        return target;
    }
    return nullptr;  // a panel took the touch
}

void PointerInput::Move(const Canvas&, Vec3 point) {
    Drag(point);
}

void PointerInput::Drag(Vec3 point) {
    if (Joystick* stick = dragged_.get()) PushStick(*stick, dragRect_, point);
    if (TouchPad* pad = pad_.get()) pad->Drag(point);
}

void PointerInput::Release(Engine& engine, const Canvas& canvas, Vec3 point) {
    if (Joystick* stick = dragged_.get()) stick->Recenter();
    dragged_ = nullptr;
    if (TouchPad* pad = pad_.get()) {
        // The pad gets the final position before the drag ends, so movement since the last Move is
        // not lost.
        pad->Drag(point);
        pad->EndDrag();
    }
    pad_ = nullptr;
    Button* button = held_.get();
    // Cleared before onClick runs, so a handler that calls back in finds no button held.
    held_ = nullptr;
    if (!button) return;
    button->PointerUp();
    // The tap completes where it began, and only through the gate a tap takes.
    if (TouchTarget(engine, canvas, point) == button->gameObject() && button->IsReachable())
        button->onClick.Invoke();
}

void PointerInput::SetKeys(Engine& engine, const Canvas& canvas, Keys keys) {
    const bool wasPushing = keys_.left || keys_.right || keys_.up || keys_.down;
    const bool pushing = keys.left || keys.right || keys.up || keys.down;
    // Stored even while the mouse has the stick, so the next call compares against the true key
    // state.
    keys_ = keys;
    if (dragged_) return;  // the mouse has the stick
    if (!pushing) {
        if (wasPushing)
            if (Joystick* stick = keyStick_.get()) stick->Recenter();
        keyStick_ = nullptr;
        return;
    }
    // The chosen stick is kept while it lives and stays active; otherwise the first one in drawing
    // order takes over.
    Joystick* stick = keyStick_.get();
    if (!stick || !stick->gameObject()->activeInHierarchy()) {
        stick = nullptr;
        for (const UiElement& e : CollectUi(engine, canvas))
            if (e.joystick) {
                stick = e.joystick;
                break;
            }
        keyStick_ = stick;
    }
    if (!stick) return;
    // Opposite keys cancel to 0, while right and up together send (1, 1).
    stick->SetInput(static_cast<float>(keys.right) - static_cast<float>(keys.left),
                    static_cast<float>(keys.up) - static_cast<float>(keys.down));
}

}  // namespace platform
