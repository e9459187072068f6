#pragma once

#include "platform/animator.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

class BicycleController;
class CyclistAnimController;

struct Range2 {
    float x = 0, y = 1;  // (min, max)
};

/// How the rider's head and body wander while riding.
struct NoiseProperties {
    bool useNoise = false;
    float noiseRange = 0;  // amplitude of the wander
    float speedScale = 1;  // the wander changes every 1 / speedScale to 1.1 s
};

/// How the rider's chest and hip take the jolts of the road and the impact of a landing.
struct BodyDampingProperties {
    bool useBodyDamping = false;
    float chestDampAmount = 0, chestDampTime = 0, hipDampAmount = 0, hipDampTime = 0;
    float chestCurveIn = 0;     // chest pitch per unit of chest jolt
    float impactIntensity = 0;  // body shift per unit of landing impact
    float impactDamping = 0.1f;  // smooth time of the impact, seconds
};

/// The rider's body motion on the bicycle, procedurally: every frame it moves the hip, chest, head and feet
/// targets of the rider's rig from the bicycle's state (the pedalling bob and sway, the lean into turns
/// and slopes, the jolts of the road, a landing's impact, the crouch around a hop, a wheelie's lean back
/// and a slow wander of the head), and weighs the chest, hip and head constraints by how hard the rider
/// works. It reads the bicycle and writes only the rig.
class ProceduralIKHandler : public platform::Behaviour {
public:
    platform::Ref<BicycleController> bicycleController;
    platform::Ref<CyclistAnimController> cyclistAnimController;
    platform::Ref<platform::GameObject> hipIKTarget, chestIKTarget, headIKTarget, leftFootIKTarget, rightFootIKTarget;
    Range2 chestIKRange, hipIKRange, headIKRange;
    platform::Ref<platform::TwoBoneIKConstraint> chestRange;
    platform::Ref<platform::MultiParentConstraint> hipRange;
    platform::Ref<platform::MultiAimConstraint> headRange;
    float hipVerticalOscillation = 0, hipMovementAggression = 0, hipHorizontalCounterRotation = 0;
    float chestVerticalOscillation = 0, chestHorizontalCounterRotation = 0, chestMovementAggression = 0;
    float hVOsc = 0, hHCOsc = 0, cHCOsc = 0, cVOsc = 0;
    platform::Vec3 hipOffset, chestOffset, headOffset;
    float centered = 0;
    NoiseProperties noiseProperties;
    float perlinNoise = 0, animatedNoise = 0, snapTime = 0, randomTime = 0;
    int returnToOrg = 0;
    BodyDampingProperties bodyDampingProperties;
    float yCurrentPosChest = 0, yLastPosChest = 0, yDampChestCurrent = 0, yDampChest = 0;
    float yCurrentPosHip = 0, yLastPosHip = 0, yDampHipCurrent = 0, yDampHip = 0;
    float xCycleAngle = 0, initialHipVerticalOscillation = 0;
    float turnAngleX = 0, distanceToAlignmentX = 0, turnAngleZ = 0, distanceToAlignmentZ = 0;
    float initialChestRotationX = 0, initialHipRotationX = 0;
    float bunnyHopCounterWeight = 0, delayBunnyHopCounterWeight = 0;
    float stuntModeBody = 0, stuntModeRotation = 0;
    platform::Vec3 stuntModeHead, impact, impactDirection, velocity;
    float wheelieFactor = 0;
    platform::Quat initialLeftFootRot, initialRightFootRot;

    void Start() override;
    void Update() override;

private:
    void Weights();
    void Wander(float dt);
    void Jolts(float dt);
    void Alignment(const platform::Vec3& euler);
    void Chest(const platform::Vec3& euler);
    void Hip(const platform::Vec3& euler);
    void Head(float dt);
    void Feet();
    void HopCrouch(float dt);

    bool ready_ = false;
};

}  // namespace courier
