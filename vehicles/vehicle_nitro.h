#pragma once

#include "platform/object.h"
#include "platform/physics.h"

namespace courier {

/// A timed forward push of a vehicle's body: while `ActiveNitro` is set, every physics step pushes the
/// body along its forward axis (unless it is already at `maxVelocity`) until `nitroTime` seconds have
/// been boosted, then the boost ends by itself. Nothing in the game starts one; a scene may.
class VehicleNitro : public platform::Behaviour {
public:
    enum class Mode { Acceleration = 0, Impulse = 1 };

    float value = 10;        // impulse per physics step
    float maxVelocity = 50;  // m/s
    float nitroTime = 2;     // seconds of one boost
    float nitroCount = 0;    // seconds boosted so far
    bool ActiveNitro = false;
    platform::Ref<platform::Rigidbody> m_rigidbody;  // its own body when the scene sets none
    Mode mode = Mode::Acceleration;  // declared for scenes; the push is always an impulse
    int key = 'N';                   // declared for scenes; no key reaches game code
    static inline bool isNitro = false;  // declared for scenes; not read

    /// Does nothing: a boost is started by setting `ActiveNitro`.
    void UseBooster() {}

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace courier
