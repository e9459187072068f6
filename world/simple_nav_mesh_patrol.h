#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/nav_agent.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace courier {

class PedistrionController;

/// A pedestrian's voice.
enum class NpcType { male = 0, female = 1, boy = 2, girl = 3 };

/// A pedestrian walking its path's waypoints back and forth on the navigation mesh: it idles at each
/// waypoint, stops for 3 s with a sad emoji and a taunt when the walker bumps into it, and falls as a
/// ragdoll when the player's vehicle hits it, to be removed 3 s later.
class SimpleNavMeshPatrol : public platform::Behaviour {
public:
    /// Seconds a bumped pedestrian stands still, and a knocked-down one lies before it is removed.
    static constexpr float kCollideWait = 3.0f;
    static constexpr float kRemoveDelay = 3.0f;

    NpcType npc_type = NpcType::male;
    std::vector<platform::Ref<platform::GameObject>> waypoints;
    int currentWaypointIndex = 0;
    bool movingForward = true;
    bool isWaiting = false;
    bool isWaitOnCollide = false;
    bool startMovingOnAwake = true;
    float moveSpeed = 3.5f;
    float waitTimeAtWaypoint = 0.0f;
    float stoppingDistance = 1.0f;
    bool useNavMesh = true;
    std::string movementBoolParam = "IsMoving";
    std::string velocityFloatParam = "Velocity";
    std::string idleTriggerParam = "Idle";
    bool useVelocityBlending = false;
    float animationSmoothing = 5.0f;
    float hittForce = 10.0f;
    platform::Ref<platform::GameObject> EmojiPosition;
    platform::Ref<platform::Collider> mainCollider;
    platform::Ref<platform::Rigidbody> mainRigidbody;
    std::vector<platform::Ref<platform::Rigidbody>> ragdollRigidbodies;
    std::vector<platform::Ref<platform::Collider>> ragdollColliders;
    platform::Ref<platform::NavMeshAgent> agent;
    platform::Ref<platform::Animator> animator;
    platform::Ref<PedistrionController> _pedistrionController;
    bool loop = true;  // kept for the manager; the patrol always runs ping-pong
    bool replaceCurrentModel = true;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;

    void StartPatrol();
    /// Agent stopped, walking bool off, idle trigger.
    void StopPatrol();
    void ResumePatrol();
    void SetWaypoints(std::vector<platform::Ref<platform::GameObject>> points);
    void SetSpeed(float speed);
    void SetWaitTime(float seconds) { waitTimeAtWaypoint = seconds; }
    void SetLooping(bool on) { loop = on; }
    void SetStoppingDistance(float distance);
    void JumpToWaypoint(int index);
    void SetAnimationParameters(std::string movement, std::string velocity, std::string idle);
    void ForceIdleAnimation();
    void ForceMovementAnimation();
    /// Ragdoll on: the animator and the walking body give way to the limbs' bodies and colliders.
    void SetRagdollState(bool ragdoll);
    /// Puts `model` in the place of the current model (destroyed when `replaceCurrentModel`).
    void SetNpcModel(platform::GameObject* model);
    void ShowSadEmojies();

    bool IsWaiting() const { return isWaiting; }
    bool IsMovingForward() const { return movingForward; }
    int CurrentWaypointIndex() const { return currentWaypointIndex; }
    float CurrentSpeed() const;
    platform::GameObject* CurrentNpcModel() const { return model_.get(); }

private:
    void SetDestinationToCurrent();
    void NextWaypoint();
    void UpdateAnimation();
    void PlayVoice(bool knockedDown);
    platform::Routine WaitAtWaypoint();
    platform::Routine WaitOnCollide();

    platform::Coroutine waypointWait_;
    platform::Coroutine collideWait_;
    platform::Ref<platform::GameObject> model_;
};

}  // namespace courier
