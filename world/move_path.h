#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/math.h"
#include "platform/nav_agent.h"
#include "platform/object.h"

namespace courier {

class WalkPath;

/// A person walking one lane of a walk path point by point, on the navigation mesh toward a point
/// sampled near each target (with the person's own sideways offset), straight toward it for a while
/// when no mesh is near; its walk or run animation keeps pace with its speed.
class MovePath : public platform::Behaviour {
public:
    platform::Ref<WalkPath> walkPath;
    int w = 0;
    int targetPoint = 0;
    int targetPointsTotal = 0;
    platform::Vec3 finishPos;
    platform::Vec3 startPos;
    std::string animName;
    float walkSpeed = 0, runSpeed = 0;
    bool loop = false;
    bool forward = true;
    float randXFinish = 0, randZFinish = 0;
    bool _overrideDefaultAnimationMultiplier = false;
    float _customWalkAnimationMultiplier = 1, _customRunAnimationMultiplier = 1;
    bool useNavMesh = true;
    float stoppingDistance = 0.1f;
    float pathfindingTimeout = 2.0f;
    bool updateRotation = true;
    float angularSpeed = 120.0f;
    platform::Ref<platform::NavMeshAgent> navAgent;
    platform::Ref<platform::Animator> animator;
    float pathfindingTimer = 0;
    bool isWaitingForPath = false;
    bool navMeshInitialized = false;

    void MyStart(int w, int i, std::string anim, bool loop, bool forward, float walkSpeed, float runSpeed);
    void InitializeAnimation(bool overrideAnimation, float walk, float run);
    /// Turns to face `finishPos` about the vertical only.
    void SetLookPosition();
    /// Puts the walker and its target on the ground found below it (a ray from 2 m above it, down its own
    /// vertical); nothing is changed when no ground is found. A helper for scenes; the walk never calls it.
    void SnapToGround();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    float CurrentSpeed() const { return animName == "walk" ? walkSpeed : runSpeed; }
    float ReachThreshold() const { return animName == "walk" ? 0.2f : 0.5f; }

private:
    void InitializeNavMesh();
    void SetNavMeshDestination();
    bool AgentUsed() const;
    platform::Vec3 OffsetTarget() const;
    void Advance();
    void UpdateAnimationSpeed();
    float baseAnimatorSpeed_ = 1.0f;  // an unnamed state's own speed, taken at start
};

}  // namespace courier
