#include "platform/time_source.h"

#include <chrono>

namespace platform {

// The only place in the project that reads the machine's clocks.
std::int64_t SteadyTimeSource::NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t SteadyTimeSource::UtcMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
