/*
 * Saves work by letting pedestrians sleep while the player is far away. Each PedistrionController
 * gathers its components in Awake, goes to sleep and registers with the manager in Start. The
 * manager's coroutine measures the distance to each registered pedestrian at a fixed interval and
 * switches it through SetActive. Bumps and knock-downs are reported back to the manager, which
 * keeps the counts.
 */
#include "world/pedistrion_controller.h"

#include <algorithm>

#include "platform/engine.h"
#include "world/simple_nav_mesh_patrol.h"

namespace courier {

void PedistrionController::Awake() {
    anim = GetComponent<platform::Animator>();
    agent = GetComponent<platform::NavMeshAgent>();
    patrol = GetComponent<SimpleNavMeshPatrol>();
    body = GetComponent<platform::Rigidbody>();
    // Has an effect only if `awake_` starts out true, because SetActive returns early when the
    // state is unchanged. The components must be fetched first, or there would be nothing to
    // switch off.
    SetActive(false);
}

void PedistrionController::Start() {
    manager = gameObject()->engine().FindObjectOfType<PedistrionManager>();
    // Without a manager the pedestrian is not registered, and removePed and Bumped do nothing.
    if (manager) manager->RegisterPedestrian(this);
}

void PedistrionController::SetActive(bool active) {
    // Most checks change nothing: a pedestrian stays awake, or asleep, for many of them.
    if (active == awake_) return;
    awake_ = active;
    if (anim) anim->enabled = active;
    if (agent) agent->SetEnabled(active);
    if (patrol) patrol->SetEnabled(active);
    if (body) body->SetEnabled(active);
    if (childGameobject) childGameobject->SetActive(active);
    if (bones) bones->SetActive(active);
}

void PedistrionController::removePed() {
    if (!manager) return;
    manager->knockDowns++;
    manager->lastBumped = gameObject()->name;
    // Once off the list, the pedestrian is no longer switched by distance and keeps the state it
    // has.
    manager->UnregisterPedestrian(this);
}

void PedistrionController::Bumped() {
    if (!manager) return;
    manager->bumps++;
    manager->lastBumped = gameObject()->name;
}

void PedistrionManager::Start() {
    started_ = true;
    StartChecks();
}

void PedistrionManager::OnEnable() {
    // Switched off and on again, the checks come back (a disabled behaviour's routines stop).
    if (started_) StartChecks();
}

void PedistrionManager::StartChecks() {
    // One check loop at a time, however often it is started.
    StopCoroutine(checks_);
    checks_ = StartCoroutine(CheckLoop());
}

platform::Routine PedistrionManager::CheckLoop() {
    // Has no end of its own; it runs until the coroutine is stopped. `checkInterval` is read on
    // each round, so a new value applies from the next wait.
    for (;;) {
        CheckPedestrians();
        co_await platform::WaitForSeconds{checkInterval};
    }
}

void PedistrionManager::CheckPedestrians() {
    int awake = 0;
    const platform::Vec3 from = player ? player->transform().position() : platform::Vec3{};
    // The list must not change during this loop, as adding or erasing entries would invalidate the
    // iteration. Without a player `near` is false throughout, and all registered pedestrians go to
    // sleep.
    for (const auto& pedestrian : pedestrians) {
        if (!pedestrian) continue;  // destroyed by other means: skipped
        const bool near = player && platform::Vec3::Distance(from, pedestrian->transform().position()) <=
                                        activationDistance;
        pedestrian->SetActive(near);
        awake += near ? 1 : 0;
    }
    awakeCount = awake;
}

void PedistrionManager::RegisterPedestrian(PedistrionController* controller) {
    if (!controller) return;
    // A second registration is ignored, so a pedestrian is not counted twice in `awakeCount`.
    for (const auto& p : pedestrians)
        if (p.get() == controller) return;
    pedestrians.emplace_back(controller);
}

void PedistrionManager::UnregisterPedestrian(PedistrionController* controller) {
    // Also clears out entries whose pedestrian has been destroyed, which CheckPedestrians merely
    // skips.
    pedestrians.erase(std::remove_if(pedestrians.begin(), pedestrians.end(),
                                     [&](const auto& p) { return !p || p.get() == controller; }),
                      pedestrians.end());
}

}  // namespace courier
