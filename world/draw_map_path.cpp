/*
 * Draws the road route from this object to Target. Both Update methods run on a timer and call
 * Rebuild, which snaps the two ends to the road, asks the navigation mesh for the corners, fills
 * in points between them and passes the result to Draw. Draw also keeps a copy in aa for the case
 * where a later search finds nothing. DrawMapPath additionally decides from riding, order and
 * distance whether its line is visible.
 */
#include "world/draw_map_path.h"

#include <algorithm>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "platform/engine.h"
#include "platform/minimap.h"
#include "platform/navigation.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Vec3;

void RoadLine::Start() {
    RoadArea = platform::Navigation::mesh().AreaMask("Road");
    lastAgentPos = transform().position();
}

void RoadLine::ShowLine(bool on) {
    if (line) line->enabled = on;
}

void RoadLine::KeepAgentAtOrigin() {
    if (agent) agent->transform().localPosition = {};
}

// With no road in reach the point itself is used, so the path search still gets an end.
Vec3 RoadLine::NearestRoadPoint(Vec3 x) const {
    Vec3 hit;
    return platform::Navigation::mesh().SamplePosition(x, kEndSnap, RoadArea, &hit) ? hit : x;
}

// Takes the height of a road within kLiftSnap, otherwise keeps its own, then adds the offset: a
// road at 2.0 gives 2.15 by default.
Vec3 RoadLine::Lift(Vec3 x) const {
    Vec3 hit;
    if (platform::Navigation::mesh().SamplePosition(x, kLiftSnap, RoadArea, &hit)) x.y = hit.y;
    x.y += lineYOffset;
    return x;
}

void RoadLine::Draw(const std::vector<Vec3>& points) {
    if (line) line->points = points;
    aa = points;
    totalPositions = static_cast<int>(points.size());
}

void RoadLine::Rebuild() {
    if (!Target) return;
    const Vec3 p = transform().position();
    const Vec3 t = Target->transform().position();
    const Vec3 s = NearestRoadPoint(p);
    const Vec3 e = NearestRoadPoint(t);
    std::vector<Vec3> corners;
    platform::Navigation::mesh().CalculatePath(s, e, RoadArea, &corners);
    // No path found: the last good line is put back rather than leaving the player with none.
    if (corners.empty()) {
        if (totalPositions > 0 && line) line->points = aa;
        return;
    }
    const int segments = std::max(0, smoothSegments);
    auto between = [&](std::vector<Vec3>& out, Vec3 a, Vec3 b) {
        for (int i = 1; i <= segments; ++i) {
            // Dividing by segments + 1 leaves out both ends, which the caller adds itself: 10
            // segments give 1/11 to 10/11. Zero segments add nothing.
            float k = static_cast<float>(i) / static_cast<float>(segments + 1);
            k = std::clamp(k, 0.0f, 1.0f);
            out.push_back(Lift(a + (b - a) * k));
        }
    };
    std::vector<Vec3> points;
    points.push_back(Lift(p));
    // Leads from the object to the road, and is left out when the object already stands within 0.1
    // of it.
    if (Vec3::Distance(p, s) >= 0.1f) {
        between(points, Lift(p), Lift(s));
        points.push_back(Lift(s));
    }
    for (std::size_t j = 0; j < corners.size(); ++j) {
        points.push_back(Lift(corners[j]));
        if (j + 1 < corners.size()) between(points, Lift(corners[j]), Lift(corners[j + 1]));
    }
    Draw(points);
}

void DrawMapPath::Awake() {
    _instance = this;
}

void DrawMapPath::Update() {
    KeepAgentAtOrigin();
    counter += platform::Time::deltaTime();
    if (!Target) return;
    // Checked every frame, ahead of the timer, so the lines swap as soon as the player gets on or
    // off.
    if (!GlobalConstant::isPlayerOnVehicle) {
        ShowLine(false);
        platform::SetActive(_playerLine, true);
        return;
    }
    const bool orderActive = GameHub::instance && GameHub::instance->OrderActive();
    // Near the target the line stays hidden between checks: shown every frame but the check's, it
    // would blink every half second.
    if (orderActive && !nearTarget_) ShowLine(true);
    platform::SetActive(_playerLine, false);
    // The counter also runs on foot, so after more than waitTime there the first riding frame
    // checks at once.
    if (counter <= waitTime) return;
    counter = 0.0f;
    RoadArea = platform::Navigation::mesh().AreaMask("Road");
    const Vec3 p = transform().position();
    const Vec3 t = Target->transform().position();
    // At height 3, above the default threshold of 2, the proximity is 0 and no distance is below
    // it, so the line stays. At height 1 it hides within 100.
    nearTarget_ = Vec3::Distance(p, t) < ProximityAt(p);
    if (nearTarget_) {
        ShowLine(false);
        return;
    }
    if (orderActive) ShowLine(true);
    // lastAgentPos moves only with a rebuild, so small steps add up until they reach the
    // threshold.
    if (Vec3::Distance(p, lastAgentPos) < movementThreshold) return;
    lastAgentPos = p;
    Rebuild();
}

void DrawMapPath::ResetTarget() {
    Target = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    if (GameHub::instance && GameHub::instance->routes) {
        platform::GameObject* target = Target.get();
        GameHub::instance->routes->SetDestination(target ? &target->transform() : nullptr);
    }
}

void DrawMapPathWithArrows::Awake() {
    _instance = this;
}

void DrawMapPathWithArrows::Update() {
    KeepAgentAtOrigin();
    counter += platform::Time::deltaTime();
    if (!Target || counter <= waitTime) return;
    counter = 0.0f;
    RoadArea = platform::Navigation::mesh().AreaMask("Road");
    const Vec3 p = transform().position();
    if (Vec3::Distance(p, Target->transform().position()) < ProximityAt(p)) {
        ShowLine(false);
        return;
    }
    if (Vec3::Distance(p, lastAgentPos) < movementThreshold) return;
    lastAgentPos = p;
    Rebuild();
}

}  // namespace courier
