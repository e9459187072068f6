/*
 * Sends a pedestrian back and forth along its waypoints with a pause at each, and handles being
 * bumped by the player or hit by the player's vehicle. OnEnable collects the components and the
 * ragdoll's limbs, which Start then puts to rest after setting off the patrol. Update watches the
 * distance left and starts the waypoint wait, whose end picks the next waypoint. A bump runs a
 * second wait with its own flag, while a vehicle hit turns the body into a ragdoll and ends the
 * patrol for good.
 */
#include "world/simple_nav_mesh_patrol.h"

#include <algorithm>

#include "core/game_hub.h"
#include "core/sound_board.h"
#include "platform/engine.h"
#include "world/pedistrion_controller.h"

namespace courier {

namespace {
// The body a pedestrian walks with is not a limb of its ragdoll, though it sits on the same object tree.
template <class T>
std::vector<platform::Ref<T>> Limbs(platform::GameObject* root, const T* walking) {
    std::vector<platform::Ref<T>> out;
    // With no walking body given, every part found counts as a limb.
    for (T* part : root->GetComponentsInChildren<T>(true))
        if (part != walking) out.emplace_back(part);
    return out;
}
}  // namespace

void SimpleNavMeshPatrol::OnEnable() {
    agent = GetComponent<platform::NavMeshAgent>();
    animator = GetComponent<platform::Animator>();
    if (agent) {
        agent->speed = moveSpeed;
        agent->stoppingDistance = stoppingDistance;
        agent->autoBraking = true;
        agent->updateRotation = true;
    }
    // The main body and collider have to be assigned by now: SetRagdollState gives them the
    // opposite state to the limbs, so they must not end up in these lists.
    ragdollRigidbodies = Limbs<platform::Rigidbody>(gameObject(), mainRigidbody.get());
    ragdollColliders = Limbs<platform::Collider>(gameObject(), mainCollider.get());
    _pedistrionController = GetComponent<PedistrionController>();
}

void SimpleNavMeshPatrol::Start() {
    if (startMovingOnAwake && !waypoints.empty()) StartPatrol();
    // Until a vehicle hit, the limbs are kinematic with their colliders off, and the main body
    // does the colliding.
    SetRagdollState(false);
}

void SimpleNavMeshPatrol::OnDisable() {
    // A pedestrian put to sleep loses its waits with their routines; awake again, it walks on instead of
    // standing forever in a wait that can no longer end. A bump's stop cut short ends its taunt too, or
    // the pedestrian would wake still taunting and keep the pose until it was bumped again.
    if (isWaitOnCollide && animator) animator->SetBool("taunt", false);
    isWaiting = false;
    isWaitOnCollide = false;
    // An emptied handle no longer counts as running, so the next arrival can start a fresh wait.
    waypointWait_ = {};
    collideWait_ = {};
}

// Sets a destination but does not lift a stop made by StopPatrol; ResumePatrol does that.
void SimpleNavMeshPatrol::StartPatrol() {
    if (animator && !movementBoolParam.empty()) animator->SetBool(movementBoolParam, true);
    SetDestinationToCurrent();
}

void SimpleNavMeshPatrol::StopPatrol() {
    if (agent && agent->isActiveAndEnabled()) agent->SetStopped(true);
    if (animator) {
        if (!movementBoolParam.empty()) animator->SetBool(movementBoolParam, false);
        if (!idleTriggerParam.empty()) animator->SetTrigger(idleTriggerParam);
    }
}

void SimpleNavMeshPatrol::ResumePatrol() {
    // An agent that is off or away from the mesh is left as it is, and the walking animation is
    // not switched on either.
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
    agent->SetStopped(false);
    if (animator && !movementBoolParam.empty()) animator->SetBool(movementBoolParam, true);
}

// Sends the agent nowhere by itself. StartPatrol or JumpToWaypoint has to follow if the patrol is
// already under way.
void SimpleNavMeshPatrol::SetWaypoints(std::vector<platform::Ref<platform::GameObject>> points) {
    waypoints = std::move(points);
    currentWaypointIndex = 0;
    movingForward = true;
}

void SimpleNavMeshPatrol::SetSpeed(float speed) {
    // Stored as well as applied, because OnEnable writes the stored value to the agent again.
    moveSpeed = speed;
    if (agent) agent->speed = speed;
}

void SimpleNavMeshPatrol::SetStoppingDistance(float distance) {
    // The same value tells Update when a waypoint counts as reached.
    stoppingDistance = distance;
    if (agent) agent->stoppingDistance = distance;
}

// An index outside the list is ignored. The direction is kept: after a jump to 2 on the way back,
// the next waypoint is 1.
void SimpleNavMeshPatrol::JumpToWaypoint(int index) {
    if (index < 0 || index >= static_cast<int>(waypoints.size())) return;
    currentWaypointIndex = index;
    SetDestinationToCurrent();
}

void SimpleNavMeshPatrol::SetAnimationParameters(std::string movement, std::string velocity, std::string idle) {
    movementBoolParam = std::move(movement);
    velocityFloatParam = std::move(velocity);
    idleTriggerParam = std::move(idle);
}

void SimpleNavMeshPatrol::ForceIdleAnimation() {
    if (!animator) return;
    if (!movementBoolParam.empty()) animator->SetBool(movementBoolParam, false);
    if (!idleTriggerParam.empty()) animator->SetTrigger(idleTriggerParam);
}

void SimpleNavMeshPatrol::ForceMovementAnimation() {
    if (animator && !movementBoolParam.empty()) animator->SetBool(movementBoolParam, true);
}

float SimpleNavMeshPatrol::CurrentSpeed() const {
    return agent ? agent->velocity().Magnitude() : 0.0f;
}

void SimpleNavMeshPatrol::SetDestinationToCurrent() {
    if (currentWaypointIndex < 0 || currentWaypointIndex >= static_cast<int>(waypoints.size())) return;
    const auto& point = waypoints[currentWaypointIndex];
    // On any of these the agent keeps the destination it had. The waypoint's position is read once
    // per call, so a waypoint that moves later is not followed.
    if (!point || !useNavMesh || !agent || !agent->isActiveAndEnabled()) return;
    agent->SetDestination(point->transform().position());
}

void SimpleNavMeshPatrol::NextWaypoint() {
    const int count = static_cast<int>(waypoints.size());
    // A single waypoint has no neighbour to turn to: the turns below would give index -1 or 1,
    // both outside the list.
    if (count < 2) return;
    if (movingForward) {
        // Turns round at the ends without visiting them twice: four waypoints give 0, 1, 2, 3, 2,
        // 1, 0, 1.
        if (++currentWaypointIndex >= count) {
            currentWaypointIndex = count - 2;
            movingForward = false;
        }
    } else if (--currentWaypointIndex < 0) {
        currentWaypointIndex = 1;
        movingForward = true;
    }
    SetDestinationToCurrent();
}

void SimpleNavMeshPatrol::Update() {
    // A pending path has no settled distance yet, and judging by it could count a waypoint as
    // reached before the walk there began.
    if (agent && agent->isActiveAndEnabled() && !waypoints.empty() && !isWaiting && !agent->pathPending() &&
        agent->remainingDistance() < stoppingDistance) {
        if (waitTimeAtWaypoint > 0) {
            // One wait at a time: a wait already under way is never doubled.
            if (!waypointWait_.running()) waypointWait_ = StartCoroutine(WaitAtWaypoint());
        } else {
            NextWaypoint();
        }
    }
    UpdateAnimation();
}

platform::Routine SimpleNavMeshPatrol::WaitAtWaypoint() {
    isWaiting = true;
    if (agent) agent->SetStopped(true);
    if (animator) {
        if (!movementBoolParam.empty()) animator->SetBool(movementBoolParam, false);
        if (!idleTriggerParam.empty()) animator->SetTrigger(idleTriggerParam);
    }
    co_await platform::WaitForSeconds{waitTimeAtWaypoint};
    // Checked afresh, since the agent may have been switched off or left the mesh during the wait.
    if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->SetStopped(false);
    // Nothing suspends between here and NextWaypoint, so Update cannot run in between and take the
    // waypoint just left for a new arrival.
    isWaiting = false;
    if (animator && !movementBoolParam.empty()) animator->SetBool(movementBoolParam, true);
    NextWaypoint();
}

void SimpleNavMeshPatrol::UpdateAnimation() {
    if (!animator) return;
    const bool moving = !isWaiting && agent && agent->isActiveAndEnabled() && CurrentSpeed() > 0.1f;
    // Written every frame from the real speed, so the switch set by ForceIdleAnimation or
    // ForceMovementAnimation lasts only until the next update.
    if (!movementBoolParam.empty()) animator->SetBool(movementBoolParam, moving);
    if (useVelocityBlending && !velocityFloatParam.empty()) {
        const float configured = agent ? agent->speed : 0.0f;
        // The blend value is a share of the agent's set speed: 1.75 out of 3.5 gives 0.5. A set
        // speed of 0 gives 0 instead of a division by zero.
        const float target = moving && configured > 0 ? CurrentSpeed() / configured : 0.0f;
        const float current = animator->GetFloat(velocityFloatParam);
        // The share of the gap closed this frame: 0.02 s with a smoothing of 5 closes a tenth. The
        // clamp makes a long frame land on the target value instead of overshooting it.
        const float t = std::clamp(platform::Time::deltaTime() * animationSmoothing, 0.0f, 1.0f);
        animator->SetFloat(velocityFloatParam, current + (target - current) * t);
    }
}

void SimpleNavMeshPatrol::OnCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.collider ? collision.collider->gameObject() : nullptr;
    if (!other) return;
    // While a bump's stop is running, further contacts with the player neither repeat the voice
    // nor start another wait.
    if (other->CompareTag("Player") && !isWaitOnCollide) {
        ShowSadEmojies();
        if (animator) animator->SetBool("taunt", true);
        PlayVoice(false);
        if (agent && agent->isActiveAndEnabled()) agent->SetStopped(true);
        if (_pedistrionController) _pedistrionController->Bumped();
        collideWait_ = StartCoroutine(WaitOnCollide());
    }
    if (other->CompareTag("MyVehicle")) {
        // Off the manager's list, the fallen pedestrian is no longer put to sleep and hidden by a
        // distance check.
        if (_pedistrionController) _pedistrionController->removePed();
        if (mainCollider) mainCollider->SetEnabled(false);
        ShowSadEmojies();
        // Has to come before the push, because a kinematic limb does not respond to an impulse.
        SetRagdollState(true);
        // Forward plus up throws the body at 45 degrees from a level vehicle: (0, 1, 1) becomes
        // about (0, 0.71, 0.71). A vehicle pointing straight down cancels the sum, and the zero
        // vector then gives no push.
        platform::Vec3 d = other->transform().rotation() * platform::Vec3::Forward() + platform::Vec3::Up();
        d = d.Magnitude() > 1e-5f ? d.Normalized() : platform::Vec3{};
        // Each limb gets the full hittForce; it is not shared out among them.
        for (const auto& body : ragdollRigidbodies)
            if (body)
                body->AddForceAtPosition(d * hittForce, collision.point, platform::Rigidbody::ForceMode::Impulse);
        if (agent && agent->isActiveAndEnabled()) agent->SetStopped(true);
        PlayVoice(true);
        platform::Destroy(gameObject(), kRemoveDelay);
        // The body stays for kRemoveDelay seconds; with this component off, Update does not send
        // it on to a waypoint meanwhile.
        SetEnabled(false);
    }
}

