/*
 * Builds a navigation mesh from a small made-up city and checks area names and masks, paths, point
 * sampling and the refusal of bad geometry. The fixture builds a fresh mesh for each of its tests.
 * The area mask passed to a query decides which ground it may use, so the same two points can give
 * a road path, a shortcut or nothing. The last tests build their own meshes, including the one
 * that belongs to the current engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "platform/navigation.h"
#include "tests/support/world.h"

namespace platform {
namespace {

constexpr int kRoad = 3;  // the first area after the built-in ones

/// A 60 m square of ground; a road along x at z = 0 and one along z at x = 20 that meet, a lone road
/// stretch in a far corner, and a building's footprint north of the first road.
NavGeometry SmallCity() {
    NavGeometry g;
    g.AddSurface({0, 0, 0}, {60, 0, 60}, NavMesh::kWalkable);
    // Volumes are given by centre and size: this road covers z from -3 to 3, the next one x from
    // 17 to 23 and z from -30 to 0, so the two overlap at the crossing.
    g.AddVolume({0, 0, 0}, {60, 2, 6}, kRoad);
    g.AddVolume({20, 0, -15}, {6, 2, 30}, kRoad);
    // Its near edge is at z = -21, 18 m from the first road, so only plain ground joins the two.
    g.AddVolume({-22, 0, -24}, {10, 2, 6}, kRoad);
    g.AddVolume({0, 4, 15}, {10, 8, 10}, NavMesh::kNotWalkable);
    return g;
}

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mesh.Build(SmallCity(), {"Road"})); }
    static float Length(const std::vector<Vec3>& corners) {
        float total = 0;
        for (std::size_t i = 1; i < corners.size(); ++i) total += Vec3::Distance(corners[i - 1], corners[i]);
        return total;
    }
    // The lone stretch isn't counted, so a path corner on it would fail the check; the slack
    // allows half a metre beyond the edges.
    static bool OnARoad(Vec3 p) {
        const float slack = 0.5f;
        return (p.z >= -3 - slack && p.z <= 3 + slack) || (p.x >= 17 - slack && p.x <= 23 + slack && p.z <= 0);
    }
    NavMesh mesh;
};

TEST_F(NavigationTest, AreasAreNamedAfterTheBuiltInOnes) {
    EXPECT_EQ(mesh.GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(mesh.GetAreaFromName("Road"), kRoad);
    EXPECT_EQ(mesh.AreaMask("Road"), 1 << kRoad);
    EXPECT_GT(mesh.polygonCount(), 0);
}

TEST_F(NavigationTest, ARoadPathKeepsToTheRoadsAndTurnsAtTheirCrossing) {
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh.CalculatePath({-25, 0, 0}, {20, 0, -25}, mesh.AreaMask("Road"), &corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -25, 0.5f);
    EXPECT_NEAR(corners.back().z, -25, 0.5f);
    for (const Vec3& c : corners) EXPECT_TRUE(OnARoad(c)) << c.x << ", " << c.z;
    const float byRoad = Length(corners);

    // Over any ground the way cuts across, close to the straight line.
    ASSERT_TRUE(mesh.CalculatePath({-25, 0, 0}, {20, 0, -25}, NavMesh::kAllAreas, &corners));
    const float straight = Vec3::Distance({-25, 0, 0}, {20, 0, -25});
    EXPECT_LT(Length(corners), straight + 1.0f);
    // Even cutting the inside corner at (17, -3), the way by road takes 42.1 + 22.2 = 64.3 m
    // against 51.5 m straight, so the margin of 10 m holds.
    EXPECT_GT(byRoad, straight + 10.0f);
}

TEST_F(NavigationTest, NoRoadLeadsToALoneStretchThoughTheGroundDoes) {
    // The list starts with a point in it, so finding it empty shows that a failed search clears
    // its output.
    std::vector<Vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(mesh.CalculatePath({-25, 0, 0}, {-22, 0, -24}, mesh.AreaMask("Road"), &corners));
    EXPECT_TRUE(corners.empty());
    EXPECT_TRUE(mesh.CalculatePath({-25, 0, 0}, {-22, 0, -24}, NavMesh::kAllAreas, &corners));
}

TEST_F(NavigationTest, AFootprintIsNotWalkableAndPathsGoRoundIt) {
    Vec3 hit;
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 15}, 1.0f, NavMesh::kAllAreas, &hit));
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh.CalculatePath({0, 0, 8}, {0, 0, 24}, NavMesh::kAllAreas, &corners));
    // Two corners would be a straight line through the footprint, which spans z from 10 to 20.
    EXPECT_GT(corners.size(), 2u);
}

TEST_F(NavigationTest, SamplingFindsThePointWithinASphereNotWithinDetoursBox) {
    // The road's edge is 3 m across and 3 m down from here: inside a 3.5 m box, 4.24 m away.
    Vec3 hit;
    EXPECT_FALSE(mesh.SamplePosition({10, 3, 6}, 3.5f, mesh.AreaMask("Road"), &hit));
    ASSERT_TRUE(mesh.SamplePosition({10, 3, 6}, 4.5f, mesh.AreaMask("Road"), &hit));
    EXPECT_NEAR(hit.x, 10, 0.5f);
    EXPECT_NEAR(hit.y, 0, 0.3f);
    EXPECT_NEAR(hit.z, 3, 0.5f);
    // Straight above the road the distance is the height.
    EXPECT_TRUE(mesh.SamplePosition({-10, 4.5f, 0}, 5.0f, mesh.AreaMask("Road"), &hit));
    EXPECT_FALSE(mesh.SamplePosition({-10, 5.5f, 0}, 5.0f, mesh.AreaMask("Road"), &hit));
}

TEST_F(NavigationTest, AMissingAreaIsReportedOnceAndFindsNothing) {
    LogCapture log;
    EXPECT_EQ(mesh.AreaMask("Sidewalk"), 0);
    // The second call must give the same empty mask without logging again.
    EXPECT_EQ(mesh.AreaMask("Sidewalk"), 0);
    int errors = 0;
    for (const auto& line : log.lines)
        if (line.level == LogLevel::Error && line.text.find("Sidewalk") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    std::vector<Vec3> corners;
    // A mask of 0 allows no area, so the search fails even between two points on the same road.
    EXPECT_FALSE(mesh.CalculatePath({-25, 0, 0}, {25, 0, 0}, mesh.AreaMask("Sidewalk"), &corners));
    EXPECT_TRUE(corners.empty());
    Vec3 hit;
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 5.0f, mesh.AreaMask("Sidewalk"), &hit));
}

TEST(NavigationBuildTest, BadGeometryIsRefusedWithItsReasonAndLeavesAnEmptyMesh) {
    struct Case {
        const char* name;
        NavGeometry geometry;
        std::vector<std::string> areas;
        const char* reason;
    };
    NavGeometry unnamed = SmallCity();
    unnamed.volumes.push_back({{0, -1, 0}, {1, 1, 1}, 9});
    NavGeometry brokenTriangle = SmallCity();
    brokenTriangle.triangles.back() = 999;
    // The three built-in areas and these 14 make 17, one over the limit.
    std::vector<std::string> many(14, "Extra");
    std::vector<Case> cases = {{"empty", NavGeometry{}, {"Road"}, "no walkable triangles"},
                               {"unnamed area", unnamed, {"Road"}, "area 9 has no name"},
                               {"broken triangle", brokenTriangle, {"Road"}, "vertex is missing"},
                               {"too many areas", SmallCity(), many, "more than 16 areas"}};
    for (const Case& c : cases) {
        LogCapture log;
        NavMesh mesh;
        EXPECT_FALSE(mesh.Build(c.geometry, c.areas)) << c.name;
        EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.name;
        EXPECT_FALSE(mesh.built());
        Vec3 hit;
        EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 10.0f, NavMesh::kAllAreas, &hit)) << c.name;
    }
}

TEST(NavigationBuildTest, EachEngineHasAMeshOfItsOwn) {
    testing_support::World first;
    ASSERT_TRUE(Navigation::mesh().Build(SmallCity(), {"Road"}));
    {
        // While the second world lives, the mesh accessor answers for its engine; when the block
        // ends it must answer for the first again, with the mesh built there.
        testing_support::World second;
        EXPECT_FALSE(Navigation::mesh().built());
    }
    EXPECT_TRUE(Navigation::mesh().built());
}

}  // namespace
}  // namespace platform
