#pragma once

#include <cmath>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"

namespace courier {

/// The scale swing the fuel and stamina bars pulse with: it remembers the scale it found when the pulse
/// began, swings about it, and puts that scale back however the pulse ends (the scene may have sized the
/// pulsing image to anything, not only one).
class MeterPulse {
public:
    void Begin(platform::Transform& t) {
        rest_ = t.localScale;
        active_ = true;
    }
    /// The scale for this frame: rest x (1 + intensity x sin(game time x radiansPerSecond)).
    void Swing(platform::Transform& t, float intensity, float radiansPerSecond) const {
        t.localScale = rest_ * (1 + intensity * std::sin(platform::Time::time() * radiansPerSecond));
    }
    /// Back to the remembered scale, once; nothing when no pulse ran or `t` is gone.
    void End(platform::Transform* t) {
        if (active_ && t) t->localScale = rest_;
        active_ = false;
    }

private:
    bool active_ = false;
    platform::Vec3 rest_ = platform::Vec3::One();
};

}  // namespace courier
