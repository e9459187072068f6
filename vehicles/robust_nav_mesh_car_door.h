#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/nav_agent.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "vehicles/car_door_walk.h"

namespace courier {

/// Walks the on-foot player from where they entered the zone around a parked car to its door point on a
/// navigation-mesh agent, watched for at most 15 s, and falls back to an eased straight-line walk when
/// the mesh cannot be used (or the agent's path breaks on the way, once). Control is taken for the walk
/// and given back at the door, facing the car.
class RobustNavMeshCarDoor : public platform::Behaviour {
public:
    /// How long the agent walk is watched before it ends at the door anyway, in seconds of game time.
    static constexpr float kWatchSeconds = 15.0f;
    /// A point of the mesh this close (m) counts as the point itself.
    static constexpr float kOnMeshDistance = 0.1f;

    platform::Ref<platform::GameObject> leftDoorPoint;
    float moveSpeed = 3.5f, acceleration = 8, stoppingDistance = 0.1f;
    float pathEndThreshold = 0.5f;
    float maxSearchDistance = 10;
    bool autoFixPositions = true;
    bool useFallbackMovement = true;
    float fallbackMoveSpeed = 5;
    std::function<float(float)> fallbackCurve = car_door::EaseInOut;
    bool faceCarAfterMove = true, moveOnTriggerEnter = true;
    int manualMoveKey = 'E';  // no key reaches game code: with moveOnTriggerEnter off nothing starts a walk
    bool showDebugInfo = true;
    platform::Color validPositionColor{0, 1, 0, 1}, invalidPositionColor{1, 0, 0, 1};  // editor drawing only

    platform::Ref<platform::GameObject> playerTransform;
    platform::Ref<platform::NavMeshAgent> playerNavAgent;
    platform::Vec3 entryPoint;
    bool isMoving = false, playerInTrigger = false, usingNavMesh = false;
    /// The player's scripts switched off for the running walk; exactly these come back at its end.
    const std::vector<platform::Ref<platform::Behaviour>>& disabledPlayerScripts() const { return control_.disabled(); }

    /// True when the navigation mesh has a point within 0.1 m of `position`.
    bool IsPositionOnNavMesh(platform::Vec3 position) const;
    /// The mesh point nearest `position` within `maxSearchDistance`, or nothing (logged as an error).
    std::optional<platform::Vec3> GetNearestNavMeshPosition(platform::Vec3 position) const;
    /// Repeats the start-up check of the scene's mesh and the door point.
    void ForceValidatePositions();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;
    void OnDisable() override;

private:
    static bool SceneHasNavMesh();
    std::optional<platform::Vec3> FindNavMeshPosition(platform::Vec3 position, std::string_view name) const;
    void CheckPoint(platform::GameObject& point, std::string_view name);
    void ValidateSetup();
    void StartMovement();
    bool TryNavMeshMovement();
    void StartFallback();
    void EndMovement();
    platform::Routine WatchAgent(std::uint64_t walk);
    platform::Routine MoveStraight(std::uint64_t walk);

    car_door::PlayerControl control_;
    std::uint64_t walk_ = 0;  // the running walk's number: a routine of an older walk stops
};

}  // namespace courier
