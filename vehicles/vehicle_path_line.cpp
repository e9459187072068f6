/*
 * Records where a vehicle has been and shows it as a line. Update samples on a timer, Snapped
 * turns the vehicle's position into a path point, and Append stores it, trims the list and
 * redraws. pathPoints holds world positions, and the drawn points are rebuilt from it each time.
 */
#include "vehicles/vehicle_path_line.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/navigation.h"

namespace courier {

using platform::Vec3;

void VehiclePathLine::Start() {
    lineRenderer = GetComponent<platform::Shape>();
    if (vehicle) Append(Snapped());
}

void VehiclePathLine::Update() {
    timer += engine().deltaTime();
    if (timer < checkInterval) return;
    timer = 0;
    if (!vehicle) return;
    const Vec3 point = Snapped();
    // Measured from the last kept point, so slow driving adds up: at 0.2 m per check, the third
    // check (0.6 m) passes the default 0.5.
    if (pathPoints.empty() || Vec3::Distance(point, pathPoints.back()) > minDistance) Append(point);
}

Vec3 VehiclePathLine::Snapped() const {
    const Vec3 at = vehicle->transform().position();
    Vec3 hit;
    if (platform::Navigation::mesh().SamplePosition(at, sampleRadius, platform::NavMesh::kAllAreas, &hit)) return hit;
    return at;
}

void VehiclePathLine::Append(Vec3 point) {
    pathPoints.push_back(point);
    // A line needs two points, so a smaller maxPoints still keeps two.
    const auto keep = static_cast<std::size_t>(std::max(2, maxPoints));
    if (pathPoints.size() > keep) pathPoints.erase(pathPoints.begin(), pathPoints.end() - static_cast<std::ptrdiff_t>(keep));
    if (platform::Shape* line = lineRenderer.get()) {
        line->kind = platform::Shape::Kind::Line;
        // The line is drawn in its own object's space.
        line->points.clear();
        for (const Vec3& p : pathPoints) line->points.push_back(line->transform().InverseTransformPoint(p));
    }
}

}  // namespace courier
