#pragma once

#include <deque>
#include <string>

#include "platform/animator.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace courier {

class BicycleController;

class CyclistAnimController;

/// On the bicycle: a hard crash while the bicycle is ridden throws the rider off (the rider's body hides,
/// the ragdoll's hips take the camera when there is a ragdoll); after a while the bicycle is stood up
/// where it lies and the rider is back on it.
class BicycleCrashCompanion : public platform::Behaviour {
public:
    bool isThrownOff = false;
    platform::Ref<platform::GameObject> ragdoll;  // holds the "mixamorig:Hips" object somewhere below
    platform::Ref<CyclistAnimController> rider;    // the rider on this bicycle; a crash throws only while shown
    /// Change of the frame's velocity across the ground (metres per second) within a tenth of a second
    /// that throws the rider: a blow, not braking or a landing. 0 or less: no crash throws the rider.
    float thrownOffSpeedLoss = 0;
    float standUpSeconds = 2;  // game time the bicycle lies before it is stood up

    /// The ragdoll's hips, or null when there is no ragdoll or no such object.
    platform::GameObject* RagdollHips() const;

    void FixedUpdate() override;
    /// Upright where it lies, heading kept, at rest; clears the thrown-off flag and puts the rider back on
    /// when the bicycle is still the one being ridden.
    void StandUp();

private:
    bool Ridden() const;
    platform::Routine LieThenStandUp();
    std::deque<platform::Vec3> recent_;  // the frame's velocity across the ground, the last tenth of a second
    platform::Coroutine standUp_;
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
    /// The crash is over: the body hidden by it shows again when `showRider`, else it is left to the mount,
    /// which shows it on the next ride. Called by the crash companion, since a rider whose own object is the
    /// hidden body has no frame update of its own to notice.
    void EndCrash(bool showRider);

private:
    platform::Routine Blend(platform::Ref<platform::TwoBoneIKConstraint> constraint, float weight);
    std::string lastClip_;
    bool hiddenByCrash_ = false;
};

}  // namespace courier
