/*
 * Turns a frame's time, distance and speed into fuel: an idle part for any positive dt, plus a
 * movement part weighed by the efficiency curve.
 */
#include "vehicles/fuel_burn.h"

#include <cmath>

namespace courier {

// Keys must be in ascending order of speed. With the default pair, 50 m/s gives 1 - 0.5 * 50 / 100
// = 0.75.
float SpeedCurve::Evaluate(float speed) const {
    if (keys.empty()) return 1.0f;
    if (speed <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const auto& [x0, y0] = keys[i - 1];
        const auto& [x1, y1] = keys[i];
        if (speed <= x1) return x1 > x0 ? y0 + (y1 - y0) * (speed - x0) / (x1 - x0) : y1;
    }
    return keys.back().second;
}

float FuelBurned(const FuelBurnTuning& tuning, const SpeedCurve& curve, float scale, float dt, float distance,
                 float speed, float lastSpeed) {
    if (!(dt > 0.0f)) return 0.0f;
    float amount = dt * tuning.idleConsumption;
    if (distance > 0.001f) {
        // With the default tuning, 0.2 m at 10 m/s gives 0.4; at 40 m/s the power factor is 8,
        // giving 3.2.
        float move = distance * tuning.baseMovementConsumption * std::pow(speed / 10.0f, tuning.speedMultiplier);
        const float acceleration = std::fabs(speed - lastSpeed) / dt;
        if (acceleration > 1.0f) move += dt * acceleration * tuning.accelerationPenalty;
        amount += move * curve.Evaluate(speed) * scale;
    }
    return amount;
}

}  // namespace courier
