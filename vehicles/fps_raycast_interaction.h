#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ref.h"

namespace platform {
class Camera;  // platform/render.h
}  // namespace platform

namespace courier {

/// The first-person look-and-touch probe: it holds the main camera and a buffer for the hits of a ray
/// of `rayDistance` on `hitLayers`. Its frame step casts nothing, so it has none; a scene may carry it.
class FPSRaycastInteraction : public platform::Behaviour {
public:
    int maxHits = 5;
    float rayDistance = 5;
    /// Layers the probe may hit; scene data.
    int hitLayers = 0;

    /// Takes the main camera and makes room for `maxHits` hits (none for a count below 0, logged).
    void Awake() override;

    platform::Camera* camera() const { return camera_.get(); }
    const std::vector<platform::RaycastHit>& hits() const { return hits_; }

private:
    platform::Ref<platform::Camera> camera_;
    std::vector<platform::RaycastHit> hits_;
};

}  // namespace courier
