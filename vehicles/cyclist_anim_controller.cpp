/*
 * Feeds the bicycle's motion to the rider's animator and blends the left foot's constraints when
 * the clip changes. Each Update passes on speed and air time first, then deals with a crash, and
 * only then compares the clip with lastClip_, so a thrown-off rider starts no foot blends. The
 * blends run as routines over the following frames.
 */
#include "vehicles/cyclist_anim_controller.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "vehicles/bicycle_controller.h"

namespace courier {

namespace {

// Depth first: a child is checked before its own descendants, and the first match wins. The
// starting transform itself is not checked, which is why RagdollHips tests the ragdoll's own name
// beforehand.
platform::GameObject* FindBelow(platform::Transform& t, std::string_view name) {
    for (int i = 0; i < t.childCount(); ++i) {
        platform::Transform* child = t.GetChild(i);
        if (child->gameObject()->name == name) return child->gameObject();
        if (platform::GameObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

platform::GameObject* BicycleCrashCompanion::RagdollHips() const {
    if (!ragdoll) return nullptr;
    if (ragdoll->name == "mixamorig:Hips") return ragdoll.get();
    return FindBelow(ragdoll->transform(), "mixamorig:Hips");
}

void CyclistAnimController::Start() {
    if (!anim) anim = GetComponent<platform::Animator>();
}

void CyclistAnimController::Update() {
    BicycleController* bike = bicycleController.get();
    if (!bike || !bike->rb) return;
    // Only the part along the bicycle's nose counts: velocity (3, 0, 4) with forward (0, 0, 1)
    // gives 4, and rolling backwards gives a negative speed.
    speed = platform::Vec3::Dot(bike->rb->velocity, bike->transform().forward());
    if (anim) {
        anim->SetFloat("Speed", speed);
        anim->SetBool("isAirborne", bike->isAirborne);
    }
    if (crash && crash->isThrownOff) {
        if (cyclist) cyclist->SetActive(false);
        // Remembers that the crash hid the body, so it is shown again once afterwards rather than
        // switched on every frame.
        hiddenByCrash_ = true;
        return;
    }
    // Back on the bicycle once the companion stands it up again. A touch screen has no key to bring the
    // rider back by hand, so waiting for one would leave the bicycle riderless for good.
    if (hiddenByCrash_) {
        if (cyclist) cyclist->SetActive(true);
        hiddenByCrash_ = false;
    }
    // Returning here leaves lastClip_ untouched, so the first check after landing compares against
    // the clip from before the jump.
    if (!onBike || bike->isAirborne || !anim) return;
    const std::string clip = anim->CurrentState(0);
    // Acting only on a change starts a blend once per transition, not again on every frame the
    // clip plays.
    if (clip != lastClip_) {
        if (clip == "IdleToStart" && lastClip_ == "Idle") StartCoroutine(LeftFootIK(0));
        if (clip == "Idle" && lastClip_ == "IdleToStart") StartCoroutine(LeftFootIK(1));
        if (clip == "Idle" && lastClip_ == "Reverse") StartCoroutine(LeftFootIdleIK(0));
        if (clip == "Reverse" && lastClip_ == "Idle") StartCoroutine(LeftFootIdleIK(1));
    }
    lastClip_ = clip;
}

platform::Routine CyclistAnimController::LeftFootIK(float weight) {
    return Blend(leftFootPedal, weight);
}

platform::Routine CyclistAnimController::LeftFootIdleIK(float weight) {
    return Blend(leftFootIdle, weight);
}

platform::Routine CyclistAnimController::Blend(platform::Ref<platform::TwoBoneIKConstraint> constraint, float weight) {
    // Avoids dividing by zero; a blend time of zero or less finishes practically at once.
    const float seconds = blendSeconds > 0 ? blendSeconds : 0.0001f;
    // The exact comparison can end the loop because MoveTowards stops on the target instead of
    // overshooting. With 0.25 seconds and frames of 0.05, each step is 0.2, about five frames in
    // full. The constraint is checked again each frame because it may go away during the blend.
    while (constraint && constraint->weight != weight) {
        constraint->weight =
            platform::mathf::MoveTowards(constraint->weight, weight, platform::Time::deltaTime() / seconds);
        co_await platform::NextFrame{};
    }
}

}  // namespace courier
