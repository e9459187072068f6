#pragma once

#include "platform/object.h"
#include "platform/tween.h"

namespace platform {
class Animator;  // platform/animator.h
}

namespace courier {

/// The rider's left hand and gaze on the animator of its object: while active it copies the hand goal
/// and, with a positive look weight, the look-at point into the animator's IK data every frame, after the
/// tweens that blend the weights (LateUpdate is this engine's IK pass).
class LeftHandIK : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> ikTarget;    // left-hand goal
    platform::Ref<platform::GameObject> lookTarget;  // look-at point
    float handWeight = 1.0f;
    float handRotationWeight = 1.0f;
    float lookWeight = 0.0f;  // the look-at applies only while above 0
    float bodyWeight = 0.3f;
    float headWeight = 0.7f;
    bool IkActive = true;
    platform::Ref<platform::Animator> animator;  // the animator on this object, found when it starts

    void Start() override;
    void LateUpdate() override;

    /// IK on; both hand weights blend to 1 over 0.5 s.
    void EnableIK();
    /// IK off; the hand and look weights drop to 0 at once.
    void DisableIK();
    void SetIKTarget(platform::GameObject* target) { ikTarget = target; }
    void SetLookTarget(platform::GameObject* target) { lookTarget = target; }
    /// Each clamps to 0..1.
    void SetHandWeight(float weight);
    void SetHandRotationWeight(float weight);
    void SetLookWeight(float weight);

private:
    void KillBlends();
    platform::TweenPtr handBlend_, rotationBlend_, lookBlend_;
};

/// Pins the car driver's hands and feet to the car's grips and pedals in the animator's IK data.
class IkScriptCar : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> animator;  // this object's animator when not set
    bool IkActive = true;
    platform::Ref<platform::GameObject> leftHand, rightHand, leftFoot, rightFoot;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace courier
