/*
 * Takes a player who enters a parked car's trigger zone to the car's door point, by a navigation
 * agent when a path exists and otherwise by direct position updates along a straight line. The
 * trigger starts the walk, a coroutine carries or watches it, and arrival, timeout and a broken
 * path without fallback all finish in EndMovement. Two pieces of state tie this together: isMoving
 * says a walk holds the player's control, and walk_ numbers the walks. Whatever starts, ends or
 * cancels a walk raises that number, so a coroutine holding an older one must not touch the player
 * again.
 */
#include "vehicles/robust_nav_mesh_car_door.h"

#include <string>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace courier {

using platform::Debug;
using platform::Vec3;

bool RobustNavMeshCarDoor::SceneHasNavMesh() {
    return platform::Navigation::mesh().polygonCount() > 0;
}

void RobustNavMeshCarDoor::Start() {
    bool hasZone = false;
    // Only a trigger collider counts as a zone. An object with nothing but solid colliders still
    // gets the box below, since OnTriggerEnter is what starts a walk.
    for (platform::Collider* c : gameObject()->GetComponents<platform::Collider>()) hasZone = hasZone || c->isTrigger;
    if (!hasZone) {
        auto* zone = gameObject()->AddComponent<platform::BoxCollider>();
        zone->isTrigger = true;
        zone->size = {6, 3, 8};
    }
    ValidateSetup();
}

void RobustNavMeshCarDoor::ForceValidatePositions() {
    ValidateSetup();
}

void RobustNavMeshCarDoor::ValidateSetup() {
    // Without a mesh the door point is left unchecked and unmoved; the straight walk can still use
    // it as it stands.
    if (!SceneHasNavMesh()) {
        Debug::LogWarning("No NavMesh found in scene! Please bake NavMesh or fallback movement will be used.");
        return;
    }
    if (leftDoorPoint) CheckPoint(*leftDoorPoint, "Left Door Point");
}

bool RobustNavMeshCarDoor::IsPositionOnNavMesh(Vec3 position) const {
    Vec3 hit;
    return platform::Navigation::mesh().SamplePosition(position, kOnMeshDistance, platform::NavMesh::kAllAreas, &hit);
}

std::optional<Vec3> RobustNavMeshCarDoor::GetNearestNavMeshPosition(Vec3 position) const {
    return FindNavMeshPosition(position, "Query Position");
}

// Not found is its own answer: a mesh point may well lie at the world's origin.
std::optional<Vec3> RobustNavMeshCarDoor::FindNavMeshPosition(Vec3 position, std::string_view name) const {
    const platform::NavMesh& mesh = platform::Navigation::mesh();
    Vec3 hit;
    if (mesh.SamplePosition(position, kOnMeshDistance, platform::NavMesh::kAllAreas, &hit)) {
        if (showDebugInfo) Debug::Log(std::string(name) + " is already on NavMesh");
        return hit;
    }
    for (int radius = 1; radius <= maxSearchDistance; ++radius) {
        if (mesh.SamplePosition(position, static_cast<float>(radius), platform::NavMesh::kAllAreas, &hit)) {
            if (showDebugInfo) Debug::Log(platform::Format("Found valid NavMesh position for {0} at distance {1}", std::string(name), radius));
            return hit;
        }
    }
    Debug::LogError(platform::Format("No valid NavMesh position found for {0} within {1} units", std::string(name), maxSearchDistance));
    return std::nullopt;
}

void RobustNavMeshCarDoor::CheckPoint(platform::GameObject& point, std::string_view name) {
    if (!SceneHasNavMesh()) return;
    const Vec3 at = point.transform().position();
    const std::optional<Vec3> onMesh = FindNavMeshPosition(at, name);
    // A missing point has already been logged as an error by the search. A door point 0.7 off the
    // mesh fails the 0.1 probe, is found at radius 1 and goes on to be moved or reported.
    if (!onMesh || Vec3::Distance(*onMesh, at) <= kOnMeshDistance) return;
    if (autoFixPositions) {
        Debug::Log("Auto-fixing " + std::string(name) + " position to valid NavMesh location");
        point.transform().SetPosition(*onMesh);
    } else {
        Debug::LogWarning(std::string(name) + " is not on NavMesh. Consider moving it or enabling autoFixPositions.");
    }
}

