#pragma once

#include "platform/engine.h"
#include "platform/math.h"

namespace courier {

class BicycleController;
class DataFile;
class VehicleCameraController;

/// How the rider's body moves on the bicycle: the rest places of the rig's targets (in the rider's space),
/// the constraint weights' (min, max), the pedalling bob and sway, the wander and the jolts.
struct RiderRigTuning {
    platform::Vec3 hipTarget, chestTarget, headTarget, leftFootTarget, rightFootTarget;
    float chestIKRange[2] = {0, 1}, hipIKRange[2] = {0, 1}, headIKRange[2] = {0, 1};
    float hipVerticalOscillation = 0, hipMovementAggression = 0, hipHorizontalCounterRotation = 0;
    float chestVerticalOscillation = 0, chestHorizontalCounterRotation = 0, chestMovementAggression = 0;
    float centered = 0;
    bool useNoise = false;
    float noiseRange = 0, speedScale = 1;
    bool useBodyDamping = false;
    float chestDampAmount = 0, chestDampTime = 0, hipDampAmount = 0, hipDampTime = 0;
    float chestCurveIn = 0, impactIntensity = 0, impactDamping = 0.1f;
    float footBlendSeconds = 0.25f;  // the left foot's blends on and off the pedal and the ground
    // A crash that throws the rider off: the speed across the ground lost in one physics step (0: none
    // does), and how long the bicycle lies before it is stood up with the rider back on.
    float crashSpeedLoss = 0, crashStandUpSeconds = 2;
};

/// The bicycle's own follow camera beside the chase camera, and whether the rig's camera switch hands the
/// rider's place on to the chase camera while the bicycle is ridden.
struct FollowCameraTuning {
    bool stuntCamera = false;
    float distance = 20, height = 5, heightDamping = 2, lookAtHeight = 0, rotationSnapTime = 0.3f;
    bool rigCameraSwitch = true;
};

/// Reads the "rider" and "followCamera" records of the bicycle's tuning file; a failure is left in `data`.
void ReadRiderRig(DataFile& data, RiderRigTuning& rider, FollowCameraTuning& camera);

/// Gives `rider` (the rider object under the bicycle `bike`) its rig: the hip, chest, head and two feet
/// constraints with their targets, the left foot's ground hold, the rider's animation component, the
/// procedural body motion, and on the bicycle the crash companion that throws the rider off. Call inside a build scope, after the rider's Animator is on it.
void BuildRiderRig(platform::Engine& engine, platform::GameObject& rider, BicycleController& bike,
                   const RiderRigTuning& tuning);

/// The follow camera of one bicycle (a scene root of its own) and, when the tuning asks for it, the rig's
/// camera switch on the chase camera's object. `courier` is the walking courier's body beside the bicycle,
/// `rider` the rider object on it. Call inside a build scope.
void BuildBicycleCameras(platform::Engine& engine, VehicleCameraController& chase, BicycleController& bike,
                         platform::GameObject* rider, platform::GameObject* courier, const FollowCameraTuning& tuning);

}  // namespace courier
