/*
 * Moves the player to the car door along a short list of points. Entering the trigger records the
 * start; CreatePath then has GeneratePath fill pathPoints, using IsPathClear to choose between the
 * straight line and corners of the car's box, and starts FollowPath, which moves the player frame
 * by frame. isMoving keeps a second walk from starting, and both the end of the walk and OnDisable
 * hand control back and clear it.
 */
#include "vehicles/car_obstacle_avoidance_path.h"

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"

namespace courier {

using platform::Debug;
using platform::Vec3;

void CarObstacleAvoidancePath::Start() {
    platform::Collider* lastTrigger = nullptr;
    platform::Collider* firstSolid = nullptr;
    for (platform::Collider* c : gameObject()->GetComponents<platform::Collider>()) {
        if (c->isTrigger)
            lastTrigger = c;
        else if (!firstSolid)
            firstSolid = c;
    }
    // The trigger is replaced by what was found on this object, while a solid collider assigned
    // beforehand is kept.
    triggerCollider = lastTrigger;
    if (!carSolidCollider) carSolidCollider = firstSolid;
    if (!triggerCollider) {
        auto* zone = gameObject()->AddComponent<platform::BoxCollider>();
        zone->isTrigger = true;
        // Without a trigger collider there would be no zone to enter, so a default box is added.
        zone->size = {6, 3, 8};
        triggerCollider = zone;
    }
    if (!carSolidCollider)
        Debug::LogWarning(
            "No solid collider assigned! Please assign the car's solid collider for proper obstacle avoidance.");
}

void CarObstacleAvoidancePath::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    playerTransform = other->gameObject();
    entryPoint = playerTransform->transform().position();
    playerInTrigger = true;
    Debug::Log(platform::Format("Player entered car trigger at: {0}", car_door::Text(entryPoint)));
    if (moveOnTriggerEnter && !isMoving) CreatePath();
}

void CarObstacleAvoidancePath::OnTriggerExit(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    playerInTrigger = false;
    Debug::Log("Player exited car trigger zone");
}

// Switched off mid-walk, the walk's routine stops with it: the player must not be left without control.
void CarObstacleAvoidancePath::OnDisable() {
    if (!isMoving) return;
    control_.Give();
    isMoving = false;
}

void CarObstacleAvoidancePath::TriggerPathMovement() {
    if (playerInTrigger && !isMoving) CreatePath();
}

void CarObstacleAvoidancePath::CreatePath() {
    if (!playerTransform || !leftDoorPoint || isMoving) {
        Debug::LogWarning("Cannot create path: missing references or already moving");
        return;
    }
    // The path begins where the player entered the zone, not at the position they hold when this
    // runs.
    GeneratePath(entryPoint);
    if (pathPoints.empty()) {
        Debug::LogError("Failed to generate valid path!");
        return;
    }
    StartCoroutine(FollowPath());
}

// The walker's body, standing at `from`, swept toward `to` for the length of the leg: the region the walk
// covers and no more (a capsule lying along the leg and swept again would test the ground past its end).
bool CarObstacleAvoidancePath::IsPathClear(Vec3 from, Vec3 to) const {
    const platform::Collider* car = carSolidCollider.get();
    const Vec3 lift{0, kProbeHeight, 0};
    const Vec3 a = from + lift, b = to + lift;
    const Vec3 delta = b - a;
    const float distance = delta.Magnitude();
    // With no car collider there is nothing to avoid, and a leg of no length has no direction to
    // cast along; both count as clear.
    if (!car || distance < 1e-5f) return true;
    const Vec3 direction = delta / distance;
    platform::CastFilter filter;
    filter.layerMask = obstacleLayer;
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(a, direction, hit, distance, filter) && hit.collider == car) return false;
    // The ray tests only the centre line; this sweep adds the body's width, catching a car that
    // the line misses by less than kBodyRadius. In both tests a hit on something other than the
    // car does not block the leg.
    if (platform::Physics::CapsuleCast(a, a, kBodyRadius, direction, hit, distance, filter) && hit.collider == car)
        return false;
    return true;
}

