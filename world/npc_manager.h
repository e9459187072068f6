#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace courier {

/// Spawns the city's pedestrians: one per path object (tag "Path", two or more waypoint children), a
/// tenth of a second apart, each patrolling its path's waypoints.
class NpcManager : public platform::Behaviour {
public:
    /// A pedestrian template: builds one pedestrian tree, as a root; empty for a missing entry.
    using NpcTemplate = std::function<platform::GameObject*(platform::Engine&)>;

    bool spawnOnStart = true;
    bool findPathsByTag = true;
    std::string pathObjectsTag = "Path";
    std::vector<platform::Ref<platform::GameObject>> manualPathObjects;
    std::vector<NpcTemplate> npcPrefabs;
    bool useRandomNpcTypes = true;
    int specificNpcIndex = 0;
    float moveSpeed = 3.5f;
    float waitTimeAtWaypoint = 2.0f;
    bool loopPaths = true;
    float spawnDelay = 0.1f;
    bool createNpcParent = true;
    std::string npcParentName = "NPCs";
    platform::Ref<platform::GameObject> npcParent;
    std::vector<platform::Ref<platform::GameObject>> pathObjects;
    std::vector<platform::Ref<platform::GameObject>> spawnedNpcs;
    int spawnedNpcCount = 0;

    void Start() override;

    void SpawnAllNpcs();
    void SpawnNPCOnDemand();
    void TestSpawnNpcs() { SpawnNPCOnDemand(); }
    /// One pedestrian on path `pathIndex`; null for an index outside the list, an invalid path, no
    /// templates or a missing template.
    platform::GameObject* SpawnNpcAtPath(int pathIndex);
    void DespawnAllNpcs();
    void ClearAllNpcs() { DespawnAllNpcs(); }
    void DespawnNpcAtPath(int pathIndex);
    void RespawnNpcAtPath(int pathIndex);
    void RefreshPathObjects();
    int PathCount() const { return static_cast<int>(pathObjects.size()); }
    int SpawnedNpcCount() const { return spawnedNpcCount; }
    std::vector<platform::Ref<platform::GameObject>> GetAllPaths() const { return pathObjects; }
    std::vector<platform::Ref<platform::GameObject>> GetSpawnedNpcs() const { return spawnedNpcs; }
    platform::GameObject* GetPath(int index) const;

private:
    static bool ValidPath(const platform::GameObject* path);
    platform::Routine SpawnRoutine();
    platform::Coroutine spawning_;
};

}  // namespace courier
