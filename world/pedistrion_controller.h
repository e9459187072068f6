#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/nav_agent.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace courier {

class PedistrionManager;
class SimpleNavMeshPatrol;

/// Wakes and puts to sleep one pedestrian for the manager: asleep, it neither animates nor navigates and
/// its model and skeleton are hidden. Asleep from creation until the manager first finds it near.
class PedistrionController : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::NavMeshAgent> agent;
    platform::Ref<SimpleNavMeshPatrol> patrol;
    platform::Ref<platform::GameObject> childGameobject;  // the visible model
    platform::Ref<platform::GameObject> bones;            // the skeleton, with the ragdoll's limbs
    platform::Ref<PedistrionManager> manager;
    /// The walking body: its collider is the model's, so asleep it has nothing to touch and sits out
    /// the physics steps.
    platform::Ref<platform::Rigidbody> body;

    void Awake() override;
    void Start() override;
    void SetActive(bool active);
    /// Leaves the manager for good (a knocked-down pedestrian).
    void removePed();
    /// Tells the manager the walker bumped into this pedestrian.
    void Bumped();
    bool awake() const { return awake_; }

private:
    bool awake_ = true;
};

/// Wakes the pedestrians within `activationDistance` of the player and puts the others to sleep, once
/// every `checkInterval` seconds of game time, for as long as it lives.
class PedistrionManager : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> player;
    float activationDistance = 30.0f;
    float checkInterval = 1.0f;
    std::vector<platform::Ref<PedistrionController>> pedestrians;

    // What the city's life looks like to a reader of the run (the transcript).
    int awakeCount = 0;      // pedestrians awake after the last check
    int bumps = 0;           // bumps by the walker so far
    int knockDowns = 0;      // pedestrians knocked down by the player's vehicle so far
    std::string lastBumped;  // the name of the pedestrian bumped or knocked down last

    void Start() override;
    void OnEnable() override;
    void RegisterPedestrian(PedistrionController* controller);
    void UnregisterPedestrian(PedistrionController* controller);
    /// One wake and sleep pass now.
    void CheckPedestrians();

private:
    void StartChecks();
    platform::Routine CheckLoop();
    platform::Coroutine checks_;
    bool started_ = false;
};

}  // namespace courier
