#pragma once

#include <utility>
#include <vector>

namespace courier {

/// Efficiency by speed: straight lines between keys (speed in m/s, factor), holding the end values
/// outside them.
struct SpeedCurve {
    std::vector<std::pair<float, float>> keys{{0.0f, 1.0f}, {100.0f, 0.5f}};
    float Evaluate(float speed) const;
};

/// The tuning both fuel consumers burn by.
struct FuelBurnTuning {
    float idleConsumption = 0.1f;          // per second of game time, always
    float baseMovementConsumption = 2.0f;  // per metre at the reference speed of 10 m/s
    float speedMultiplier = 1.5f;          // exponent on speed / 10 m/s
    float accelerationPenalty = 0.5f;      // per m/s of a speed change faster than 1 m/s per second
};

/// Fuel burned in one frame of `dt` seconds that moved `distance` metres at `speed` (m/s) after a frame
/// at `lastSpeed`; the movement part is weighed by the curve at `speed` and by `scale` (the vehicle's
/// multipliers). A frame of no time burns nothing: its acceleration would be a division by zero.
float FuelBurned(const FuelBurnTuning& tuning, const SpeedCurve& curve, float scale, float dt, float distance,
                 float speed, float lastSpeed);

}  // namespace courier
