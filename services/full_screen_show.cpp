/*
 * Tracks a single show by format and start time, and ends it once, through Close or TakeOverdue,
 * whichever comes first.
 */
#include "services/full_screen_show.h"

#include "platform/engine.h"

namespace courier {

void FullScreenShow::Open(platform::sdk::AdFormat format) {
    // A new show replaces one still open and restarts the limit.
    open_ = true;
    format_ = format;
    since_ = platform::Time::realtimeSinceStartup();
}

bool FullScreenShow::Close(platform::sdk::AdFormat format) {
    if (!open_ || format_ != format) return false;
    open_ = false;
    return true;
}

std::optional<platform::sdk::AdFormat> FullScreenShow::TakeOverdue() {
    if (!open_ || platform::Time::realtimeSinceStartup() - since_ < kLimitSeconds) return std::nullopt;
    open_ = false;
    return format_;
}

}  // namespace courier
