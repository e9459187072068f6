#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace courier {

/// A trail of where a vehicle went, snapped to the navigation mesh and drawn as a line: a point every
/// `checkInterval` seconds once the vehicle is more than `minDistance` from the last one. Only the newest
/// `maxPoints` are kept, so a long drive does not grow it without end.
class VehiclePathLine : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> vehicle;
    float checkInterval = 0.1f;
    float sampleRadius = 2;
    float minDistance = 0.5f;
    int maxPoints = 500;
    platform::Ref<platform::Shape> lineRenderer;
    std::vector<platform::Vec3> pathPoints;
    float timer = 0;

    void Start() override;
    void Update() override;

private:
    platform::Vec3 Snapped() const;
    void Append(platform::Vec3 point);
};

}  // namespace courier
