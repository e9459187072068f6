#pragma once

#include "platform/event.h"
#include "platform/object.h"
#include "vehicles/capped_meter.h"

namespace courier {

/// The one fuel tank every fuelled vehicle draws from. The vehicle work completes it (consumers,
/// draws, low and empty events, saving under "SharedFuel_").
class SharedFuelManager : public platform::Behaviour {
public:
    static inline platform::Ref<SharedFuelManager> Instance;

    CappedMeter tank{500.0f};
    float& maxFuel = tank.max;
    float& currentFuel = tank.current;
    bool& infiniteFuel = tank.infinite;
    /// (current, max) after a change.
    platform::Event<float, float>& OnFuelChanged = tank.changed;

    void Awake() override;

    /// Adds up to capacity and returns the amount added; zero or less adds nothing and returns 0.
    float AddFuel(float amount) { return tank.Add(amount); }
};

}  // namespace courier
