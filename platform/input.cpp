/*
 * Keeps axis values, the latest pointer press and the cursor flag in one InputAxes fetched through
 * the current engine. Setters check and clamp before storing; a press is matched to its frame by
 * number, so nothing has to clear it afterwards.
 */
#include "platform/input.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"
#include "platform/math.h"

namespace platform {
namespace {

struct InputAxes {
    // The transparent comparator lets GetAxisRaw search by string_view without building a string.
    std::map<std::string, float, std::less<>> axes;
    std::int64_t pointerFrame = -1;  // the frame that sees the last press
    Vec3 pointerViewport;
    float pointerAspect = 1;
    bool cursorVisible = true;
};

InputAxes& Axes() {
    return EngineInternals::Part<InputAxes>(Engine::current());
}

}  // namespace

float Input::GetAxisRaw(std::string_view name) {
    const InputAxes& a = Axes();
    auto it = a.axes.find(name);
    return it == a.axes.end() ? 0.0f : it->second;
}

void Input::SetAxisRaw(std::string_view name, float value) {
    // Clamp would let NaN through, since both its comparisons are false for NaN.
    if (std::isnan(value)) {
        Log::Error("Input: axis '" + std::string(name) + "' set to NaN; it reads 0");
        value = 0;
    }
    Axes().axes.insert_or_assign(std::string(name), mathf::Clamp(value, -1.0f, 1.0f));
}

void Input::PressPointer(Vec3 viewport, float aspect) {
    // Returning before any write leaves an earlier pending press intact.
    if (!std::isfinite(viewport.x) || !std::isfinite(viewport.y) || !(aspect > 0) || !std::isfinite(aspect)) {
        Log::Error("Input: a pointer press with a non-finite point or an aspect not above 0 is ignored");
        return;
    }
    // One slot: a second press before the next frame replaces the first.
    InputAxes& a = Axes();
    // Frames count up as they begin, so the frame after the current count is the one that sees it.
    a.pointerFrame = Engine::current().frameCount() + 1;
    a.pointerViewport = {mathf::Clamp(viewport.x, 0.0f, 1.0f), mathf::Clamp(viewport.y, 0.0f, 1.0f), 0};
    a.pointerAspect = aspect;
}

bool Input::GetPointerDown(Vec3& viewport, float& aspect) {
    const InputAxes& a = Axes();
    // Reading does not consume the press, so repeated calls in that frame all succeed; on false
    // the outputs stay untouched.
    if (a.pointerFrame != Engine::current().frameCount()) return false;
    viewport = a.pointerViewport;
    aspect = a.pointerAspect;
    return true;
}

bool Cursor::visible() {
    return Axes().cursorVisible;
}

void Cursor::SetVisible(bool visible) {
    Axes().cursorVisible = visible;
}

}  // namespace platform
