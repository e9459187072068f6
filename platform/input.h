#pragma once

#include <string_view>

#include "platform/math.h"

namespace platform {

/// The engine's named input axes ("Horizontal", "Vertical"), as a keyboard or pad would feed them, each in
/// -1..1. A view (or a test) sets them before a frame; game code reads them. Part of the current engine,
/// so two engines never share them. An axis never set reads as 0.
struct Input {
    /// The axis' current value, unsmoothed.
    static float GetAxisRaw(std::string_view name);
    /// Sets an axis, clamped to -1..1; NaN is refused with a logged error and the axis reads 0.
    static void SetAxisRaw(std::string_view name, float value);

    /// The primary pointer went down on the open scene (not on the UI) at `viewport`: x and y in 0..1 from
    /// the bottom-left corner of a screen `aspect` times as wide as it is tall. A view calls it between
    /// frames as the press arrives; the frame that follows sees it, and only that frame.
    static void PressPointer(Vec3 viewport, float aspect);
    /// True in the frame after a PressPointer, with its point and the screen's aspect.
    static bool GetPointerDown(Vec3& viewport, float& aspect);
};

/// Whether the pointer's cursor is shown over the scene; shown until something hides it. Part of the
/// current engine, like the axes: the game sets it, a view with a cursor may honour it.
struct Cursor {
    static bool visible();
    static void SetVisible(bool visible);
};

}  // namespace platform
