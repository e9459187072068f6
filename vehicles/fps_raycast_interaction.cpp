/*
 * Sizes the hit buffer once, on waking, so a later change of maxHits does not resize it.
 */
#include "vehicles/fps_raycast_interaction.h"

#include <string>

#include "platform/log.h"
#include "platform/render.h"

namespace courier {

void FPSRaycastInteraction::Awake() {
    camera_ = platform::Camera::main();
    if (maxHits < 0) {
        platform::Log::Error("FPSRaycastInteraction on '" + name() + "': maxHits " + std::to_string(maxHits) +
                             " is below 0; the hit buffer is empty");
        hits_.clear();
        return;
    }
    // Reached only with maxHits at 0 or more; cast to size_t, a negative count would become huge.
    hits_.assign(static_cast<std::size_t>(maxHits), platform::RaycastHit{});
}

}  // namespace courier
