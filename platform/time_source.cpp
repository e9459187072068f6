#include "platform/time_source.h"

#include <chrono>

namespace platform {

// The only place in the project that reads the machine's clock.
std::int64_t SteadyTimeSource::NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
