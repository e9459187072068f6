/*
 * Fills the paths of a scene with patrolling pedestrians. Start settles the parent object,
 * collects the valid paths and launches a coroutine that calls SpawnNpcAtPath for one path after
 * another with a pause between them. That method builds a pedestrian from a template, places it
 * and hands the waypoints to its SimpleNavMeshPatrol. Path indices refer to the list left by the
 * last RefreshPathObjects, so they can change when it runs again.
 */
#include "world/npc_manager.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/format.h"
#include "world/simple_nav_mesh_patrol.h"

namespace courier {

// With `spawnOnStart` off, neither the parent nor the path list is set up here; SpawnNPCOnDemand
// collects the paths itself, and without a parent the pedestrians stay roots.
void NpcManager::Start() {
    if (!spawnOnStart) return;
    if (!createNpcParent) {
        npcParent = gameObject();
    } else {
        npcParent = gameObject()->engine().Find(npcParentName);
        if (!npcParent) npcParent = gameObject()->engine().CreateObject(npcParentName);
    }
    RefreshPathObjects();
    SpawnAllNpcs();
}

// Two children are the minimum because SpawnNpcAtPath picks its starting point from the first two.
bool NpcManager::ValidPath(const platform::GameObject* path) {
    return path && path->transform().childCount() >= 2;
}

void NpcManager::RefreshPathObjects() {
    pathObjects.clear();
    if (findPathsByTag) {
        for (platform::GameObject* path : gameObject()->engine().FindGameObjectsWithTag(pathObjectsTag))
            pathObjects.emplace_back(path);
    } else {
        pathObjects = manualPathObjects;
    }
    // Walks backward so that erasing an entry does not shift the ones still to be checked.
    for (int i = static_cast<int>(pathObjects.size()) - 1; i >= 0; --i)
        if (!ValidPath(pathObjects[i].get())) pathObjects.erase(pathObjects.begin() + i);
}

void NpcManager::SpawnAllNpcs() {
    if (pathObjects.empty() || npcPrefabs.empty()) return;
    // A second call restarts the spawning instead of running two spawners side by side.
    StopCoroutine(spawning_);
    spawning_ = StartCoroutine(SpawnRoutine());
}

void NpcManager::SpawnNPCOnDemand() {
    RefreshPathObjects();
    SpawnAllNpcs();
}

platform::Routine NpcManager::SpawnRoutine() {
    // The size is read again on each round, since the list may be refreshed during a wait.
    for (int i = 0; i < static_cast<int>(pathObjects.size()); ++i) {
        SpawnNpcAtPath(i);
        co_await platform::WaitForSeconds{spawnDelay};
    }
}

platform::GameObject* NpcManager::SpawnNpcAtPath(int pathIndex) {
    if (pathIndex < 0 || pathIndex >= static_cast<int>(pathObjects.size())) return nullptr;
    platform::GameObject* path = pathObjects[pathIndex].get();
    if (!ValidPath(path) || npcPrefabs.empty()) return nullptr;
    const int last = static_cast<int>(npcPrefabs.size()) - 1;
    // The upper bound of Range is exclusive, so `last + 1` lets the last template be drawn. A
    // fixed index is clamped: with three templates, 7 becomes 2 and -1 becomes 0.
    const int pick = useRandomNpcTypes ? platform::Random::Range(0, last + 1) : std::clamp(specificNpcIndex, 0, last);
    const NpcTemplate& make = npcPrefabs[pick];
    if (!make) return nullptr;
    const platform::Vec3 at = path->transform().GetChild(platform::Random::Range(0, 2))->position();
    platform::GameObject* npc = make(gameObject()->engine());
    if (!npc) return nullptr;
    npc->transform().SetParent(npcParent ? &npcParent->transform() : nullptr, false);
    // Placed after parenting, so that attaching to the parent cannot shift the chosen position.
    npc->transform().SetPosition(at);
    npc->transform().SetRotation(platform::Quat::Identity());
    // The counter is read before it goes up, so the first pedestrian ends in 0; a template object
    // named "Walker" on path 2 would become "NPC_Walker_2_0".
    npc->name = platform::Format("NPC_{0}_{1}_{2}", npc->name, pathIndex, spawnedNpcCount);
    if (auto* patrol = npc->GetComponent<SimpleNavMeshPatrol>()) {
        std::vector<platform::Ref<platform::GameObject>> points;
        for (int c = 0; c < path->transform().childCount(); ++c)
            points.emplace_back(path->transform().GetChild(c)->gameObject());
        patrol->waypoints = std::move(points);
        patrol->currentWaypointIndex = 0;
        patrol->movingForward = true;
        patrol->SetSpeed(moveSpeed);
        patrol->waitTimeAtWaypoint = waitTimeAtWaypoint;
        patrol->loop = loopPaths;
        // Comes last, so that the patrol starts with its waypoints, speed and loop setting in
        // place.
        patrol->StartPatrol();
    }
    spawnedNpcs.emplace_back(npc);
    spawnedNpcCount++;
    return npc;
}

void NpcManager::DespawnAllNpcs() {
    for (const auto& npc : spawnedNpcs)
        if (npc) platform::Destroy(npc.get());
    spawnedNpcs.clear();
    spawnedNpcCount = 0;
}

void NpcManager::DespawnNpcAtPath(int pathIndex) {
    if (pathIndex < 0 || pathIndex >= static_cast<int>(spawnedNpcs.size())) return;
    if (spawnedNpcs[pathIndex]) platform::Destroy(spawnedNpcs[pathIndex].get());
    // The slot is emptied, not erased, so the entries behind it keep their positions.
    spawnedNpcs[pathIndex] = nullptr;
}

void NpcManager::RespawnNpcAtPath(int pathIndex) {
    DespawnNpcAtPath(pathIndex);
    SpawnNpcAtPath(pathIndex);
}

platform::GameObject* NpcManager::GetPath(int index) const {
    if (index < 0 || index >= static_cast<int>(pathObjects.size())) return nullptr;
    return pathObjects[index].get();
}

}  // namespace courier
