/*
 * Builds the city's walking people: the paths and managers at scene build, the figures themselves
 * later through factories. BuildPedestrians creates a switched-off root, hands it to the hub, and
 * gives the spawner, the walkways and the hub functions that make a pedestrian, a walker or an
 * emoji on demand. Those functions outlive the call, so they capture plain values and open their
 * own SceneBuilder instead of borrowing the one passed in.
 */
#include <string>

#include "game/gameplay_parts.h"
#include "platform/animator.h"
#include "platform/nav_agent.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "progression/game_manager.h"
#include "world/move_path.h"
#include "world/npc_manager.h"
#include "world/pedistrion_controller.h"
#include "world/simple_nav_mesh_patrol.h"
#include "world/walk_path.h"

namespace courier {

namespace {

// Indexed with voice & 3, so the table must keep four entries.
const platform::Color kVoiceColors[4] = {
    {0.25f, 0.35f, 0.7f, 1}, {0.75f, 0.3f, 0.45f, 1}, {0.3f, 0.6f, 0.35f, 1}, {0.85f, 0.6f, 0.2f, 1}};

// Adds a kinematic body without a collider; the caller adds one of fitting shape.
platform::GameObject* Limb(SceneBuilder& b, const char* name, platform::GameObject* bones, platform::Vec3 at,
                           float mass) {
    platform::GameObject* limb = b.At(name, at, bones);
    auto* body = limb->AddComponent<platform::Rigidbody>();
    body->mass = mass;
    body->SetKinematic(true);  // limbs ride with the walking body until it falls
    return limb;
}

/// One pedestrian: a walking body and its capsule, an animator, a skeleton of limbs that fall as a
/// ragdoll, an anchor for the emoji, the patrol and its sleep switch. Built as a root at the origin.
platform::GameObject* MakePedestrian(platform::Engine& engine, int voice, float hitForce) {
    platform::BuildScope scope(engine);
    SceneBuilder b{engine};
    platform::GameObject* npc = b.Obj("Pedestrian");
    auto* agent = npc->AddComponent<platform::NavMeshAgent>();
    agent->radius = 0.3f;
    npc->AddComponent<platform::Animator>();
    auto* body = npc->AddComponent<platform::Rigidbody>();
    // Steered by its agent: a push from the walker must neither float it away nor tip it over.
    body->mass = 60;
    body->useGravity = false;
    // Strong drag lets a shove die out quickly, and the zero limit on angular velocity below keeps
    // the body from turning under it.
    body->drag = 10;
    body->maxAngularVelocity = 0;

    platform::GameObject* model = b.At("Model", {0, 0, 0}, npc);
    auto* capsule = model->AddComponent<platform::CapsuleCollider>();
    // Matches the drawn capsule: radius 0.3 is half the width of 0.6, and a height of 1.7 around
    // 0.95 spans 0.1 to 1.8 above the feet. Change both together, or people will be bumped where
    // they are not seen.
    capsule->radius = 0.3f;
    capsule->height = 1.7f;
    capsule->center = {0, 0.95f, 0};
    auto* shape = model->AddComponent<platform::Shape>();
    shape->kind = platform::Shape::Kind::Capsule;
    shape->size = {0.6f, 1.7f, 0.6f};
    shape->offset = {0, 0.95f, 0};
    // The mask wraps any number into 0 to 3, so voice 5 gets colour 1. The patrol's type below
    // uses the same mask, which keeps colour and type paired.
    shape->color = kVoiceColors[voice & 3];

    platform::GameObject* bones = b.Obj("Bones", npc);
    platform::GameObject* hips = Limb(b, "Hips", bones, {0, 1.0f, 0}, 30);
    auto* torso = hips->AddComponent<platform::BoxCollider>();
    torso->size = {0.45f, 0.7f, 0.3f};
    // The torso box spans 0.65 to 1.35 in height, inside the walking capsule, so it stays off
    // while the pedestrian walks. The head's sphere is off for the same reason.
    torso->SetEnabled(false);
    platform::GameObject* head = Limb(b, "Head", bones, {0, 1.6f, 0}, 5);
    auto* skull = head->AddComponent<platform::SphereCollider>();
    skull->radius = 0.13f;
    skull->SetEnabled(false);

    platform::GameObject* emoji = b.At("EmojiPosition", {0, 2.2f, 0}, npc);

    auto* patrol = npc->AddComponent<SimpleNavMeshPatrol>();
    patrol->npc_type = static_cast<NpcType>(voice & 3);
    patrol->hittForce = hitForce;
    // The patrol gets the capsule and body and the controller below gets the model and bones, so
    // both must be built before this point.
    patrol->mainCollider = capsule;
    patrol->mainRigidbody = body;
    patrol->EmojiPosition = emoji;
    auto* controller = npc->AddComponent<PedistrionController>();
    controller->childGameobject = model;
    controller->bones = bones;
    return npc;
}

/// A walkway's person: an agent and a figure, no body (walkers keep to their walkways).
platform::GameObject* MakeWalker(platform::Engine& engine) {
    platform::BuildScope scope(engine);
    SceneBuilder b{engine};
    platform::GameObject* person = b.Obj("Walker");
    person->AddComponent<platform::NavMeshAgent>()->radius = 0.3f;
    person->AddComponent<platform::Animator>();
    auto* shape = person->AddComponent<platform::Shape>();
    shape->kind = platform::Shape::Kind::Capsule;
    shape->size = {0.55f, 1.7f, 0.55f};
    // Half the height of 1.7, which stands the figure's feet at the object's origin.
    shape->offset = {0, 0.85f, 0};
    shape->color = {0.55f, 0.5f, 0.45f, 1};
    return person;
}

/// A sad face over a pedestrian that goes by itself.
platform::GameObject* MakeEmoji(platform::Engine& engine, platform::Color color, float seconds) {
    platform::BuildScope scope(engine);
    SceneBuilder b{engine};
    platform::GameObject* emoji = b.Obj("SadEmoji");
    auto* shape = emoji->AddComponent<platform::Shape>();
    shape->size = {0.35f, 0.35f, 0.05f};
    shape->color = color;
    // The removal is scheduled at creation, so whoever spawns the emoji need not clean it up, but
    // must not keep the pointer beyond that delay.
    platform::Destroy(emoji, seconds);
    return emoji;
}

}  // namespace

// Works without a hub, but then nothing here receives the root to switch it on, and no emoji
// factories are set.
void BuildPedestrians(SceneBuilder& b, const PedestrianData& people, const PlayerPart& player, GameManager* hub) {
    // Off until the scene hub's staged start switches it on.
    platform::GameObject* root = b.Obj("Pedestrians", nullptr, false);
    if (hub) {
        hub->NpcObject = root;
        // Copied to a local so that the factories hold the number itself and not a reference into
        // the data.
        const float seconds = people.emojiSeconds;
        hub->SadEmojies = {
            [seconds](platform::Engine& e) { return MakeEmoji(e, {0.95f, 0.8f, 0.2f, 1}, seconds); },
            [seconds](platform::Engine& e) { return MakeEmoji(e, {0.4f, 0.6f, 0.95f, 1}, seconds); }};
    }
    b.Obj("NPCs", root);
    platform::GameObject* paths = b.Obj("Paths", root);
    for (std::size_t i = 0; i < people.paths.size(); ++i) {
        platform::GameObject* path = b.Obj("Path_" + std::to_string(i + 1), paths);
        // The tag marks the object as a path. Paths are numbered from 1 but waypoints from 0, so
        // the first point is Path_1/Waypoint_0, and the points are created in walking order.
        path->tag = "Path";
        for (std::size_t p = 0; p < people.paths[i].size(); ++p)
            b.At("Waypoint_" + std::to_string(p), people.paths[i][p], path);
    }

    auto* wake = root->AddComponent<PedistrionManager>();
    // Distances are measured from the main camera when there is one, with the on-foot player as
    // the fallback.
    wake->player = player.camera ? player.camera->gameObject() : player.player;
    wake->activationDistance = people.activationDistance;
    wake->checkInterval = people.checkInterval;
    auto* spawner = root->AddComponent<NpcManager>();
    spawner->moveSpeed = people.moveSpeed;
    spawner->waitTimeAtWaypoint = people.waitTimeAtWaypoint;
    spawner->spawnDelay = people.spawnDelay;
    // Adds one factory per entry, so a voice listed twice appears twice among the prefabs, and an
    // empty list leaves the spawner with none.
    for (int voice : people.voices) {
        const float force = people.hitForce;
        spawner->npcPrefabs.push_back([voice, force](platform::Engine& e) { return MakePedestrian(e, voice, force); });
    }

    for (std::size_t i = 0; i < people.walkways.size(); ++i) {
        const PedestrianData::Walkway& way = people.walkways[i];
        auto* walkway = b.Obj("WalkPath_" + std::to_string(i + 1), root)->AddComponent<WalkPath>();
        walkway->lanes = way.lanes;
        // The walkway's list holds a single factory that captures nothing, so its walkers share
        // one look.
        walkway->people = {[](platform::Engine& e) { return MakeWalker(e); }};
        walkway->walkersPerLane = way.walkersPerLane;
        walkway->animName = way.anim;
        walkway->walkSpeed = way.walkSpeed;
        walkway->runSpeed = way.runSpeed;
        walkway->loop = way.loop;
        walkway->forward = way.forward;
        walkway->randXRange = way.sidewaysX;
        walkway->randZRange = way.sidewaysZ;
    }
}

}  // namespace courier
