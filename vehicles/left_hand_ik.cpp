/*
 * Feeds goal positions, rotations and weights into an animator's IK data late in the frame, for a
 * rider's left hand and gaze and for a driver's hands and feet. LeftHandIK keeps its weights in
 * plain fields that the tweens and setters write and LateUpdate reads, so a running blend shows
 * without further calls. IkScriptCar does no blending and sends full weights.
 */
#include "vehicles/left_hand_ik.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/math.h"

namespace courier {

using platform::AvatarIKGoal;

namespace {

// NaN becomes 0 here, so the setters cannot store one; 1.4 is held to 1 and -0.2 to 0.
float Clamped(float w) {
    return std::isnan(w) ? 0.0f : platform::mathf::Clamp01(w);
}

// The tween reads and writes through the raw pointer at its steps, so the weight must live as long
// as the blend does.
platform::TweenPtr Blend(LeftHandIK* owner, float* weight, float end, float seconds) {
    return platform::tweens::To(
        owner, [weight] { return *weight; }, [weight](float v) { *weight = v; }, end, seconds);
}

void Pin(platform::Animator& animator, AvatarIKGoal goal, const platform::Ref<platform::GameObject>& to) {
    // A missing goal leaves that limb's IK data as it was.
    if (!to) return;
    animator.SetIKPositionWeight(goal, 1.0f);
    animator.SetIKRotationWeight(goal, 1.0f);
    animator.SetIKPosition(goal, to->transform().position());
    animator.SetIKRotation(goal, to->transform().rotation());
}

}  // namespace

void LeftHandIK::Start() {
    if (!animator) animator = gameObject()->GetComponent<platform::Animator>();
}

void LeftHandIK::KillBlends() {
    for (auto* blend : {&handBlend_, &rotationBlend_, &lookBlend_})
        if (*blend) (*blend)->Kill();
}

void LeftHandIK::EnableIK() {
    IkActive = true;
    // A raise right after a lower takes over from wherever the weights are now.
    KillBlends();
    handBlend_ = Blend(this, &handWeight, 1.0f, 0.5f);
    rotationBlend_ = Blend(this, &handRotationWeight, 1.0f, 0.5f);
}

void LeftHandIK::DisableIK() {
    IkActive = false;
    // The blends go first, since one still running would lift the weights from 0 again. The next
    // EnableIK then starts from 0.
    KillBlends();
    handWeight = handRotationWeight = lookWeight = 0.0f;
}

void LeftHandIK::SetHandWeight(float weight) {
    handWeight = Clamped(weight);
}
void LeftHandIK::SetHandRotationWeight(float weight) {
    handRotationWeight = Clamped(weight);
}
void LeftHandIK::SetLookWeight(float weight) {
    lookWeight = Clamped(weight);
}

void LeftHandIK::LateUpdate() {
    platform::Animator* anim = animator.get();
    if (!IkActive || !anim) return;
    if (ikTarget) {
        anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, handWeight);
        anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, handRotationWeight);
        anim->SetIKPosition(AvatarIKGoal::LeftHand, ikTarget->transform().position());
        anim->SetIKRotation(AvatarIKGoal::LeftHand, ikTarget->transform().rotation());
    }
    if (lookTarget && lookWeight > 0.0f) {
        anim->SetLookAtWeight(lookWeight, bodyWeight, headWeight);
        anim->SetLookAtPosition(lookTarget->transform().position());
    }
}

void IkScriptCar::Start() {
    if (!animator) animator = gameObject()->GetComponent<platform::Animator>();
}

void IkScriptCar::LateUpdate() {
    platform::Animator* anim = animator.get();
    if (!anim || !anim->enabled || !IkActive) return;
    Pin(*anim, AvatarIKGoal::RightHand, rightHand);
    Pin(*anim, AvatarIKGoal::LeftHand, leftHand);
    Pin(*anim, AvatarIKGoal::RightFoot, rightFoot);
    Pin(*anim, AvatarIKGoal::LeftFoot, leftFoot);
}

}  // namespace courier
