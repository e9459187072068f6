#pragma once

#include "platform/event.h"
#include "platform/object.h"

namespace courier {

/// Behind the HUD's get-in and get-out buttons: sets the mount request `driving`. The vehicle work
/// completes it (refusals, fades, hints, forced dismount).
class GameControl : public platform::Behaviour {
public:
    static inline platform::Ref<GameControl> manager;
    static inline bool driving = false;          // the mount request: true rides, false walks
    static inline bool slowDownVehicle = false;  // the ridden vehicle still moves forward
    static inline platform::Event<> checkPointEvent;

    bool isTut = false;  // the first get-out of the first run has happened

    void Awake() override;
    void Start() override { driving = false; }

    /// The store's forced dismount before it switches the player to another vehicle: asks to walk. The
    /// vehicle work completes it (camera, seat, controls); the dismount itself finishes on a later frame.
    void GetOutVehicleForcefully() { driving = false; }
};

}  // namespace courier
