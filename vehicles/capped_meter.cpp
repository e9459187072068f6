#include "vehicles/capped_meter.h"

#include <algorithm>

namespace courier {

float CappedMeter::Add(float amount) {
    if (!(amount > 0.0f)) return 0.0f;  // also refuses NaN
    const float old = current;
    current = std::min(max, current + amount);
    const float added = current - old;
    if (added > 0.0f) changed.Invoke(current, max);
    return added;
}

}  // namespace courier
