#pragma once

#include "platform/object.h"

namespace platform {
class Rigidbody;
class AudioSource;
class Collider;
}  // namespace platform

namespace courier {

class MobilePhonePickUp;

enum class PlayerBikeStatus { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };
enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };

/// Whether a player rides this vehicle: the motorbike's and the car's controllers take input only while
/// it reads `Player`.
class CurrentVehicleStatus : public platform::Behaviour {
public:
    VehicleStatus vehicleStatus = VehicleStatus::Player;
};

/// The anchors and parts of a mountable vehicle, on its root.
class BikeComponents : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> getOutPos;  // not used
    platform::Ref<platform::AudioSource> StartVehicleSound;
    platform::Ref<platform::GameObject> ArrowData;  // the first-run arrow pointing at the vehicle
    platform::Ref<platform::Rigidbody> rb;           // taken when it starts
    platform::Ref<platform::GameObject> handleTrigger;       // left trigger, also the left dismount pose
    platform::Ref<platform::GameObject> handleTriggerRight;  // right trigger and dismount pose
    platform::Ref<platform::GameObject> sitPoint;
    platform::Ref<platform::GameObject> driver;  // the rider model, shown while seated
    bool driving = true;                         // false once a rider mounted; not read otherwise
    platform::Ref<MobilePhonePickUp> _mobilePhonePickUp;
    float waitTime = 0;  // not used

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Plays the engine-start sound when effects are at full volume.
    void PlayStartVehicleSound();
    /// Parks the vehicle.
    void ActiveRigidBody();
};

/// A side of a vehicle the player walks up to: names the rider's mount animation.
class BikeEnterance : public platform::Behaviour {
public:
    bool leftSide = false;
    bool rightSide = false;

    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;
};

}  // namespace courier
