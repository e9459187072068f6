#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace courier {

class BicycleController;

/// The bicycle rig's crash companion as the rider's presentation sees it: whether the rider is thrown off
/// into a ragdoll, and the ragdoll's object. How a crash throws the rider is up to the rig.
class BicycleCrashCompanion : public platform::Behaviour {
public:
    bool isThrownOff = false;
    platform::Ref<platform::GameObject> ragdoll;  // holds the "mixamorig:Hips" object somewhere below

    /// The ragdoll's hips, or null when there is no ragdoll or no such object.
    platform::GameObject* RagdollHips() const;
};

/// The rider's animation: forward speed and air time to the animator, the left foot's pedal and ground
/// blends as the clips change, and the rider's body hidden while the crash companion has thrown the rider
/// off.
class CyclistAnimController : public platform::Behaviour {
public:
    platform::Ref<BicycleController> bicycleController;
    platform::Ref<platform::Animator> anim;
    platform::Ref<BicycleCrashCompanion> crash;
    platform::Ref<platform::GameObject> cyclist;             // the rider's body, hidden while thrown off
    platform::Ref<platform::GameObject> externalCharacter;  // the walking courier beside the bicycle
    // Rig objects carrying the body's constraints (the rider IK moves their targets).
    platform::Ref<platform::GameObject> hipIK, chestIK, headIK, leftFootIK, rightFootIK;
    platform::Ref<platform::TwoBoneIKConstraint> leftFootPedal, leftFootIdle;  // the left foot's two holds
    float blendSeconds = 0.25f;
    bool onBike = true;

    float speed = 0;  // forward speed of the bicycle, signed

    void Start() override;
    void Update() override;

    /// Blends the left foot onto the pedal (1) or off it (0).
    platform::Routine LeftFootIK(float weight);
    /// Blends the left foot onto the ground while standing (1) or off it (0).
    platform::Routine LeftFootIdleIK(float weight);

private:
    platform::Routine Blend(platform::Ref<platform::TwoBoneIKConstraint> constraint, float weight);
    std::string lastClip_;
    bool hiddenByCrash_ = false;
};

}  // namespace courier
