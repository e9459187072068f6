#pragma once

#include "platform/event.h"

namespace courier {

/// A level that refills up to a cap and reports every change: the shared fuel tank and the bicycle
/// stamina each hold one.
struct CappedMeter {
    float max;
    float current;
    bool infinite = false;
    /// (current, max) after a change.
    platform::Event<float, float> changed;

    explicit CappedMeter(float full) : max(full), current(full) {}
    // Its holders name its fields by reference; a copy would leave them reading the original.
    CappedMeter(const CappedMeter&) = delete;
    CappedMeter& operator=(const CappedMeter&) = delete;

    /// Adds up to the cap and returns the amount added; zero, less or NaN adds nothing and returns 0.
    float Add(float amount);
};

}  // namespace courier
