#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "tests/support/world.h"

namespace platform {
namespace {

/// A 60 m square of open ground with a building's footprint in its middle.
NavGeometry Square() {
    NavGeometry g;
    g.AddSurface({0, 0, 0}, {60, 0, 60}, NavMesh::kWalkable);
    g.AddVolume({0, 4, 10}, {10, 8, 6}, NavMesh::kNotWalkable);
    return g;
}

class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Navigation::mesh().Build(Square(), {})); }
    NavMeshAgent* Agent(Vec3 at, const char* name = "Walker") {
        GameObject* o = w.e().CreateObject(name);
        o->transform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    static float Planar(Vec3 a, Vec3 b) { return Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
    testing_support::World w;
};

TEST_F(NavAgentTest, WalksAroundAFootprintAndStopsAtItsStoppingDistance) {
    NavMeshAgent* agent = Agent({0, 0, 0});
    agent->stoppingDistance = 1.0f;
    ASSERT_TRUE(agent->SetDestination({0, 0, 20}));  // straight through the building
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);  // unknown until computed
    w.Step();
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(agent->remainingDistance(), 20.5f);  // the way round is longer than the line

    float lastLeft = agent->remainingDistance();
    bool inside = false;
    for (int i = 0; i < 60 * 20; ++i) {
        w.Step();
        const Vec3 p = agent->transform().position();
        inside = inside || (std::abs(p.x) < 4.5f && p.z > 7.5f && p.z < 12.5f);
        lastLeft = agent->remainingDistance();
        if (agent->velocity().Magnitude() < 0.01f && lastLeft < 1.5f) break;
    }
    EXPECT_FALSE(inside) << "the agent walked through the footprint";
    EXPECT_LT(lastLeft, 1.0f);  // stopped inside its stopping distance, so an arrival test fires
    EXPECT_GT(lastLeft, 0.7f);  // and not at the very end: it braked for the stop
    EXPECT_NEAR(Planar(agent->transform().position(), {0, 0, 20}), lastLeft, 0.3f);
}

TEST_F(NavAgentTest, SpeedAndAccelerationBoundTheWalk) {
    NavMeshAgent* agent = Agent({-25, 0, -20});
    agent->speed = 2.0f;
    agent->acceleration = 4.0f;
    ASSERT_TRUE(agent->SetDestination({25, 0, -20}));
    w.Step();
    float top = 0;
    for (int i = 1; i <= 120; ++i) {
        w.Step();
        const float v = agent->velocity().Magnitude();
        top = std::max(top, v);
        // From a stand it gathers speed no faster than its acceleration allows (a frame's slack).
        EXPECT_LE(v, 4.0f * (i + 1) / 60.0f + 0.01f) << "frame " << i;
    }
    EXPECT_NEAR(top, 2.0f, 0.05f);
    // Turned toward its way (+x) by the crowd.
    const Vec3 facing = agent->transform().rotation() * Vec3::Forward();
    EXPECT_GT(facing.x, 0.95f);
}

TEST_F(NavAgentTest, DisablingDropsThePathAndAWokenAgentReadsNoPath) {
    NavMeshAgent* agent = Agent({-20, 0, -20});
    ASSERT_TRUE(agent->SetDestination({20, 0, -20}));
    w.Frames(30);
    ASSERT_TRUE(agent->hasPath());
    ASSERT_GT(agent->remainingDistance(), 10.0f);

    agent->SetEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vec3 parked = agent->transform().position();
    w.Frames(30);
    EXPECT_EQ(agent->transform().position(), parked);  // a disabled agent does not walk

    // Woken: on the mesh again where it stood, with no path, so a patrol's arrival test moves it on.
    agent->SetEnabled(true);
    w.Step();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_LT(Planar(agent->transform().position(), parked), 0.05f);
}

TEST_F(NavAgentTest, AStoppedAgentKeepsItsPathAndWalksOnWhenResumed) {
    NavMeshAgent* agent = Agent({-20, 0, -20});
    ASSERT_TRUE(agent->SetDestination({20, 0, -20}));
    w.Frames(60);
    agent->SetStopped(true);
    w.Frames(60);
    EXPECT_LT(agent->velocity().Magnitude(), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    const float left = agent->remainingDistance();
    agent->SetStopped(false);
    w.Frames(60);
    EXPECT_LT(agent->remainingDistance(), left - 1.0f);
}

TEST_F(NavAgentTest, PlacementWarpsAndRefusals) {
    // Placed after the agent was added: it joins where the object stands at its first update.
    GameObject* o = w.e().CreateObject("Late");
    auto* agent = o->AddComponent<NavMeshAgent>();
    o->transform().SetPosition({10, 0, -10});
    w.Step();
    EXPECT_LT(Planar(o->transform().position(), {10, 0, -10}), 0.05f);

    ASSERT_TRUE(agent->SetDestination({10, 0, -25}));
    w.Frames(10);
    EXPECT_TRUE(agent->Warp({-10, 0, 20}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Planar(o->transform().position(), {-10, 0, 20}), 0.05f);

    // Off the mesh: no destination there, and an agent put far off it stands still.
    EXPECT_FALSE(agent->SetDestination({200, 0, 200}));
    EXPECT_FALSE(agent->hasPath());
    NavMeshAgent* lost = Agent({300, 0, 300}, "Lost");
    w.Frames(5);
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_FALSE(lost->SetDestination({0, 0, 0}));
    EXPECT_EQ(lost->transform().position(), (Vec3{300, 0, 300}));

    // A disabled agent refuses a destination.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->SetDestination({0, 0, -20}));
}

TEST_F(NavAgentTest, AgentsRejoinAMeshBuiltAgain) {
    NavMeshAgent* agent = Agent({-20, 0, -20});
    ASSERT_TRUE(agent->SetDestination({20, 0, -20}));
    w.Frames(10);
    ASSERT_TRUE(Navigation::mesh().Build(Square(), {}));
    EXPECT_FALSE(agent->hasPath());  // the old crowd is gone with the old mesh
    w.Step();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({20, 0, -20}));
    w.Frames(30);
    EXPECT_GT(agent->velocity().Magnitude(), 0.5f);
}

}  // namespace
}  // namespace platform