void CarObstacleAvoidancePath::GeneratePath(Vec3 start) {
    pathPoints.clear();
    if (!leftDoorPoint) return;
    const Vec3 door = leftDoorPoint->transform().position();
    if (IsPathClear(start, door)) {
        pathPoints = {start, door};
        Debug::Log("Using direct path - no obstacles detected");
        return;
    }
    pathPoints.push_back(start);
    if (carSolidCollider) {
        const car_door::Bounds box = car_door::WorldBounds(*carSolidCollider);
        const Vec3 c = box.center;
        // With half sizes of 1 by 2.5 and an avoidanceDistance of 1, the corners stand 2 and 3.5
        // from the centre.
        const float x = box.extents.x + avoidanceDistance, z = box.extents.z + avoidanceDistance;
        // The corners stand where the walker walks: at the height it entered at, not the car's middle.
        const float y = start.y;
        // In order round the box, along world axes: 0 is (-x, +z), 1 is (+x, +z), 2 is (+x, -z)
        // and 3 is (-x, -z). The candidate choice below relies on this order.
        const Vec3 corners[4] = {{c.x - x, y, c.z + z}, {c.x + x, y, c.z + z}, {c.x + x, y, c.z - z}, {c.x - x, y, c.z - z}};
        Vec3 d{c.x - start.x, 0, c.z - start.z};
        d = d.Magnitude() < 0.00001f ? Vec3{} : d.Normalized();
        const Vec3 f = transform().forward();
        std::vector<int> candidates;
        // The sign of this cross product tells which side the walker comes from. For a car facing
        // +z and a walker on its -x side, d is (1, 0, 0) and f is (0, 0, 1), giving 1, so corner 0
        // is taken first.
        if (d.x * f.z - d.z * f.x > 0) {
            candidates.push_back(0);
            // The second corner on that side is a candidate only when it lies nearer the door than
            // the first.
            if (Vec3::Distance(door, corners[3]) < Vec3::Distance(door, corners[0])) candidates.push_back(3);
        } else {
            candidates.push_back(1);
            if (Vec3::Distance(door, corners[2]) < Vec3::Distance(door, corners[1])) candidates.push_back(2);
        }
        Vec3 last = start;
        for (int corner : candidates) {
            // The first pass repeats the straight test that failed above, so the first corner goes
            // in; the second is added only if the door is still blocked from there.
            if (IsPathClear(last, door)) break;
            pathPoints.push_back(corners[corner]);
            last = corners[corner];
        }
    }
    pathPoints.push_back(door);
    Debug::Log(platform::Format("Generated obstacle-avoiding path with {0} points", pathPoints.size()));
}

platform::Routine CarObstacleAvoidancePath::FollowPath() {
    isMoving = true;
    Debug::Log(platform::Format("Following path with {0} points", pathPoints.size()));
    // Holding the body kinematic keeps gravity and forces from working against the positions set
    // below.
    if (playerTransform) control_.Take(*playerTransform, true);
    // The walk spans many frames and pathPoints is public and refilled by GeneratePath, so it
    // follows its own copy.
    const std::vector<Vec3> path = pathPoints;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec3 from = path[i], to = path[i + 1];
        float duration = Vec3::Distance(from, to) / moveSpeed;
        // Two points at the same place would give a duration of zero; written as a negation, the
        // test also catches NaN.
        if (!(duration > 0)) duration = 0.1f;
        float elapsed = 0;
        while (elapsed < duration) {
            elapsed += engine().deltaTime();
            // Progress restarts on each leg, so with the default curve the walker slows down and
            // speeds up again at every corner. At 5 units per second, a leg of 10 takes 2 seconds.
            const float progress = platform::mathf::Clamp01(moveCurve ? moveCurve(elapsed / duration) : elapsed / duration);
            if (playerTransform) playerTransform->transform().SetPosition(Vec3::Lerp(from, to, progress));
            co_await platform::NextFrame{};
        }
    }
    // Lands on the door's present position, which may differ from the path's last point if the
    // door point moved during the walk.
    if (playerTransform && leftDoorPoint) playerTransform->transform().SetPosition(leftDoorPoint->transform().position());
    control_.Give();
    isMoving = false;
    if (faceCarAfterMove && playerTransform) car_door::FaceCar(playerTransform->transform(), transform().position());
    Debug::Log("Obstacle-avoiding path completed!");
}

}  // namespace courier
