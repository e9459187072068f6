// Pedestrians on a small square of ground: their spawning, ping-pong patrol and waits, the wake and
// sleep by distance, bumps by the walker and knock-downs by a vehicle.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/game_hub.h"
#include "core/prefs_manager.h"
#include "core/sound_board.h"
#include "platform/engine.h"
#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "world/npc_manager.h"
#include "world/pedistrion_controller.h"
#include "world/simple_nav_mesh_patrol.h"
#include "world/statics.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

// Keeps the names of the clips in the order they were asked for, so a test can check both which
// sounds were played and how often. The volume passed along is not recorded.
class RecordingSound : public SoundBoard {
public:
    std::vector<std::string> played;
    void PlayOrderSound() override {}
    void PlayMaleThanks() override {}
    void PlayFemaleThanks() override {}
    void PlaySfx(const std::string& clip, float) override { played.push_back(clip); }
};

// Flat ground with a navigation mesh, a recording sound board, a hub that counts emojis, and a
// player and a vehicle kept apart from the pedestrians. Tests report collisions by calling the
// patrol's handlers directly, so the moment of a hit is exact.
class PedestriansTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldStatics();
        w = std::make_unique<testing_support::World>();
        platform::NavGeometry g;
        g.AddSurface({0, 0, 0}, {100, 0, 100}, platform::NavMesh::kWalkable);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // mesh to walk on.
        ASSERT_TRUE(platform::Navigation::mesh().Build(g, {}));
        GameObject* ground = w->e().CreateObject("Ground");
        // Half the slab's height below zero, which puts its top at y = 0, level with the walkable
        // surface.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->size = {100, 1, 100};
        sound = w->e().CreateObject("Sound")->AddComponent<RecordingSound>();
        SoundBoard::instance = sound;
        hub = w->e().CreateObject("Hub")->AddComponent<GameHub>();
        GameHub::instance = hub;
        // The hub is given a maker of emojis rather than an object; counting its calls tells how
        // many bumps showed one. The lambda holds `this`, which outlives the hub because TearDown
        // destroys the world first.
        hub->SadEmojies = {[this](platform::Engine& e) {
            ++emojis;
            return e.CreateObject("SadEmoji");
        }};
        player = w->e().CreateObject("Player");
        player->tag = "Player";
        playerCollider = player->AddComponent<platform::CapsuleCollider>();
        vehicle = w->e().CreateObject("Car");
        vehicle->tag = "MyVehicle";
        vehicleCollider = vehicle->AddComponent<platform::BoxCollider>();
        // Both touch pedestrians only when a test says so, not by standing in their way.
        vehicle->transform().SetPosition({300, 0, 300});
        // About 20.2 m from both (0, 0, 0) and (6, 0, 0), the path most tests use, so its
        // pedestrian is inside the 30 m waking range without the player being moved.
        player->transform().SetPosition({3, 0, 20});
        // Set for each test because one of them turns the volume down to 0.
        PrefsManager::SetSoundVolume(1.0f);
    }
    void TearDown() override {
        // Objects are destroyed before the statics are reset, so what they change on their way out
        // does not stay behind.
        w.reset();
        ResetWorldStatics();
    }

    /// A pedestrian as the city's template builds it: agent, animator, walking body and capsule, one
    /// limb, the patrol and its sleep switch.
    static GameObject* Pedestrian(platform::Engine& e) {
        // The scope lasts until the function returns, so the whole pedestrian is put together and
        // its references are set within one build.
        platform::BuildScope scope(e);
        GameObject* npc = e.CreateObject("Pedestrian");
        npc->AddComponent<platform::NavMeshAgent>();
        npc->AddComponent<platform::Animator>();
        auto* body = npc->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        GameObject* model = e.CreateObject("Model", npc);
        auto* capsule = model->AddComponent<platform::CapsuleCollider>();
        capsule->center = {0, 1, 0};
        GameObject* bones = e.CreateObject("Bones", npc);
        GameObject* hips = e.CreateObject("Hips", bones);
        hips->transform().SetPosition({0, 1, 0});  // built at the origin
        // The mass matters to the knock-down test: an impulse of 10 N s on 2 kg gives 5 m/s.
        hips->AddComponent<platform::Rigidbody>()->mass = 2;
        hips->AddComponent<platform::BoxCollider>()->size = {0.4f, 0.6f, 0.3f};
        auto* patrol = npc->AddComponent<SimpleNavMeshPatrol>();
        // The walking capsule and body are named explicitly, which tells them apart from the
        // limb's collider and body further down the hierarchy. A hit switches the two sets in
        // opposite ways.
        patrol->mainCollider = capsule;
        patrol->mainRigidbody = body;
        auto* controller = npc->AddComponent<PedistrionController>();
        // The model and the bones are the two children that sleep switches off and waking switches
        // on again.
        controller->childGameobject = model;
        controller->bones = bones;
        return npc;
    }
    // The children are created in the order of the points, and that order is the route. The
    // spawner is not handed the path, so tests lay their paths before the world first steps with a
    // spawner in it.
    GameObject* Path(const std::vector<Vec3>& points) {
        GameObject* path = w->e().CreateObject("Path");
        path->tag = "Path";
        for (const Vec3& p : points) w->e().CreateObject("Waypoint", path)->transform().SetPosition(p);
        return path;
    }
    /// The pedestrians' root: the wake and sleep manager measuring from the player, and the spawner.
    NpcManager* Spawner(float wait = 2.0f) {
        GameObject* root = w->e().CreateObject("Pedestrians");
        manager = root->AddComponent<PedistrionManager>();
        manager->player = player;
        auto* spawner = root->AddComponent<NpcManager>();
        // The prefab is the function itself, which the spawner calls to build a pedestrian.
        spawner->npcPrefabs = {Pedestrian};
        spawner->moveSpeed = 4.0f;
        spawner->waitTimeAtWaypoint = wait;
        return spawner;
    }
    // at() throws when pedestrian i has not been spawned yet, so the world must have been stepped
    // far enough first.
    SimpleNavMeshPatrol* PatrolOf(NpcManager* spawner, int i) {
        return spawner->spawnedNpcs.at(i)->GetComponent<SimpleNavMeshPatrol>();
    }

    std::unique_ptr<testing_support::World> w;
    RecordingSound* sound = nullptr;
    GameHub* hub = nullptr;
    GameObject* player = nullptr;
    GameObject* vehicle = nullptr;
    platform::Collider* playerCollider = nullptr;
    platform::Collider* vehicleCollider = nullptr;
    PedistrionManager* manager = nullptr;
    int emojis = 0;
};

