/*
 * Walks a person from point to point along one lane and, at the lane's end, either starts the lane
 * over or swaps the person for a replacement. MyStart picks the lane, the direction and the first
 * point, and Start fetches the agent and the animator. From then on Update compares the distance
 * to the target with a threshold, and Advance picks the next point and asks the agent for a path
 * to it. When no mesh is found near a target, isWaitingForPath hands the movement to a straight
 * walk inside Update until the timeout runs out.
 */
#include "world/move_path.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "world/walk_path.h"

namespace courier {

namespace {
float Planar(platform::Vec3 a, platform::Vec3 b) {
    return platform::Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}
constexpr float kFallbackTurn = 2.0f;  // radians per second
// Planar distance to the target at which the straight walk stops moving and the lane-end handling
// in Update applies.
constexpr float kEndOfLane = 1.0f;     // metres
}  // namespace

void MovePath::MyStart(int lane, int i, std::string anim, bool loops, bool forwards, float walk, float run) {
    w = lane;
    animName = std::move(anim);
    loop = loops;
    forward = forwards;
    walkSpeed = walk;
    runSpeed = run;
    // The index at which a forward walk ends and a backward loop starts over: 10 points on lane 0
    // give 8.
    targetPointsTotal = walkPath ? walkPath->getPointsNum(0) - 2 : 0;
    if (!navMeshInitialized) InitializeNavMesh();
    int first;
    if (loop) {
        // With a total of 8, a looping walker given 3 heads for 4 forwards or 3 backwards. A start
        // of 0 or 8 is replaced by 1 forwards or 8 backwards.
        if (i < 1 || i >= targetPointsTotal)
            first = forward ? 1 : targetPointsTotal;
        else
            first = forward ? i + 1 : i;
    } else {
        // The index is not range-checked for a walker that does not loop, so the caller has to
        // pass one that fits the lane.
        first = forward ? i + 1 : i;
    }
    targetPoint = first;
    if (walkPath) finishPos = walkPath->getNextPoint(w, targetPoint);
    SetNavMeshDestination();
}

// The two multipliers count only while the flag is set, and only for the "walk" and "run" states.
void MovePath::InitializeAnimation(bool overrideAnimation, float walk, float run) {
    _overrideDefaultAnimationMultiplier = overrideAnimation;
    _customWalkAnimationMultiplier = walk;
    _customRunAnimationMultiplier = run;
}

void MovePath::SetLookPosition() {
    platform::Vec3 to = finishPos - transform().position();
    to.y = 0;
    // A walker standing on its target has no direction to face, so it keeps its rotation.
    if (to.Magnitude() > 1e-4f) transform().SetRotation(platform::Quat::LookRotation(to.Normalized()));
}

void MovePath::SnapToGround() {
    platform::Transform& t = transform();
    platform::RaycastHit hit;
    // Its own body is not the ground it stands on.
    if (!platform::Physics::RaycastIgnoring(gameObject(), t.position() + t.up() * 2.0f, -t.up(), hit)) return;
    // The target's height changes along with the walker's: the straight walk moves toward
    // finishPos in all three axes and would otherwise pull the walker off the ground.
    finishPos.y = hit.point.y;
    platform::Vec3 at = t.position();
    at.y = hit.point.y;
    t.SetPosition(at);
}

void MovePath::Start() {
    animator = GetComponent<platform::Animator>();
    navAgent = GetComponent<platform::NavMeshAgent>();
    InitializeNavMesh();
    // The spawner starts the walk before the walker has taken its agent: the first target's destination
    // is asked for now, or the walker would stand until its fallback straight walk got it going.
    if (walkPath) SetNavMeshDestination();
    if (animator) {
        if (!animName.empty()) animator->CrossFade(animName, 0.1f, 0);
        baseAnimatorSpeed_ = animator->speed;
    }
}

void MovePath::InitializeNavMesh() {
    // Without an agent the flag stays unset, so the call from Start can still do the setup after
    // an early MyStart.
    if (navMeshInitialized || !navAgent) return;
    if (useNavMesh) {
        navAgent->speed = CurrentSpeed();
        navAgent->stoppingDistance = stoppingDistance;
        navAgent->updateRotation = updateRotation;
        const bool running = animName == "run";
        navAgent->acceleration = running ? 12.0f : 8.0f;
        navAgent->angularSpeed = running ? 180.0f : angularSpeed;
    } else {
        // With the agent off, AgentUsed is false and Update walks the person straight from target
        // to target.
        navAgent->SetEnabled(false);
    }
    navMeshInitialized = true;
}

void MovePath::OnEnable() {
    // The useNavMesh test keeps an agent that InitializeNavMesh switched off from coming back on.
    if (navAgent && useNavMesh) navAgent->SetEnabled(true);
}

void MovePath::OnDisable() {
    if (navAgent) navAgent->SetEnabled(false);
}

bool MovePath::AgentUsed() const {
    return useNavMesh && navAgent && navAgent->isActiveAndEnabled();
}

platform::Vec3 MovePath::OffsetTarget() const {
    return finishPos + platform::Vec3{randXFinish, 0, randZFinish};
}

void MovePath::SetNavMeshDestination() {
    if (!AgentUsed()) return;
    const platform::Vec3 target = OffsetTarget();
    const platform::NavMesh& mesh = platform::Navigation::mesh();
    platform::Vec3 hit;
    // Looks within 2 m of the target first; if that fails, the loop tries radii from 1 m up to 5
    // m.
    bool found = mesh.SamplePosition(target, 2.0f, platform::NavMesh::kAllAreas, &hit);
    for (float radius = 1.0f; !found && radius <= 5.0f; radius += 1.0f)
        found = mesh.SamplePosition(target, radius, platform::NavMesh::kAllAreas, &hit);
    if (found && navAgent->SetDestination(hit)) {
        isWaitingForPath = false;
        pathfindingTimer = 0;
        return;
    }
    platform::Debug::LogWarning(platform::Format("Cannot find NavMesh near ({0:F2}, {1:F2}, {2:F2}). Using fallback movement.",
                                                 target.x, target.y, target.z));
    // Update now walks straight until a later call finds a destination or pathfindingTimeout
    // passes.
    isWaitingForPath = true;
    pathfindingTimer = 0;
}

// With a total of 8, forwards goes 7, 8, 0 and backwards 1, 0, 8. The wrap concerns loopers only,
// since Update does not call this for other walkers at either end.
void MovePath::Advance() {
    if (forward)
        targetPoint = targetPoint >= targetPointsTotal ? 0 : targetPoint + 1;
    else
        targetPoint = targetPoint <= 0 ? targetPointsTotal : targetPoint - 1;
    if (walkPath) finishPos = walkPath->getNextPoint(w, targetPoint);
    SetNavMeshDestination();
}

void MovePath::Update() {
    if (!walkPath) return;
    const float dt = platform::Time::deltaTime();
    const float speed = CurrentSpeed();
    const platform::Vec3 T = OffsetTarget();
    platform::Transform& t = transform();
    const float d = Planar(t.position(), T);

    // Movement.
    if (AgentUsed() && std::abs(navAgent->speed - speed) > 0.01f) navAgent->speed = speed;
    bool test = true;
    float reach = d;
    if (AgentUsed() && !isWaitingForPath) {
        // While a path is still being computed the remaining distance says nothing about the new
        // target, so no advance is made on it.
        test = !navAgent->pathPending();
        reach = navAgent->remainingDistance();
    }
    if (test && reach < ReachThreshold() && (loop || (targetPoint > 0 && targetPoint < targetPointsTotal)))
        Advance();
    if (!AgentUsed() || isWaitingForPath) {
        platform::Vec3 look{T.x - t.position().x, 0, T.z - t.position().z};
        if (look.Magnitude() > 1e-4f) {
            const platform::Quat want = platform::Quat::LookRotation(look.Normalized());
            const float angle = platform::Quat::Angle(t.rotation(), want);
            // The turn limit in degrees: at 0.02 s per frame about 2.3. A gap of 90 degrees is
            // closed by that share, and one within the limit at once, which also keeps a zero
            // angle out of the division.
            const float step = kFallbackTurn * dt * 57.2957795f;
            t.SetRotation(angle <= step ? want : platform::Quat::Slerp(t.rotation(), want, step / angle));
        }
        if (d > kEndOfLane) t.SetPosition(platform::Vec3::MoveTowards(t.position(), finishPos, speed * dt));
    }
    if (d <= kEndOfLane) {
        if (forward && targetPoint == targetPointsTotal) {
            if (loop) {
                finishPos = walkPath->getStartPoint(w);
                targetPoint = 0;
                SetNavMeshDestination();
            } else if (!gameObject()->destroyRequested()) {
                walkPath->SpawnReplacement(w, true, walkSpeed, runSpeed);
                platform::Destroy(gameObject());
                return;
            }
        } else if (!forward && targetPoint == 0) {
            if (loop) {
                finishPos = walkPath->getNextPoint(w, targetPointsTotal);
                targetPoint = targetPointsTotal;
                SetNavMeshDestination();
            } else if (!gameObject()->destroyRequested()) {
                walkPath->SpawnReplacement(w, false, walkSpeed, runSpeed);
                platform::Destroy(gameObject());
                return;
            }
        }
    }

    // Fallback timeout.
    if (isWaitingForPath) {
        pathfindingTimer += dt;
        if (pathfindingTimer >= pathfindingTimeout) {
            isWaitingForPath = false;
            pathfindingTimer = 0;
        }
    }

    UpdateAnimationSpeed();
}

void MovePath::UpdateAnimationSpeed() {
    if (!animator) return;
    const float s = CurrentSpeed();
    float animSpeed = baseAnimatorSpeed_;  // any other state keeps its own speed, never compounded
    // Walking at 1.5 m/s plays at 1.8, running at 6 m/s at 2, unless custom multipliers are set.
    if (animName == "walk")
        animSpeed = _overrideDefaultAnimationMultiplier ? s * _customWalkAnimationMultiplier : s * 1.2f;
    else if (animName == "run")
        animSpeed = _overrideDefaultAnimationMultiplier ? s * _customRunAnimationMultiplier : s / 3.0f;
    // Kept in step with how fast the agent really goes; someone meant to stand (speed 0) is left alone.
    if (AgentUsed() && s > 0.0f) {
        // An agent doing 0.75 of its 1.5 m/s halves the rate, 1.8 to 0.9. One that is blocked
        // keeps a tenth of it instead of freezing in mid-step.
        const float v = navAgent->velocity().Magnitude();
        animSpeed *= v > 0.1f ? v / s : 0.1f;
    }
    animator->speed = animSpeed;
}

}  // namespace courier
