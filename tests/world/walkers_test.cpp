// Walkway walkers on a small square of ground: where they start, how their agents are set up, what
// happens at the end of a lane and off the mesh, and how their animation keeps pace.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "world/move_path.h"
#include "world/statics.h"
#include "world/walk_path.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

class WalkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldStatics();
        w = std::make_unique<testing_support::World>();
        platform::NavGeometry g;
        g.AddSurface({0, 0, 0}, {60, 0, 60}, platform::NavMesh::kWalkable);
        ASSERT_TRUE(platform::Navigation::mesh().Build(g, {}));
    }
    void TearDown() override {
        w.reset();
        ResetWorldStatics();
    }
    static GameObject* Person(platform::Engine& e) {
        platform::BuildScope scope(e);
        GameObject* person = e.CreateObject("Person");
        person->AddComponent<platform::NavMeshAgent>();
        person->AddComponent<platform::Animator>();
        return person;
    }
    /// One lane of `points` points 5 m apart along x from `start`; nobody spawned at start.
    WalkPath* Walkway(int points, Vec3 start = {-20, 0, 0}) {
        auto* path = w->e().CreateObject("WalkPath")->AddComponent<WalkPath>();
        std::vector<Vec3> lane;
        for (int i = 0; i < points; ++i) lane.push_back(start + Vec3{5.0f * static_cast<float>(i), 0, 0});
        path->lanes = {lane};
        path->people = {Person};
        path->walkersPerLane = 0;
        path->randXRange = path->randZRange = 0;
        return path;
    }
    std::vector<MovePath*> Walkers() {
        std::vector<MovePath*> out;
        w->e().ForEachObject([&](GameObject& o) {
            if (auto* m = o.GetComponent<MovePath>(); m && !o.destroyRequested()) out.push_back(m);
        });
        return out;
    }
    std::unique_ptr<testing_support::World> w;
};

TEST_F(WalkersTest, TheFirstTargetFollowsTheStartIndexTheDirectionAndTheLoop) {
    WalkPath* path = Walkway(7);  // targets 0..5
    struct Case {
        int start;
        bool loop, forward;
        int first;
    };
    for (const Case& c : {Case{0, true, true, 1}, Case{5, true, true, 1}, Case{3, true, true, 4},
                          Case{3, true, false, 3}, Case{0, true, false, 5}, Case{3, false, true, 4},
                          Case{3, false, false, 3}}) {
        auto* m = w->e().CreateObject("Walker")->AddComponent<MovePath>();
        m->walkPath = path;
        m->MyStart(0, c.start, "walk", c.loop, c.forward, 1.2f, 3.0f);
        EXPECT_EQ(m->targetPointsTotal, 5);
        EXPECT_EQ(m->targetPoint, c.first) << "start " << c.start << (c.loop ? " looping" : " one-way")
                                           << (c.forward ? " forward" : " backward");
        EXPECT_EQ(m->finishPos, path->getNextPoint(0, c.first));
    }
}

TEST_F(WalkersTest, AgentsAreSetUpForWalkingOrRunningAndTheFirstDestinationIsNotLost) {
    WalkPath* path = Walkway(5);
    GameObject* walker = path->SpawnReplacement(0, true, 1.2f, 3.0f);
    path->animName = "run";
    GameObject* runner = path->SpawnReplacement(0, true, 1.2f, 3.0f);
    w->Step();  // the walkers start: they take their agents
    auto* walk = walker->GetComponent<platform::NavMeshAgent>();
    auto* run = runner->GetComponent<platform::NavMeshAgent>();
    EXPECT_EQ(walk->acceleration, 8.0f);
    EXPECT_EQ(walk->angularSpeed, 120.0f);
    EXPECT_EQ(walk->speed, 1.2f);
    EXPECT_EQ(run->acceleration, 12.0f);
    EXPECT_EQ(run->angularSpeed, 180.0f);
    EXPECT_EQ(run->speed, 3.0f);
    // The spawner started them before they had their agents: they head for their first target anyway.
    EXPECT_TRUE(walk->hasPath());
    EXPECT_LT(Vec3::Distance(walk->destination(), path->getNextPoint(0, 2)), 0.3f);
    w->Seconds(1.0f);
    EXPECT_GT(walk->velocity().Magnitude(), 0.8f);
    EXPECT_FALSE(walker->GetComponent<MovePath>()->isWaitingForPath);
}

