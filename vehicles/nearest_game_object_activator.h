#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

/// The nearest-object rule, for scene bindings.
struct GameObjectUtils {
    /// Shows the existing object of `objects` nearest to `referencePosition` (the earlier one on a tie),
    /// hides the other existing ones, and returns it; none (and nothing changed) when no object exists.
    static platform::GameObject* ActivateNearest(const std::vector<platform::Ref<platform::GameObject>>& objects,
                                                 platform::Vec3 referencePosition);
};

/// While the shared tank holds less than 30 fuel, shows only the one of its targets (fuel stations, say)
/// nearest to a reference point, searching again every `updateInterval` when `updateContinuously` is on;
/// when the fuel climbs back to 30 it hides them all once.
class NearestGameObjectActivator : public platform::Behaviour {
public:
    static constexpr float kLowFuel = 30;  // units of fuel, not a fraction
    std::vector<platform::Ref<platform::GameObject>> targetObjects;
    /// Distances are measured from here; unset at start: this object.
    platform::Ref<platform::GameObject> referencePoint;
    bool updateContinuously = false;
    float updateInterval = 0.1f;  // seconds of game time between searches
    float lastUpdateTime = 0;
    platform::Ref<platform::GameObject> currentActiveObject;
    bool wasLowFuel = false;

    void Start() override;
    void Update() override;

    void ActivateNearestObject();
    void ManualActivateNearest() { ActivateNearestObject(); }
    void DeactivateAllObjects();
    platform::GameObject* GetCurrentActiveObject() const { return currentActiveObject.get(); }

private:
    bool noTargetsLogged_ = false;
};

}  // namespace courier
