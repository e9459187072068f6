/*
 * Moves the rider's hip, chest, head and foot IK targets each frame so that the body answers the
 * bicycle's lean, pedalling, jolts, hops and jumps. Start finds the bicycle, the constraints and
 * their targets and records the rest pose; without all of them Update does nothing. Update first
 * refreshes the shared inputs (constraint weights, head noise, damping, alignment, air blends),
 * and the body-part methods then build each target's pose from the rest values plus those inputs.
 * The hop crouch and the hip's bobbing amplitude are computed after the poses, so they take effect
 * in the next frame.
 */
#include "vehicles/procedural_ik_handler.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/cyclist_anim_controller.h"

namespace courier {

using platform::Quat;
using platform::Vec3;
namespace mathf = platform::mathf;

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

// An angle in [0, 360) read as signed, in (-180, 180].
float Signed(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

// Only the first source of a constraint is driven; an empty list gives null, which later fails the
// ready check.
platform::GameObject* FirstSource(const std::vector<platform::Ref<platform::GameObject>>& sources) {
    return sources.empty() ? nullptr : sources.front().get();
}

}  // namespace

void ProceduralIKHandler::Start() {
    // The bicycle's controller is looked up on the topmost object of this hierarchy, so putting
    // the bicycle under another parent would make the lookup miss it.
    platform::Transform* top = &transform();
    while (top->parent()) top = top->parent();
    bicycleController = top->gameObject()->GetComponent<BicycleController>();
    cyclistAnimController = GetComponent<CyclistAnimController>();
    CyclistAnimController* anim = cyclistAnimController.get();
    if (anim) {
        if (anim->hipIK) hipRange = anim->hipIK->GetComponent<platform::MultiParentConstraint>();
        if (anim->chestIK) chestRange = anim->chestIK->GetComponent<platform::TwoBoneIKConstraint>();
        if (anim->headIK) headRange = anim->headIK->GetComponent<platform::MultiAimConstraint>();
        auto* left = anim->leftFootIK ? anim->leftFootIK->GetComponent<platform::TwoBoneIKConstraint>() : nullptr;
        auto* right = anim->rightFootIK ? anim->rightFootIK->GetComponent<platform::TwoBoneIKConstraint>() : nullptr;
        if (hipRange) hipIKTarget = FirstSource(hipRange->sourceObjects);
        if (chestRange) chestIKTarget = chestRange->target;
        if (headRange) headIKTarget = FirstSource(headRange->sourceObjects);
        if (left) leftFootIKTarget = left->target;
        if (right) rightFootIKTarget = right->target;
    }
    ready_ = bicycleController && anim && hipIKTarget && chestIKTarget && headIKTarget && leftFootIKTarget &&
             rightFootIKTarget;
    if (!ready_) {
        platform::Log::Error("ProceduralIKHandler on '" + name() +
                             "': the bicycle, the rider's animation or a rig constraint with its target is "
                             "missing; the rider's body stays as animated");
        return;
    }
    // The rest pose must be read before the first Update moves the targets. Later poses are built
    // from these values and not from the current positions, so the offsets do not pile up from
    // frame to frame.
    hipOffset = hipIKTarget->transform().localPosition;
    chestOffset = chestIKTarget->transform().localPosition;
    headOffset = headIKTarget->transform().localPosition;
    initialHipVerticalOscillation = hipVerticalOscillation;
    initialChestRotationX = chestIKTarget->transform().rotation().EulerAngles().x;
    initialHipRotationX = hipIKTarget->transform().rotation().EulerAngles().x;
    initialLeftFootRot = leftFootIKTarget->transform().localRotation;
    initialRightFootRot = rightFootIKTarget->transform().localRotation;
}

void ProceduralIKHandler::Update() {
    // The references are tested again each frame because the objects can be destroyed after Start
    // succeeded.
    if (!ready_ || !bicycleController || !hipIKTarget || !chestIKTarget || !headIKTarget || !leftFootIKTarget ||
        !rightFootIKTarget)
        return;
    const float dt = platform::Time::deltaTime();
    const BicycleController& bike = *bicycleController;
    const Vec3 e = bike.transform().rotation().EulerAngles();
    Weights();
    if (noiseProperties.useNoise) Wander(dt);
    if (bodyDampingProperties.useBodyDamping) Jolts(dt);
    Alignment(e);
    const bool air = bike.isAirborne;
    // Fades the alignment shift out in the air and back in on the ground.
    stuntModeBody = mathf::Lerp(stuntModeBody, air ? 0.0f : 1.0f, mathf::Clamp01(5 * dt));
    // The goal of 1.5 lies above the 1 at which the pose blend saturates, so after landing the
    // held rotation lingers briefly. With dt 0.02 a full 1.5 falls to 1.35, 1.215, 1.094 and
    // 0.984, and only at the fourth step does the ground pose begin to return.
    stuntModeRotation = mathf::Lerp(stuntModeRotation, air ? 1.5f : 0.0f, mathf::Clamp01(5 * dt));
    Chest(e);
    Hip(e);
    Head(dt);
    Feet();
    xCycleAngle = Signed(e.x) == 180 ? -180 : Signed(e.x);
    // A negative pitch enlarges the hip's bobbing, up to half as much again. With an initial value
    // of 2, an angle of -0.5 gives 2.5, -5 stops at 3, and a positive angle leaves 2.
    hipVerticalOscillation = mathf::Clamp(initialHipVerticalOscillation - xCycleAngle, initialHipVerticalOscillation,
                                          1.5f * initialHipVerticalOscillation);
    HopCrouch(dt);
}

// Chest and hip weights follow the bicycle's pickUpSpeed and the head's follows the rider's speed,
// each held to its own range. Without the rider's animation controller the speed counts as 0.
void ProceduralIKHandler::Weights() {
    const float p = bicycleController->pickUpSpeed;
    if (chestRange) chestRange->weight = mathf::Clamp(p, chestIKRange.x, chestIKRange.y);
    if (hipRange) hipRange->weight = mathf::Clamp(p, hipIKRange.x, hipIKRange.y);
    const float riderSpeed = cyclistAnimController ? cyclistAnimController->speed : 0.0f;
    if (headRange) headRange->weight = mathf::Clamp(riderSpeed, headIKRange.x, headIKRange.y);
}

void ProceduralIKHandler::Wander(float dt) {
    const NoiseProperties& n = noiseProperties;
    // The noise in use eases toward its goal, so a new goal does not make the body jump.
    animatedNoise = mathf::Lerp(animatedNoise, perlinNoise, mathf::Clamp01(5 * dt));
    snapTime += dt;
    if (snapTime > randomTime) {
        // A speedScale of 2 puts new goals 0.5 to 1.1 s apart. The cap of 1.1 keeps the range in
        // order for small scales, and a scale of 0 or less avoids the division and always waits
        // 1.1 s.
        const float soonest = n.speedScale > 0 ? 1 / n.speedScale : 1.1f;
        randomTime = platform::Random::Range(std::min(soonest, 1.1f), 1.1f);
        returnToOrg += 1;
        // Alternately a wander and the rest pose, so the head never drifts off for long.
        perlinNoise = returnToOrg % 2 == 0
                          ? n.noiseRange * mathf::PerlinNoise(10 * platform::Time::time(), 0) - 0.5f * n.noiseRange
                          : 0.0f;
        snapTime = 0;
    }
}

// Turns the frame-to-frame height change of the fork and rear gear into small damping values, and
// the bicycle's deceleration into a smoothed impact.
void ProceduralIKHandler::Jolts(float dt) {
    const BicycleController& bike = *bicycleController;
    const BodyDampingProperties& d = bodyDampingProperties;
    if (bike.cycleGeometry.lowerFork) {
        yCurrentPosChest = bike.cycleGeometry.lowerFork->transform().position().y;
        // Last height minus current height, so a drop is positive and a rise negative.
        yDampChestCurrent = yLastPosChest - yCurrentPosChest;
        yLastPosChest = yCurrentPosChest;
        // The limit keeps a sudden change of height, such as a teleport, from throwing the chest:
        // a 3 unit drop still gives at most 0.005.
        yDampChest = mathf::Clamp(mathf::Lerp(yDampChest, yDampChestCurrent, mathf::Clamp01(dt * d.chestDampTime)),
                                  -0.005f, 0.005f);
    }
    if (bike.cycleGeometry.rGear) {
        yCurrentPosHip = bike.cycleGeometry.rGear->transform().position().y;
        yDampHipCurrent = yLastPosHip - yCurrentPosHip;
        yLastPosHip = yCurrentPosHip;
        yDampHip = mathf::Clamp(mathf::Lerp(yDampHip, yDampHipCurrent, mathf::Clamp01(dt * d.hipDampTime)), -0.005f,
                                0.005f);
    }
    impact = mathf::SmoothDamp(impact, bike.deceleration * -0.1f, velocity, d.impactDamping, dt);
    // Turned into this object's frame, because the impact is added to the targets' local
    // positions.
    impactDirection = transform().rotation().Inverse() * impact;
}

void ProceduralIKHandler::Alignment(const Vec3& e) {
    // A roll of 350 degrees reads as -10, which gives a shift of about -0.21.
    turnAngleZ = Signed(e.z);
    // The body shifts with the tangent of the roll. Held to the shift at 45 degrees: toward a fall on the
    // side the tangent grows without bound (and is infinite at 90), which would fling the targets away or,
    // times a blend of 0, make them NaN.
    distanceToAlignmentZ = mathf::Clamp(1.2f * std::tan(turnAngleZ * kDeg), -1.2f, 1.2f);
    turnAngleX = Signed(e.x);
    distanceToAlignmentX = mathf::Clamp(0.1f * std::tan(turnAngleX * kDeg), -1.0f, 1.0f);
    // Clamping deals with large tangents; this catches a NaN angle, which would otherwise reach
    // the target positions.
    if (!std::isfinite(distanceToAlignmentZ)) distanceToAlignmentZ = 0;
    if (!std::isfinite(distanceToAlignmentX)) distanceToAlignmentX = 0;
}

// Sets the chest target's position locally from its rest offset, but its rotation in world space,
// because that pose starts from the bicycle's world angles.
void ProceduralIKHandler::Chest(const Vec3& e) {
    const BicycleController& bike = *bicycleController;
    const float c = bike.crankSpeed, a = bike.oscillationAmount, p = bike.pickUpSpeed, h = bike.bunnyHopAmount;
    const float i = bodyDampingProperties.impactIntensity, w = bunnyHopCounterWeight;
    const Vec3 d = impactDirection;
    // crankSpeed is used as an angle in degrees. Doubling it makes the body bob twice per turn of
    // the crank (1 at 0, -1 at 90, 1 at 180), while the sideways sway below completes one cycle
    // per turn.
    cVOsc = chestVerticalOscillation * a * std::sin((2 * c + 90) * kDeg);
    cHCOsc = a * std::sin((c + 90) * kDeg) * chestHorizontalCounterRotation;
    const float damp = bodyDampingProperties.chestDampAmount;
    platform::Transform& t = chestIKTarget->transform();
    t.localPosition = {
        distanceToAlignmentZ * centered * stuntModeBody - 0.001f * cHCOsc + chestOffset.x + 0.05f * i * d.x,
        chestOffset.y + yDampChest * damp - 0.001f * cVOsc - 0.01f * h + 0.2f * w + 0.05f * i * d.y,
        chestOffset.z + mathf::Clamp01(-yDampChest * damp) + stuntModeBody * distanceToAlignmentX + 0.05f * i * d.z};
    // The noise turns the chest one way and the hip the other, which twists the torso: at noise
    // 0.01 and pickUpSpeed 0.5 the chest yaws by 3 degrees and the hip by -3.
    const Quat pose = Quat::Euler(e.x + initialChestRotationX - yDampChest * bodyDampingProperties.chestCurveIn + h - 15 * w,
                                  e.y + 300 * animatedNoise * (1.5f - p) - 0.1f * bike.cycleOscillation * chestMovementAggression,
                                  bike.turnLeanAmount - bike.cycleOscillation);
    // On the ground the pose is imposed; in the air the target keeps the rotation it has.
    t.SetRotation(Quat::Nlerp(pose, t.rotation(), mathf::Clamp01(stuntModeRotation)));
}

// Built like the chest pose, with its own rest values and damping. The hop amount acts against the
// chest's: it pitches the hip back by h where the chest goes forward by h, and lowers the hip ten
// times as far.
void ProceduralIKHandler::Hip(const Vec3& e) {
    const BicycleController& bike = *bicycleController;
    const float c = bike.crankSpeed, a = bike.oscillationAmount, p = bike.pickUpSpeed, h = bike.bunnyHopAmount;
    const float i = bodyDampingProperties.impactIntensity, w = bunnyHopCounterWeight;
    const Vec3 d = impactDirection;
    hVOsc = hipVerticalOscillation * a * std::sin((2 * c + 90) * kDeg);
    hHCOsc = a * std::sin((c + 90) * kDeg) * hipHorizontalCounterRotation;
    platform::Transform& t = hipIKTarget->transform();
    t.localPosition = {
        distanceToAlignmentZ * centered * stuntModeBody - 0.001f * hHCOsc + hipOffset.x + 0.1f * i * d.x,
        hipOffset.y + 0.2f * w + yDampHip * bodyDampingProperties.hipDampAmount - 0.001f * hVOsc - 0.1f * h + 0.1f * i * d.y,
        hipOffset.z + stuntModeBody * distanceToAlignmentX - 0.05f * h + 0.1f * i * d.z};
    const Quat pose = Quat::Euler(e.x + initialHipRotationX - h, e.y - 300 * animatedNoise * (1.5f - p) - h,
                                  bike.turnLeanAmount + 0.1f * bike.cycleOscillation * hipMovementAggression);
    t.SetRotation(Quat::Nlerp(pose, t.rotation(), mathf::Clamp01(stuntModeRotation)));
}

void ProceduralIKHandler::Head(float dt) {
    const BicycleController& bike = *bicycleController;
    // In a freestyle jump the head target follows the velocity in this object's frame at once;
    // otherwise the offset eases back to 0. Only its x and z are used below.
    if (bike.isAirborne && bike.airTimeSettings.freestyle && bike.rb)
        stuntModeHead = transform().rotation().Inverse() * bike.rb->velocity;
    else
        stuntModeHead = Vec3::Lerp(stuntModeHead, Vec3::Zero(), mathf::Clamp01(10 * dt));
    // Rises from 0 to 1 in half a second of wheelie and falls back in one second, drawing the head
    // target back by up to 3 units.
    wheelieFactor = bike.wheelieInput && bike.wheeliePower > 100 ? mathf::Clamp01(wheelieFactor + 2 * dt)
                                                                 : mathf::Clamp01(wheelieFactor - dt);
    const float n = animatedNoise, p = bike.pickUpSpeed, l = bike.customLeanAxis, h = bike.bunnyHopAmount;
    const float i = bodyDampingProperties.impactIntensity, w = bunnyHopCounterWeight;
    const Vec3 d = impactDirection;
    // The height term 1 - 1.5p puts the target 1 above rest at pickUpSpeed 0 and 0.5 below it at
    // 1, so the gaze drops as the value grows.
    headIKTarget->transform().localPosition = {
        headOffset.x + stuntModeHead.x + n * p + 1.5f * l + 0.5f * i * d.x,
        headOffset.y + n + 1 - 1.5f * p - 0.5f * h + 1.5f * w + 0.5f * i * d.y,
        headOffset.z + 3 * n + stuntModeHead.z - 3 * wheelieFactor + 0.5f * i * d.z};
}

// Tilts both feet against the bicycle's sway, starting from the recorded rest rotation each time
// so the tilt does not accumulate.
void ProceduralIKHandler::Feet() {
    const float sway = bicycleController->cycleOscillation;
    for (auto [target, rest] : {std::pair{leftFootIKTarget.get(), initialLeftFootRot},
                                std::pair{rightFootIKTarget.get(), initialRightFootRot}}) {
        const Vec3 r = rest.EulerAngles();
        target->transform().localRotation = Quat::Euler(r.x - sway, r.y, r.z);
    }
}

void ProceduralIKHandler::HopCrouch(float dt) {
    const BicycleController& bike = *bicycleController;
    if (bike.bunnyHopInputState == -1 && !bike.isAirborne)
        delayBunnyHopCounterWeight = 1;
    else
        delayBunnyHopCounterWeight = mathf::Clamp01(delayBunnyHopCounterWeight - 7 * dt);
    bunnyHopCounterWeight = mathf::Clamp01(bunnyHopCounterWeight + (delayBunnyHopCounterWeight > 0 ? 7 : -1.2f) * dt);
}

}  // namespace courier
