#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace courier {

/// A vehicle of the city's traffic: it drives round its loop of points at its cruising speed, turning to
/// face the next one, and tells its riders how fast it goes. With fewer than two points it does not move
/// itself, and its speed is what was last set.
class TrafficCar : public platform::Behaviour {
public:
    std::vector<platform::Vec3> waypoints;  // world points, driven in order and round again
    float cruiseSpeed = 6;                  // metres per second
    int nextWaypoint = 0;

    /// Metres per second over the last frame.
    float currentSpeed() const { return currentSpeed_; }
    /// Sets the speed its riders read, for a vehicle moved by something else.
    void SetCurrentSpeed(float speed) { currentSpeed_ = speed; }

    void Update() override;

private:
    float currentSpeed_ = 0;
};

}  // namespace courier