TEST_F(PedestriansTest, OnePedestrianPerValidPathNamedInSpawnOrderATenthOfASecondApart) {
    Path({{0, 0, 0}, {5, 0, 0}});
    Path({{0, 0, 5}});  // a single waypoint is no path
    Path({{0, 0, 10}, {5, 0, 10}, {10, 0, 10}});
    NpcManager* spawner = Spawner();
    w->Step();
    // Three objects were laid, but the one with a single waypoint is left out.
    EXPECT_EQ(spawner->PathCount(), 2);
    EXPECT_EQ(spawner->SpawnedNpcCount(), 1) << "the first spawns at once";
    w->Seconds(0.15f);
    ASSERT_EQ(spawner->SpawnedNpcCount(), 2);
    EXPECT_EQ(spawner->spawnedNpcs[0]->name, "NPC_Pedestrian_0_0");
    // The three-point path was laid third and still gets number 1: the path that was left out uses
    // up no number.
    EXPECT_EQ(spawner->spawnedNpcs[1]->name, "NPC_Pedestrian_1_1");
    ASSERT_NE(w->e().Find("NPCs"), nullptr);
    EXPECT_EQ(spawner->spawnedNpcs[1]->transform().parent(), &w->e().Find("NPCs")->transform());
    EXPECT_EQ(PatrolOf(spawner, 1)->waypoints.size(), 3u);
    EXPECT_EQ(spawner->GetPath(5), nullptr);
    // Valid indices are 0 and 1 here, so 2 is the first one past the end; it yields null and
    // spawns nothing.
    EXPECT_EQ(spawner->SpawnNpcAtPath(2), nullptr);

    // Asked again while spawning: the spawning restarts instead of running twice side by side.
    spawner->SpawnNPCOnDemand();
    // Comes before the first request has reached its second pedestrian, 0.1 s later, so it cuts
    // that pass short.
    spawner->SpawnNPCOnDemand();
    w->Seconds(1.0f);
    // The two from the start stay. Each request spawns its first pedestrian at once, and only the
    // second request gets to its other one: 5 in all, where two passes side by side would give 6.
    EXPECT_EQ(spawner->SpawnedNpcCount(), 2 + 1 + 2) << "the interrupted pass spawned one, the last pass two";
}

