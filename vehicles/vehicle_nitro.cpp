#include "vehicles/vehicle_nitro.h"

#include "platform/engine.h"

namespace courier {

void VehicleNitro::Awake() {
    // Without a body a boost would run its time and push nothing.
    if (!m_rigidbody) m_rigidbody = GetComponentInParent<platform::Rigidbody>();
}

void VehicleNitro::FixedUpdate() {
    if (!ActiveNitro) return;
    if (nitroCount < nitroTime) {
        nitroCount += engine().deltaTime();
        if (platform::Rigidbody* body = m_rigidbody.get(); body && body->velocity.Magnitude() < maxVelocity)
            body->AddForce(body->transform().forward() * value, platform::Rigidbody::ForceMode::Impulse);
    }
    if (nitroCount >= nitroTime) {
        nitroCount = 0;
        ActiveNitro = false;
    }
}

}  // namespace courier