void SimpleNavMeshPatrol::OnCollisionExit(const platform::Collision&) {
    // The walker stepping away ends nothing: the bump's stop ends on its own clock, and a waypoint wait
    // is not the bump's to end (clearing it here skipped a waypoint and doubled the wait).
}

platform::Routine SimpleNavMeshPatrol::WaitOnCollide() {
    isWaitOnCollide = true;
    co_await platform::WaitForSeconds{kCollideWait};
    if (animator) animator->SetBool("taunt", false);
    if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->SetStopped(false);
    // From here a new contact with the player counts as a bump again.
    isWaitOnCollide = false;
}

void SimpleNavMeshPatrol::PlayVoice(bool knockedDown) {
    SoundBoard* sound = SoundBoard::instance.get();
    if (!sound || !SoundBoard::EffectsOn()) return;
    const std::string* clips[4][2] = {{&sound->maleHit, &sound->maleDie},
                                      {&sound->femaleHit, &sound->femaleDie},
                                      {&sound->boyHit, &sound->boyDie},
                                      {&sound->girlHit, &sound->girlDie}};
    // Keeps the row inside the table: a type above 3 uses the girl's clips, one below 0 the man's.
    const int type = std::clamp(static_cast<int>(npc_type), 0, 3);
    sound->PlaySfx(*clips[type][knockedDown ? 1 : 0], 1.0f);
}

