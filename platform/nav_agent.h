#pragma once

#include <cstdint>

#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/object.h"

namespace platform {

class NavCrowd;

/// How complete an agent's path is.
enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

/// A character that walks the engine's navigation mesh (`Navigation::mesh()`) among the other agents,
/// steered by Detour's crowd. Once a frame, after routines and delayed calls and before LateUpdate, the
/// crowd moves every enabled agent on the scaled clock and writes its position (and, with
/// `updateRotation`, its heading) to the transform.
///
/// An enabled agent joins the mesh at its transform's position when first needed (its first crowd update
/// or a SetDestination), so an object may be placed after the agent is added. A disabled agent leaves the
/// crowd: its path is gone, `hasPath()` and `pathPending()` read false and `remainingDistance()` 0, and
/// it joins again where its transform then stands when enabled. Moving the transform of an enabled agent
/// by hand counts as a Warp there.
class NavMeshAgent : public Behaviour {
public:
    /// Top speed in m/s.
    float speed = 3.5f;
    /// Largest change of velocity in m/s².
    float acceleration = 8.0f;
    /// Largest turn of the heading in degrees per second (with `updateRotation`).
    float angularSpeed = 120.0f;
    /// The agent counts as arrived, and stops, this far (m) from the end of its path.
    float stoppingDistance = 0.0f;
    /// Slows down ahead of the end so that the agent stops at `stoppingDistance` instead of running past.
    bool autoBraking = true;
    /// The crowd turns the transform toward the direction of travel.
    bool updateRotation = true;
    /// Radius (m) other agents keep clear of; read when the agent joins.
    float radius = 0.4f;
    /// Areas the agent may walk on (bits of area indices).
    int areaMask = NavMesh::kAllAreas;

    /// Asks for a path to the mesh point nearest `target` (within 2 m); computed at the next crowd update,
    /// `pathPending()` until then. False, and the path unchanged, when the agent is disabled, not on the
    /// mesh, or no mesh point lies near the target.
    bool SetDestination(Vec3 target);
    /// Drops the path; the agent slows to a stop.
    void ResetPath();
    /// Puts the agent at the mesh point nearest `position` (within 2 m) at once and drops its path; false,
    /// and the agent off the mesh, when there is none.
    bool Warp(Vec3 position);

    /// A stopped agent keeps its path but slows to a stand; clearing it walks on.
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }

    /// True while a requested path is still being computed.
    bool pathPending() const;
    /// True while the agent has a path (pending or found).
    bool hasPath() const;
    /// Distance (m) along the path from the agent to its end; 0 without a path or while it is pending.
    float remainingDistance() const;
    NavMeshPathStatus pathStatus() const;
    /// The end of the current path (the mesh point nearest the last destination asked for).
    Vec3 destination() const { return destination_; }
    /// Current velocity in m/s; zero off the crowd.
    Vec3 velocity() const;
    /// True once the agent stands on the mesh in the crowd.
    bool isOnNavMesh() const;

private:
    friend class NavCrowd;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool stopped_ = false;
    bool wantsCrowd_ = false;  // enabled: joins at its next crowd update
    int index_ = -1;           // slot in the crowd; -1 while not in it
    std::uint64_t generation_ = 0;
    bool requested_ = false;  // a destination was asked for since joining
    bool pathFailed_ = false;
    Vec3 destination_;
    Vec3 written_;  // the position the crowd last wrote to the transform
    bool offMeshLogged_ = false;
};

}  // namespace platform
