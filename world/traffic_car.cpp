#include "world/traffic_car.h"

#include <algorithm>

#include "platform/engine.h"

namespace courier {

void TrafficCar::Update() {
    const float dt = engine().deltaTime();
    // Without a loop of its own it is moved by something else, which sets its speed.
    if (waypoints.size() < 2 || dt <= 0) return;
    nextWaypoint = std::clamp(nextWaypoint, 0, static_cast<int>(waypoints.size()) - 1);
    platform::Transform& t = transform();
    float left = std::max(0.0f, cruiseSpeed) * dt;
    const platform::Vec3 from = t.position();
    platform::Vec3 at = from;
    // A short hop may pass a point: carry the rest of the step on toward the one after it.
    for (std::size_t guard = 0; left > 0 && guard < waypoints.size(); ++guard) {
        const platform::Vec3 target = waypoints[static_cast<std::size_t>(nextWaypoint)];
        const float gap = platform::Vec3::Distance(at, target);
        if (gap > left) {
            at = platform::Vec3::MoveTowards(at, target, left);
            break;
        }
        at = target;
        left -= gap;
        nextWaypoint = (nextWaypoint + 1) % static_cast<int>(waypoints.size());
    }
    const platform::Vec3 heading = waypoints[static_cast<std::size_t>(nextWaypoint)] - at;
    if (platform::Vec3{heading.x, 0, heading.z}.SqrMagnitude() > 1e-6f) t.LookAt(at + platform::Vec3{heading.x, 0, heading.z});
    t.SetPosition(at);
    currentSpeed_ = platform::Vec3::Distance(from, at) / dt;
}

}  // namespace courier