void SimpleNavMeshPatrol::SetRagdollState(bool ragdoll) {
    // The animator goes off with the ragdoll on, or it would go on posing the bones that physics
    // is meant to move.
    if (animator) animator->enabled = !ragdoll;
    if (mainRigidbody) mainRigidbody->SetKinematic(ragdoll);
    for (const auto& body : ragdollRigidbodies)
        if (body) body->SetKinematic(!ragdoll);
    for (const auto& collider : ragdollColliders)
        if (collider) collider->SetEnabled(ragdoll);
    if (mainCollider) mainCollider->SetEnabled(!ragdoll);
}

void SimpleNavMeshPatrol::SetNpcModel(platform::GameObject* model) {
    if (!model) return;
    // Passing the current model again does not destroy it, and without replaceCurrentModel the
    // former one stays.
    if (replaceCurrentModel && model_ && model_.get() != model) platform::Destroy(model_.get());
    model_ = model;
    model->transform().SetParent(&transform(), false);
    // Only the model and its first child are searched. If neither has an animator the field
    // becomes empty, which the other methods check for.
    platform::Animator* found = model->GetComponent<platform::Animator>();
    if (!found && model->transform().childCount() > 0)
        found = model->transform().GetChild(0)->gameObject()->GetComponent<platform::Animator>();
    animator = found;
}

void SimpleNavMeshPatrol::ShowSadEmojies() {
    GameHub* hub = GameHub::instance.get();
    if (!hub || hub->SadEmojies.empty()) return;
    const auto& make = hub->SadEmojies[platform::Random::Range(0, static_cast<int>(hub->SadEmojies.size()))];
    platform::GameObject* emoji = make ? make(gameObject()->engine()) : nullptr;
    if (!emoji) return;
    emoji->SetActive(true);
    emoji->transform().SetParent(&transform(), false);
    // Placed after the parenting, which would otherwise shift it; as a child it then moves along
    // with the pedestrian.
    emoji->transform().SetPosition(EmojiPosition ? EmojiPosition->transform().position() : transform().position());
}

}  // namespace courier
