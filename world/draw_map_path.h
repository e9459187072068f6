#pragma once

#include "platform/object.h"

namespace courier {

/// The route line from the vehicle to the current target. The world work completes it (road path,
/// smoothing, the line renderer, the on-foot line).
class DrawMapPath : public platform::Behaviour {
public:
    static inline platform::Ref<DrawMapPath> _instance;

    platform::Ref<platform::GameObject> Target;  // where the line leads
    platform::Ref<platform::GameObject> _playerLine;
    float waitTime = 0.5f;
    float lineYOffset = 0.15f;

    void Awake() override;

    /// Target := the player's current vehicle, then the minimap route's destination := Target.
    void ResetTarget();
};

}  // namespace courier
