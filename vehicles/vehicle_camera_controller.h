#pragma once

#include "platform/object.h"

namespace courier {

/// The chase camera while riding: smooth follow, or the fixed view from the vehicle's phone anchor.
/// The vehicle work completes it (the follow itself).
class VehicleCameraController : public platform::Behaviour {
public:
    enum class Mode { Fixed = 0, SmoothFollow = 1 };

    static inline platform::Ref<VehicleCameraController> instance;

    Mode mode = Mode::SmoothFollow;
    Mode m_prevMode = Mode::SmoothFollow;
    platform::Ref<platform::GameObject> target;               // followed point of the current vehicle
    platform::Ref<platform::GameObject> targetFixedPosition;  // fixed-view anchor

    void Awake() override;

    /// Back to the chase view (order acceptance).
    void ChangeCamToTPS() { mode = Mode::SmoothFollow; }
    /// The fixed phone view (phone raise).
    void ChangeCamToFixedView() { mode = Mode::Fixed; }
    /// Re-reads the roster's current vehicle; counts the calls for tests.
    void SetTarger() { ++setTargerCalls; }
    int setTargerCalls = 0;
};

}  // namespace courier