TEST_F(WalkersTest, AOneWayWalkerAtTheEndOfItsLaneIsReplacedAtTheLaneStart) {
    WalkPath* path = Walkway(4);  // targets 0..2
    path->SpawnReplacement(0, true, 3.0f, 3.0f);
    w->Seconds(12.0f);
    // Walked the lane (about 10 m to its last target) more than once by now: each time a new one came.
    EXPECT_GE(path->spawned(), 3);
    const std::vector<MovePath*> walkers = Walkers();
    ASSERT_EQ(walkers.size(), 1u) << "one walker on the lane at a time";
    EXPECT_LT(walkers[0]->transform().position().x, 0.0f);
    EXPECT_GE(walkers[0]->targetPoint, 1);
}

TEST_F(WalkersTest, ATargetOffTheMeshIsSampledFartherOutOrWalkedToStraight) {
    // The lane runs past the mesh's edge at x = 30: its last point lies 3 m off it.
    WalkPath* path = Walkway(3, {23, 0, 0});
    GameObject* walker = path->SpawnReplacement(0, true, 1.2f, 3.0f);
    w->Step();
    auto* m = walker->GetComponent<MovePath>();
    auto* agent = walker->GetComponent<platform::NavMeshAgent>();
    ASSERT_EQ(m->finishPos, (Vec3{33, 0, 0}));
    EXPECT_FALSE(m->isWaitingForPath) << "found at a radius of 3 m";
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->destination().x, 29.0f);

    // Nothing within 5 m: the walker goes straight for 2 s, then gives its agent the helm again.
    WalkPath* far = Walkway(3, {30, 0, 40});  // 10 m and more beyond the mesh
    auto* lost = far->SpawnReplacement(0, true, 1.2f, 3.0f)->GetComponent<MovePath>();
    w->Step();
    ASSERT_TRUE(lost->isWaitingForPath);
    const Vec3 from = lost->transform().position();
    w->Seconds(1.0f);
    EXPECT_TRUE(lost->isWaitingForPath);
    EXPECT_GT(lost->transform().position().x, from.x + 0.8f) << "straight toward its target";
    w->Seconds(1.1f);
    EXPECT_FALSE(lost->isWaitingForPath);
}

TEST_F(WalkersTest, TheAnimationKeepsPaceAndNeverDecaysOrDividesByZero) {
    WalkPath* path = Walkway(5);
    path->animName = "cheer";  // a standing audience: another state, both speeds 0
    GameObject* fan = path->SpawnReplacement(0, true, 0.0f, 0.0f);
    path->animName = "walk";
    GameObject* walker = path->SpawnReplacement(0, true, 1.5f, 3.0f);
    w->Seconds(2.0f);
    auto* fanAnimator = fan->GetComponent<platform::Animator>();
    EXPECT_EQ(fanAnimator->CurrentState(0), "cheer");
    EXPECT_FLOAT_EQ(fanAnimator->speed, 1.0f) << "its own speed, not shrinking frame by frame";
    auto* walkAnimator = walker->GetComponent<platform::Animator>();
    const float v = walker->GetComponent<platform::NavMeshAgent>()->velocity().Magnitude();
    ASSERT_GT(v, 0.1f);
    EXPECT_NEAR(walkAnimator->speed, 1.5f * 1.2f * v / 1.5f, 0.05f);
    EXPECT_TRUE(std::isfinite(walkAnimator->speed));
}

TEST_F(WalkersTest, SnappedToTheGroundBelowAWalkerAndItsTargetTakeTheGroundsHeight) {
    GameObject* ground = w->e().CreateObject("Ground");
    ground->transform().SetPosition({0, 0, 0});
    ground->AddComponent<platform::BoxCollider>()->size = {20, 1, 20};  // its top at 0.5 m
    struct Case {
        Vec3 at;
        float expected;  // the height after the snap
    };
    // Floating above it, sunk 1 m into it, and beyond its edge (nothing below: left as it is).
    for (const Case c : {Case{{2, 3, 1}, 0.5f}, Case{{-3, -0.5f, 4}, 0.5f}, Case{{40, 3, 0}, 3.0f}}) {
        GameObject* o = w->e().CreateObject("Walker");
        o->AddComponent<platform::CapsuleCollider>();  // its own body is not the ground
        o->transform().SetPosition(c.at);
        auto* m = o->AddComponent<MovePath>();
        m->finishPos = {c.at.x + 5, 7, c.at.z};
        w->Step();
        m->SnapToGround();
        EXPECT_NEAR(o->transform().position().y, c.expected, 1e-3f) << c.at.x;
        EXPECT_NEAR(m->finishPos.y, c.expected == 3.0f ? 7.0f : c.expected, 1e-3f) << c.at.x;
        EXPECT_FLOAT_EQ(o->transform().position().x, c.at.x);
    }
}

}  // namespace
}  // namespace courier
