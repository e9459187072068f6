#pragma once

#include "platform/object.h"
#include "platform/routine.h"

namespace platform {
class Collider;
}

namespace courier {

/// A refuel station: a trigger zone that opens the refuel dialog when a fuelled vehicle drives in and
/// closes it when the vehicle leaves. It adds no fuel and takes no money itself; the dialog's buttons do.
class FuelStation : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

private:
    static bool IsFuelledVehicle(const platform::Collider* other);
};

/// A pick-up along the road: touched by the player or the player's vehicle it gives the bicycle 10
/// stamina (`isEnergy`) or the shared tank 10 fuel (`isFuel`), plays the HUD's energy effect and is used
/// up for the rest of the scene (its collider off, its first two children hidden).
class IncreaseEnergy : public platform::Behaviour {
public:
    static constexpr float kAmount = 10;
    bool isEnergy = false;
    bool isFuel = false;
    /// The wait of the re-show routine, seconds of game time. The routine is kept for scene bindings;
    /// nothing starts it, so a pick-up does not come back within its scene.
    float wt = 5;

    void OnTriggerEnter(platform::Collider* other) override;
    platform::Routine ActiveAgain();

    /// Whether it was touched and used up.
    bool used() const { return used_; }
    /// What its touch added to the stamina or the tank (0 when full, missing, or neither flag).
    float amountAdded() const { return added_; }

private:
    void SetAvailable(bool available);
    bool used_ = false;
    float added_ = 0;
};

/// Sits in the scene beside the stations and pick-ups; it has no behaviour of its own.
class EnergyAndFuelManager : public platform::Behaviour {
public:
    void Start() override {}
};

}  // namespace courier