void RobustNavMeshCarDoor::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    playerTransform = other->gameObject();
    entryPoint = playerTransform->transform().position();
    playerInTrigger = true;
    Debug::Log(platform::Format("Player entered trigger at: {0}", car_door::Text(entryPoint)));
    // The isMoving test keeps a second entry during a walk from starting another one.
    if (moveOnTriggerEnter && !isMoving) StartMovement();
}

void RobustNavMeshCarDoor::OnTriggerExit(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // Leaving the zone only clears the flag; a walk already running carries on to the door.
    playerInTrigger = false;
}

// Switched off mid-walk, the walk's routines stop with it: the player must not be left without control,
// nor with an agent steering it.
void RobustNavMeshCarDoor::OnDisable() {
    if (!isMoving) return;
    // Makes the running coroutine's number stale. Unlike EndMovement, this path leaves the player
    // where the walk was interrupted instead of placing it at the door.
    ++walk_;
    control_.Give();
    if (playerNavAgent) playerNavAgent->SetEnabled(false);
    isMoving = false;
}

void RobustNavMeshCarDoor::StartMovement() {
    if (!playerTransform || !leftDoorPoint || isMoving) {
        Debug::LogWarning("Cannot start movement: missing references or already moving");
        return;
    }
    if (SceneHasNavMesh() && TryNavMeshMovement()) {
        Debug::Log("Using NavMesh navigation");
        usingNavMesh = true;
        return;
    }
    if (useFallbackMovement) {
        Debug::Log("NavMesh failed or unavailable, using fallback movement");
        usingNavMesh = false;
        StartFallback();
    } else {
        Debug::LogError("Cannot move player: NavMesh unavailable and fallback disabled");
    }
}

// Returns true only once the walk is running. On each false return isMoving is still false, so
// StartFallback knows it has to take control itself.
bool RobustNavMeshCarDoor::TryNavMeshMovement() {
    platform::Transform& player = playerTransform->transform();
    const std::optional<Vec3> start = FindNavMeshPosition(player.position(), "Player");
    const std::optional<Vec3> target = FindNavMeshPosition(leftDoorPoint->transform().position(), "Destination");
    // Both ends are resolved before the player or its agent is touched, so a failure here changes
    // neither.
    if (!start || !target) return false;
    platform::NavMeshAgent* agent = playerTransform->GetComponent<platform::NavMeshAgent>();
    if (!agent) {
        agent = playerTransform->AddComponent<platform::NavMeshAgent>();
        // Added for the walk only: the player walks by its own controller until the walk begins.
        agent->SetEnabled(false);
    }
    // Stored before the remaining checks, so that StartFallback can switch this agent off if the
    // attempt fails further down.
    playerNavAgent = agent;
    if (Vec3::Distance(player.position(), *start) > kOnMeshDistance) {
        if (!autoFixPositions) {
            Debug::LogWarning("Player not on NavMesh and autoFixPositions is disabled");
            return false;
        }
        Debug::Log(platform::Format("Moving player from {0} to valid NavMesh position {1}", car_door::Text(player.position()),
                                    car_door::Text(*start)));
        player.SetPosition(*start);
    }
    agent->speed = moveSpeed;
    agent->acceleration = acceleration;
    agent->stoppingDistance = stoppingDistance;
    agent->autoBraking = true;
    agent->SetEnabled(true);
    // Starts the agent from the player's current position, which the correction above may just
    // have changed, before a path is requested.
    agent->Warp(player.position());
    if (!agent->SetDestination(*target) || agent->pathStatus() == platform::NavMeshPathStatus::PathInvalid) {
        Debug::LogWarning("NavMesh could not create valid path");
        // A failed attempt leaves the player to its own controller, not to an idle agent holding it.
        agent->SetEnabled(false);
        return false;
    }
    isMoving = true;
    control_.Take(*playerTransform, false);
    StartCoroutine(WatchAgent(++walk_));
    return true;
}

