#pragma once

#include "platform/object.h"

namespace courier {

/// Spreads the lengths of the authored tween animations under its object evenly from `startDuration`
/// (the first, in hierarchy order) to `endDuration` (the last).
class DoTweenDurationSetter : public platform::Behaviour {
public:
    float startDuration = 0.1f;
    float endDuration = 0.2f;

    /// Inactive animations are set too. With none a warning is logged; a single one gets `startDuration`.
    void SetDurations();
};

}  // namespace courier
