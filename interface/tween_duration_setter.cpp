#include "interface/tween_duration_setter.h"

#include <string>

#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace courier {

void DoTweenDurationSetter::SetDurations() {
    const auto animations = gameObject()->GetComponentsInChildren<platform::TweenAnimation>(true);
    const int n = static_cast<int>(animations.size());
    if (n == 0) {
        platform::Log::Warning("DoTweenDurationSetter: no tween animations to set under " + name());
        return;
    }
    // One animation has nothing to spread over: it gets the start length (the step would divide by zero).
    const float step = n > 1 ? (endDuration - startDuration) / static_cast<float>(n - 1) : 0.0f;
    for (int i = 0; i < n; ++i)
        animations[static_cast<size_t>(i)]->SetDuration(startDuration + step * static_cast<float>(i));
    platform::Log::Info(platform::Format("DoTweenDurationSetter: set {0} animations from {1:F2} to {2:F2} s", n,
                                         startDuration, endDuration));
}

}  // namespace courier
