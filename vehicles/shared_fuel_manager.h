#pragma once

#include "platform/event.h"
#include "platform/object.h"

namespace courier {

/// The one fuel tank every fuelled vehicle draws from. The vehicle work completes it (consumers,
/// draws, low and empty events, saving under "SharedFuel_").
class SharedFuelManager : public platform::Behaviour {
public:
    static inline platform::Ref<SharedFuelManager> Instance;

    float maxFuel = 500.0f;
    float currentFuel = 500.0f;
    bool infiniteFuel = false;
    /// (current, max) after a change.
    platform::Event<float, float> OnFuelChanged;

    void Awake() override;

    /// Adds up to capacity and returns the amount added; zero or less adds nothing and returns 0.
    float AddFuel(float amount);
};

}  // namespace courier
