#pragma once

#include "platform/object.h"
#include "vehicles/bike_components.h"

namespace platform {
class Collider;
class Rigidbody;
class MotorcycleController;
}  // namespace platform

namespace courier {

/// The walker's mount machine: standing in a vehicle's handle trigger with the get-in request set, the
/// walker is hidden, seated on the vehicle and hands control to it; with the get-out request set and the
/// vehicle nearly at rest it is set down again at the side it mounted from.
class DriveVehicle : public platform::Behaviour {
public:
    struct CharacterComponents {
        platform::Ref<platform::Rigidbody> myRigidbody;
        platform::Ref<platform::Collider> myCollider;
        platform::Ref<platform::Behaviour> myNavMeshObstacle;        // not used
        platform::Ref<platform::Behaviour> myThirdPersonCharacter;   // not used
        platform::Ref<platform::Behaviour> myThirdPersonUserControl; // the walker's own input
        platform::Ref<platform::GameObject> PlayerBody;
    };

    enum class PlayerCarStatus { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };

    static constexpr float INTERACTION_COOLDOWN = 1.0f;
    static constexpr float MIN_ANIMATION_TIME = 0.5f;  // not used
    /// Forward speed (m/s) at or below which the rider may get off. Backwards counts the same way.
    static constexpr float kSlowEnough = 0.1f;

    CharacterComponents characterComponents;
    PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;  // not used
    bool gettingOnBike = false;
    bool isLeftSide = false;
    bool isTutorialChanged = false;
    float lastInteractionTime = -1000.0f;
    float animationStartTime = 0;
    platform::Ref<BikeComponents> bikeComponents;
    platform::Ref<CurrentVehicleStatus> currentVehicle;
    platform::Ref<platform::MotorcycleController> bikeControl;  // not read
    platform::Ref<platform::GameObject> handleTrigger;
    platform::Ref<platform::GameObject> sitPoint;
    bool isTut = false;
    bool activeVehicleControls = false;
    bool isSit = false;  // not used

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerStay(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

    /// The seated step; also run once by the forced dismount.
    void HandleBikeSitting();
    /// Shows or hides the current vehicle's outlines.
    void OutlineStatus(bool status);
    /// True while the walker is on `vehicle` (mounting, seated or getting off).
    bool Rides(const platform::GameObject* vehicle) const;
    /// Gets off now, whatever the vehicle's speed and the cooldown: the vehicle is about to be switched
    /// off under the rider (a store trial's end, a new vehicle chosen while seated), and a walker left on
    /// its seat would be switched off with it.
    void LeaveVehicleNow();

private:
    /// True when the request matches `wanted`, the control mode is touch and the cooldown has passed;
    /// accepting stores the time.
    bool AcceptRequest(bool wanted);
    void StartMount(BikeComponents& parts, bool left);
    void CompleteEntry();
    void StartExit();
    void CompleteExit();
    void SetWalkerPhysics(bool on);
    void SetCameras(bool riding);
};

}  // namespace courier
