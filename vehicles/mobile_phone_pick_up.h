#pragma once

#include "platform/object.h"
#include "platform/tween.h"

namespace platform {
class Animator;             // platform/animator.h
class TwoBoneIKConstraint;  // platform/animator.h
}  // namespace platform

namespace courier {

class LeftHandIK;
struct OrderData;

/// The rider's phone on one vehicle. The scene has one phone model; the vehicle that becomes active moves
/// it onto its own handlebar mount 1 s later. Toggling raises the phone into the rider's left hand (hand
/// IK on, the phone-holding animator layer in, on the bicycle the left hand's grip released) or lowers it
/// back, and turns the vehicle camera to its fixed phone view. On the first run the first raise brings
/// the first offer.
class MobilePhonePickUp : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> MobilePhoneModel;  // taken from the game hub when placed
    platform::Ref<platform::GameObject> _phoneInitPosition;  // resting pose on the mount
    platform::Ref<platform::GameObject> _phoneHandPosition;  // pose in the hand
    platform::Ref<platform::GameObject> _steer;              // the handlebar the resting phone sits on
    platform::Ref<platform::Animator> _anim;                 // the rider's animator; layer 1 holds the phone
    platform::Ref<LeftHandIK> _leftHandIK;
    platform::Ref<platform::TwoBoneIKConstraint> _leftHandIk;  // the left hand's grip on the handlebar
    float phoneSpeed = 0.5f;
    bool isCycle = true;
    bool isPickUpPhone = false;  // the phone is raised
    bool isTut = false;          // this phone has already started the first-run offers

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    /// Raise or lower the phone. On foot only the "sit on the vehicle first" toast shows.
    void TogglePhone();
    /// Lowers the phone and clears the raised state (getting off).
    void DropOffPhoneOnVehicleExit();
    /// Places the scene's phone model on this vehicle's mount.
    void ActiveMobile();
    void PickUpPhone();
    void DropOffPhone();
    /// A failed order leaves the phone where it is but shows its empty screen again.
    void OnOrderFailed(OrderData* order);
    void AssignUIReference() {}

    int toggleCount = 0;  // accepted toggles, for tests

private:
    void ListenForFailedOrders();
    /// Moves the model to `pose`'s local pose under its current parent over `phoneSpeed`.
    void MoveModelTo(const platform::GameObject& pose);
    void KillMotion();
    /// The raise (hand IK in, grip released, phone layer in, phone to the hand pose) or its reverse.
    void MovePhone(bool raise);
    platform::TweenPtr gripBlend_, layerBlend_, moveTween_, turnTween_;
};

}  // namespace courier