TEST_F(PedestriansTest, APatrolGoesBackAndForthIdlingAtEachWaypoint) {
    Path({{-20, 0, 0}, {-16, 0, 0}, {-12, 0, 0}, {-8, 0, 0}, {-4, 0, 0}});
    // At most about 8.3 m from any waypoint, so the pedestrian is never put to sleep on its way.
    player->transform().SetPosition({-12, 0, 2});
    NpcManager* spawner = Spawner(0.5f);
    w->Step();
    SimpleNavMeshPatrol* patrol = PatrolOf(spawner, 0);
    std::vector<int> visited;
    int waits = 0;
    bool wasWaiting = false;
    // The step limit ends the loop if the patrol stalls; the checks below then fail instead of the
    // test hanging.
    for (int i = 0; i < 60 * 40 && visited.size() < 9; ++i) {
        w->Step();
        if (visited.empty() || visited.back() != patrol->currentWaypointIndex)
            visited.push_back(patrol->currentWaypointIndex);
        // Counts the moments a wait begins, not the steps spent waiting.
        if (patrol->isWaiting && !wasWaiting) ++waits;
        wasWaiting = patrol->isWaiting;
    }
    // It may start at waypoint 0 or 1; from there it walks 1..4, back to 0 and on again.
    ASSERT_GE(visited.size(), 6u);
    // Longer than one round, so that nine visits in a row fit whether they begin at 0 or at 1. The
    // search wants an unbroken match: a jump from 4 straight to 0, or a skipped waypoint, is not
    // found.
    const std::vector<int> cycle = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0};
    EXPECT_NE(std::search(cycle.begin(), cycle.end(), visited.begin(), visited.end()), cycle.end())
        << "visited out of ping-pong order";
    // The index names the waypoint being walked to, so the last one recorded has not been reached
    // yet; one more is allowed for the start. Nine visits thus need at least seven waits.
    EXPECT_GE(waits, static_cast<int>(visited.size()) - 2) << "it idles at every waypoint it reaches";
}

TEST_F(PedestriansTest, PedestriansWakeWithinThirtyMetresAtEachCheckAndSleepBeyond) {
    Path({{30, 0, 0}, {30, 0, 4}});
    NpcManager* spawner = Spawner();
    w->Frames(2);  // spawned, then started and registered
    auto* npc = spawner->spawnedNpcs[0].get();
    auto* controller = npc->GetComponent<PedistrionController>();
    auto* agent = npc->GetComponent<platform::NavMeshAgent>();
    EXPECT_FALSE(controller->awake()) << "asleep until a check finds it near";
    struct Case {
        float distance;
        bool awake;
    };
    // Exactly 30 m is still awake and 30.01 m is not. The cases alternate, so each check has to
    // change the state and none passes on what the one before left.
    for (const Case& c : {Case{30.0f, true}, Case{30.01f, false}, Case{5.0f, true}, Case{45.0f, false}}) {
        // Hold the pedestrian still where the case wants it, then let one check pass.
        npc->transform().SetPosition({0, 0, 0});
        player->transform().SetPosition({c.distance, 0, 0});
        // Called directly so that the result belongs to this exact distance, with no time for the
        // pedestrian to walk off.
        manager->CheckPedestrians();
        EXPECT_EQ(controller->awake(), c.awake) << c.distance;
        EXPECT_EQ(agent->enabled(), c.awake) << c.distance;
        EXPECT_EQ(npc->GetComponent<SimpleNavMeshPatrol>()->enabled(), c.awake);
        EXPECT_EQ(npc->transform().Find("Model")->gameObject()->activeSelf(), c.awake);
        EXPECT_EQ(npc->transform().Find("Bones")->gameObject()->activeSelf(), c.awake);
        EXPECT_EQ(manager->awakeCount, c.awake ? 1 : 0);
    }
    // The checks run once a second of game time: moved away, it sleeps within a second, not at once.
    manager->CheckPedestrians();
    player->transform().SetPosition({5, 0, 0});
    manager->CheckPedestrians();
    ASSERT_TRUE(controller->awake());
    player->transform().SetPosition({500, 0, 0});
    w->Seconds(0.5f);
    w->Seconds(0.6f);
    EXPECT_FALSE(controller->awake());
    // Sleeping does not take it off the list; otherwise no later check could wake it.
    EXPECT_EQ(manager->pedestrians.size(), 1u);
}

