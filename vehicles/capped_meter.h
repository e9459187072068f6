#pragma once

#include <string>
#include <string_view>

#include "platform/event.h"

namespace courier {

/// A level that refills up to a cap and reports every change: the shared fuel tank and the bicycle
/// stamina each hold one. It also keeps the dirty flag their periodic saves look at.
struct CappedMeter {
    float max;
    float current;
    bool infinite = false;
    /// Set by every change of the level or of the infinite switch; a save clears it.
    bool dataChanged = false;
    /// (current, max) after a change.
    platform::Event<float, float> changed;

    explicit CappedMeter(float full) : max(full), current(full) {}
    // Its holders name its fields by reference; a copy would leave them reading the original.
    CappedMeter(const CappedMeter&) = delete;
    CappedMeter& operator=(const CappedMeter&) = delete;

    /// Adds up to the cap and returns the amount added; zero, less or NaN adds nothing and returns 0.
    float Add(float amount);
    /// Takes `amount` off, never below 0; true when the level moved.
    bool Drain(float amount);
    /// Sets the level, clamped to 0..max; reports only a real change.
    void Set(float amount);
    /// Switching on fills the meter and reports it; the switch itself marks unsaved data.
    void SetInfinite(bool on);
    /// The start: the level into 0..max and announced, without marking anything unsaved.
    void ClampAndAnnounce();
    /// current / max; 0 for a meter without capacity, so a bar never reads NaN.
    float Fraction() const;

    /// Reads a saved capacity and level under `maxKey` and `currentKey` (each keeps its value in memory
    /// when absent). A capacity that is not a positive finite number, or a level that is not finite, is
    /// refused with a logged error naming the key and leaves the value in memory: a zero capacity would
    /// divide every fraction by zero and a NaN would stick in the bar. The saved keys are left as they
    /// are, and only overwritten by the next real change's save.
    void Load(std::string_view currentKey, std::string_view maxKey, std::string_view what);
};

/// Whether a periodic save is due: autosave on, something unsaved and `interval` seconds of game time
/// passed since the last save.
bool PeriodicSaveDue(bool enabled, bool dataChanged, float now, float lastSaveTime, float interval);

}  // namespace courier