platform::Routine RobustNavMeshCarDoor::WatchAgent(std::uint64_t walk) {
    // Counts game time from the start of the walk, including frames in which the path is still
    // pending, so a path that never resolves also runs into the limit.
    float watched = 0;
    while (isMoving && walk_ == walk && watched < kWatchSeconds) {
        platform::NavMeshAgent* agent = playerNavAgent.get();
        if (!agent || !agent->isActiveAndEnabled()) {
            Debug::LogWarning("NavMeshAgent disabled during movement");
            EndMovement();
            co_return;
        }
        if (!agent->pathPending()) {
            // A lost path reads no distance left: it is asked after first, or it would count as arrived.
            if (agent->pathStatus() == platform::NavMeshPathStatus::PathInvalid) {
                Debug::LogWarning("NavMesh path became invalid, switching to fallback");
                if (useFallbackMovement)
                    StartFallback();
                else
                    EndMovement();
                co_return;
            }
            if (agent->remainingDistance() <= pathEndThreshold) {
                EndMovement();
                co_return;
            }
        }
        co_await platform::NextFrame{};
        watched += engine().deltaTime();
    }
    // The loop also exits when the walk has ended or been replaced. Only a walk that is still
    // current has really timed out, and EndMovement then puts the player at the door.
    if (isMoving && walk_ == walk) {
        Debug::LogWarning("NavMesh movement timed out");
        EndMovement();
    }
}

void RobustNavMeshCarDoor::Update() {
    // A second arrival check beside WatchAgent. Whichever sees the arrival first ends the walk,
    // and the other then finds isMoving false. During a straight walk usingNavMesh is false, so
    // the agent's distance cannot end it.
    if (!isMoving || !usingNavMesh) return;
    const platform::NavMeshAgent* agent = playerNavAgent.get();
    if (agent && agent->isActiveAndEnabled() && agent->hasPath() && !agent->pathPending() &&
        agent->pathStatus() != platform::NavMeshPathStatus::PathInvalid && agent->remainingDistance() < pathEndThreshold)
        EndMovement();
}

void RobustNavMeshCarDoor::StartFallback() {
    // Handed over from the agent walk, the player's scripts are already off and their record is kept;
    // the agent lets go, or it would hold the player on the mesh against the straight walk.
    if (!isMoving) control_.Take(*playerTransform, false);
    if (playerNavAgent) playerNavAgent->SetEnabled(false);
    usingNavMesh = false;
    isMoving = true;
    // The new number also retires a WatchAgent that handed over to this walk.
    StartCoroutine(MoveStraight(++walk_));
}

platform::Routine RobustNavMeshCarDoor::MoveStraight(std::uint64_t walk) {
    // Both ends are read once, so a door point that moves during the walk does not bend the line;
    // EndMovement reads its position afresh.
    const Vec3 from = playerTransform ? playerTransform->transform().position() : Vec3{};
    const Vec3 to = leftDoorPoint ? leftDoorPoint->transform().position() : from;
    float duration = Vec3::Distance(from, to) / fallbackMoveSpeed;
    // Written as a negated test so that NaN is caught as well as zero. Starting exactly at the
    // door gives 0, which would make the division for t meaningless; 10 units at speed 5 give 2
    // seconds.
    if (!(duration > 0)) duration = 0.1f;
    Debug::Log(platform::Format("Fallback movement from {0} to {1} over {2} seconds", car_door::Text(from),
                                car_door::Text(to), duration));
    float elapsed = 0;
    while (elapsed < duration) {
        // Checked before each position write, so a cancelled walk cannot drag the player after
        // control has been given back.
        if (walk_ != walk) co_return;
        const float t = elapsed / duration;
        // An empty curve means constant speed. The clamp keeps a curve that overshoots from
        // carrying the player beyond either end.
        const float progress = platform::mathf::Clamp01(fallbackCurve ? fallbackCurve(t) : t);
        if (playerTransform) playerTransform->transform().SetPosition(Vec3::Lerp(from, to, progress));
        co_await platform::NextFrame{};
        elapsed += engine().deltaTime();
    }
    // The loop stops before writing progress 1; the exact final position comes from EndMovement.
    if (walk_ == walk) EndMovement();
}

void RobustNavMeshCarDoor::EndMovement() {
    // Makes a repeated call do nothing, so control is given back once per walk.
    if (!isMoving) return;
    ++walk_;  // whatever routine still watches this walk stops
    // The agent lets go first: an enabled agent would take the placement at the door as a warp.
    if (playerNavAgent) playerNavAgent->SetEnabled(false);
    if (playerTransform && leftDoorPoint) playerTransform->transform().SetPosition(leftDoorPoint->transform().position());
    control_.Give();
    isMoving = false;
    if (faceCarAfterMove && playerTransform) car_door::FaceCar(playerTransform->transform(), transform().position());
    Debug::Log(std::string("Movement completed using ") + (usingNavMesh ? "NavMesh" : "Fallback") + " method");
}

}  // namespace courier