TEST_F(PedestriansTest, ABumpStopsThePedestrianOnceForThreeSecondsAndLeavesItsWaypointWaitAlone) {
    Path({{0, 0, 0}, {6, 0, 0}});
    NpcManager* spawner = Spawner(2.0f);
    w->Seconds(1.2f);  // spawned and woken by the first checks
    SimpleNavMeshPatrol* patrol = PatrolOf(spawner, 0);
    ASSERT_TRUE(spawner->spawnedNpcs[0]->GetComponent<PedistrionController>()->awake());
    // Walk to a waypoint and start idling there.
    for (int i = 0; i < 60 * 10 && !patrol->isWaiting; ++i) w->Step();
    ASSERT_TRUE(patrol->isWaiting);
    const int waitingFor = patrol->currentWaypointIndex;

    patrol->OnCollisionEnter({playerCollider, {}, {}});
    patrol->OnCollisionEnter({playerCollider, {}, {}});  // a second bump within the stop
    // One sound, one emoji and one counted bump for two collisions: while isWaitOnCollide is set,
    // a further bump is ignored.
    EXPECT_EQ(sound->played, (std::vector<std::string>{"maleHit"}));
    EXPECT_EQ(emojis, 1);
    EXPECT_TRUE(patrol->isWaitOnCollide);
    EXPECT_EQ(manager->bumps, 1);

    // The walker steps away: the waypoint wait goes on and ends once, moving on by one waypoint.
    patrol->OnCollisionExit({playerCollider, {}, {}});
    // The end of the contact must not end the waypoint wait or move the patrol on.
    EXPECT_TRUE(patrol->isWaiting);
    EXPECT_EQ(patrol->currentWaypointIndex, waitingFor);
    w->Seconds(2.1f);
    EXPECT_FALSE(patrol->isWaiting);
    // With two waypoints the other one is 1 - waitingFor. Moving on twice would lead back to
    // waitingFor, so a wait that ended twice would show here.
    EXPECT_EQ(patrol->currentWaypointIndex, 1 - waitingFor);
    EXPECT_TRUE(patrol->isWaitOnCollide) << "the bump's stop lasts 3 s";
    // 3.1 s since the bump by now, just past the end of its stop.
    w->Seconds(1.0f);
    EXPECT_FALSE(patrol->isWaitOnCollide);
    EXPECT_FALSE(spawner->spawnedNpcs[0]->GetComponent<platform::Animator>()->GetBool("taunt"));

    // With the effects silenced a bump says nothing.
    PrefsManager::SetSoundVolume(0.0f);
    patrol->OnCollisionEnter({playerCollider, {}, {}});
    EXPECT_EQ(sound->played.size(), 1u);
    // The emoji does not depend on the volume: the third collision shows one although it plays no
    // clip.
    EXPECT_EQ(emojis, 2);
}

