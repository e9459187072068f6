#pragma once

#include <string_view>

namespace platform {

/// The engine's named input axes ("Horizontal", "Vertical"), as a keyboard or pad would feed them, each in
/// -1..1. A view (or a test) sets them before a frame; game code reads them. Part of the current engine,
/// so two engines never share them. An axis never set reads as 0.
struct Input {
    /// The axis' current value, unsmoothed.
    static float GetAxisRaw(std::string_view name);
    /// Sets an axis, clamped to -1..1; NaN is refused with a logged error and the axis reads 0.
    static void SetAxisRaw(std::string_view name, float value);
};

}  // namespace platform
