#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace courier {

/// What both road lines share: the road path from a point to a target over the navigation mesh's
/// "Road" area, densified and lifted just above the road, drawn on a line shape.
class RoadLine : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Target;  // where the line leads
    platform::Ref<platform::Shape> line;         // the drawn line (its points and visibility)
    /// A child kept at the object's origin; not used for the path.
    platform::Ref<platform::GameObject> agent;
    int RoadArea = 0;  // mask of the "Road" area
    std::vector<platform::Vec3> aa;  // the last drawn points
    int totalPositions = 0;
    float waitTime = 0.5f;
    float counter = 0.0f;
    float lineYOffset = 0.15f;
    float movementThreshold = 0.1f;
    platform::Vec3 lastAgentPos;
    int smoothSegments = 10;
    /// Within this distance of the target (and not elevated) the line is not rebuilt.
    float maxDistance = 100.0f;
    float elevationThreshold = 2.0f;
    /// Radius within which an end of the line is snapped to the road; and within which a point's height
    /// is taken from the road.
    static constexpr float kEndSnap = 100.0f;
    static constexpr float kLiftSnap = 5.0f;

    void Start() override;
    bool IsPlayerOnElevatedRoad(platform::Vec3 p) const { return p.y > elevationThreshold; }
    /// Rebuilds the points from the object's position to the target's.
    void Rebuild();

protected:
    /// The proximity distance for position `p`: none above the elevation threshold.
    float ProximityAt(platform::Vec3 p) const { return IsPlayerOnElevatedRoad(p) ? 0.0f : maxDistance; }
    void ShowLine(bool on);
    void KeepAgentAtOrigin();

private:
    platform::Vec3 NearestRoadPoint(platform::Vec3 x) const;
    platform::Vec3 Lift(platform::Vec3 x) const;
    void Draw(const std::vector<platform::Vec3>& points);
};

/// The route line from the vehicle to the current target while the player rides with an order under
/// way; on foot it gives way to the on-foot line. Near the target (within `maxDistance`, not elevated)
/// it is hidden, and shows again once the target is farther.
class DrawMapPath : public RoadLine {
public:
    static inline platform::Ref<DrawMapPath> _instance;
    platform::Ref<platform::GameObject> _playerLine;  // the on-foot line

    void Awake() override;
    void Update() override;
    /// Target := the player's current vehicle, then the minimap route's destination := Target.
    void ResetTarget();

private:
    bool nearTarget_ = false;
};

/// The twin with the same path and none of the riding or order gating; inside the proximity distance it
/// switches its line off, and nothing here switches it on again.
class DrawMapPathWithArrows : public RoadLine {
public:
    static inline platform::Ref<DrawMapPathWithArrows> _instance;
    void Awake() override;
    void Update() override;
    void ResetTarget() {}
};

}  // namespace courier