TEST_F(PedestriansTest, AVehicleThrowsThePedestrianForwardAndUpAsARagdollRemovedThreeSecondsLater) {
    Path({{0, 0, 0}, {6, 0, 0}});
    NpcManager* spawner = Spawner();
    w->Seconds(1.2f);
    // A Ref tests false once its object is destroyed, which a raw pointer could not tell; the last
    // checks rely on it.
    platform::Ref<GameObject> npc = spawner->spawnedNpcs[0].get();
    SimpleNavMeshPatrol* patrol = npc->GetComponent<SimpleNavMeshPatrol>();
    platform::Rigidbody* hips = npc->transform().Find("Bones/Hips")->gameObject()->GetComponent<platform::Rigidbody>();
    ASSERT_TRUE(hips->isKinematic()) << "limbs ride along while it walks";
    ASSERT_TRUE(patrol->mainCollider->enabled());

    vehicle->transform().SetRotation(platform::Quat::Identity());  // driving along +z
    // The contact point is put on the hips, the limb whose velocity is measured afterwards.
    const Vec3 at = hips->transform().position();
    patrol->OnCollisionEnter({vehicleCollider, {}, at});
    EXPECT_EQ(sound->played, (std::vector<std::string>{"maleDie"}));
    EXPECT_FALSE(patrol->enabled());
    // The hit swaps the two sets of physics: the walking capsule is switched off and its body made
    // kinematic, while the limb, carried along until now, is set free to fly.
    EXPECT_FALSE(patrol->mainCollider->enabled());
    EXPECT_TRUE(patrol->mainRigidbody->isKinematic());
    EXPECT_FALSE(hips->isKinematic());
    EXPECT_TRUE(manager->pedestrians.empty()) << "never woken or put to sleep again";
    EXPECT_EQ(manager->knockDowns, 1);

    w->Step(0.02f);
    // 10 N s on 2 kg along (0, 1, 1) / sqrt 2: 5 m/s at 45 degrees, less one step of gravity.
    EXPECT_NEAR(hips->velocity.z, 5.0f * 0.7071f, 0.3f);
    // 3.54 m/s less about 0.2 from 0.02 s of gravity is 3.34, hence the wider margin than along z.
    EXPECT_NEAR(hips->velocity.y, 5.0f * 0.7071f, 0.5f);
    EXPECT_NEAR(hips->velocity.x, 0.0f, 0.2f);
    // 2.82 s after the hit the body must still be there; the 0.3 s added below bring it to 3.12 s,
    // past the removal.
    w->Seconds(2.8f);
    EXPECT_TRUE(npc);
    w->Seconds(0.3f);
    EXPECT_FALSE(npc) << "gone 3 s after the hit";
}

TEST_F(PedestriansTest, PutToSleepMidWaitAPedestrianWalksOnWhenWokenAgain) {
    Path({{0, 0, 0}, {6, 0, 0}});
    NpcManager* spawner = Spawner(2.0f);
    w->Seconds(1.2f);
    SimpleNavMeshPatrol* patrol = PatrolOf(spawner, 0);
    for (int i = 0; i < 60 * 10 && !patrol->isWaiting; ++i) w->Step();
    ASSERT_TRUE(patrol->isWaiting);
    player->transform().SetPosition({500, 0, 0});
    // Longer than the one second between checks, so the pedestrian is put to sleep before its 2 s
    // wait can end normally.
    w->Seconds(1.1f);
    player->transform().SetPosition({0, 0, 0});
    w->Seconds(1.1f);
    ASSERT_TRUE(spawner->spawnedNpcs[0]->GetComponent<PedistrionController>()->awake());
    const int before = patrol->currentWaypointIndex;
    // Longer than a whole 2 s wait, so even a wait begun afresh on waking would be over by now.
    w->Seconds(3.0f);
    EXPECT_NE(patrol->currentWaypointIndex, before) << "stuck in a wait whose routine sleep had stopped";
}

TEST_F(PedestriansTest, PutToSleepWithinABumpsStopAPedestrianWakesNoLongerTaunting) {
    Path({{0, 0, 0}, {6, 0, 0}});
    NpcManager* spawner = Spawner(2.0f);
    w->Seconds(1.2f);
    SimpleNavMeshPatrol* patrol = PatrolOf(spawner, 0);
    auto* animator = spawner->spawnedNpcs[0]->GetComponent<platform::Animator>();
    patrol->OnCollisionEnter({playerCollider, {}, {}});
    ASSERT_TRUE(animator->GetBool("taunt"));
    player->transform().SetPosition({500, 0, 0});  // the walker runs off before the 3 s are up
    // One check is certain to fall in this time and the bump's 3 s are not yet over, so sleep
    // comes in the middle of the stop.
    w->Seconds(1.1f);
    ASSERT_FALSE(spawner->spawnedNpcs[0]->GetComponent<PedistrionController>()->awake());
    player->transform().SetPosition({0, 0, 0});
    // Up to one second passes before a check wakes it, which leaves about 3 s awake.
    w->Seconds(4.0f);
    ASSERT_TRUE(spawner->spawnedNpcs[0]->GetComponent<PedistrionController>()->awake());
    EXPECT_FALSE(animator->GetBool("taunt")) << "the stop that would have ended the taunt was cut by sleep";
    EXPECT_FALSE(patrol->isWaitOnCollide);
    // And a new bump is felt again.
    patrol->OnCollisionEnter({playerCollider, {}, {}});
    // The second bump is counted only because the flag was cleared; left set, it would make the
    // patrol ignore further bumps.
    EXPECT_EQ(manager->bumps, 2);
}

}  // namespace
}  // namespace courier
