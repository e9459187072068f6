// The outline highlight: smoothed normals in UV channel 3 (pairwise and hashed), the mesh prepared once,
// the combined submesh, the materials appended and removed, and the properties written after a change.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "tests/support/world.h"
#include "world/highlight_effect.h"
#include "world/statics.h"

namespace courier {
namespace {

using platform::Material;
using platform::Mesh;
using platform::Vec3;

// Compares component by component with a small margin, since normalised vectors seldom match to
// the last bit.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// `pairs` vertices at the given positions and normals, padded to `total` with vertices 1 m apart.
std::shared_ptr<Mesh> MeshOf(std::vector<Vec3> positions, std::vector<Vec3> normals, int total) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = std::move(positions);
    mesh->normals = std::move(normals);
    // Padding changes only the vertex count, which decides between the pairwise and the hashed
    // path. It starts beyond x = 10, far from the vertices under test, so it never merges with
    // them: two given vertices padded to six add x = 12, 13, 14 and 15.
    for (int i = mesh->vertexCount(); i < total; ++i) {
        mesh->vertices.push_back({10.0f + static_cast<float>(i), 0, 0});
        mesh->normals.push_back(Vec3::Up());
    }
    return mesh;
}

class HighlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldStatics();
        // The world comes before the materials, because the assets are registered with the engine
        // it brings along.
        w = std::make_unique<testing_support::World>();
        Material mask;
        mask.name = "OutlineMask";
        platform::Resources::AddMaterial("Materials/OutlineMask", mask);
        Material fill;
        fill.name = "OutlineFill";
        platform::Resources::AddMaterial("Materials/OutlineFill", fill);
    }
    void TearDown() override {
        w.reset();
        ResetWorldStatics();
    }
    // An object drawing `mesh` with `materials` materials, and a highlight on it (enabled or not).
    HighlightEffect* Outlined(const std::shared_ptr<Mesh>& mesh, int materials = 1, bool enabled = true) {
        auto* o = w->e().CreateObject("Outlined");
        o->AddComponent<platform::MeshFilter>()->sharedMesh = mesh;
        renderer = o->AddComponent<platform::Renderer>();
        // Counting starts at 1 because the renderer already has its main material: asking for 1
        // adds nothing, asking for 3 adds two extras.
        for (int i = 1; i < materials; ++i) renderer->extraMaterials.push_back(std::make_shared<Material>());
        w->e().BeginBuild();
        auto* h = o->AddComponent<HighlightEffect>();
        // Set before the build ends, so a highlight asked for as disabled is not enabled first and
        // leaves the renderer's materials alone.
        h->SetEnabled(enabled);
        w->e().EndBuild();
        return h;
    }
    std::unique_ptr<testing_support::World> w;
    platform::Renderer* renderer = nullptr;
};

TEST_F(HighlightTest, EachCubeCornerGetsTheAverageOfItsThreeFaceNormals) {
    auto cube = Mesh::Box({1, 1, 1});
    // Six faces with four vertices of their own make 24, so three vertices with different normals
    // meet at each corner.
    ASSERT_EQ(cube->vertexCount(), 24);
    Outlined(cube);
    const auto& smoothed = cube->GetUVs(HighlightEffect::kSmoothNormalChannel);
    ASSERT_EQ(smoothed.size(), 24u);
    EXPECT_EQ(cube->UvDimension(HighlightEffect::kSmoothNormalChannel), 3);
    for (int i = 0; i < 24; ++i) {
        const Vec3 p = cube->vertices[static_cast<std::size_t>(i)];
        // The three face normals at a corner add up to (±1, ±1, ±1), with the signs of the
        // position; normalised, each component is about ±0.577.
        const Vec3 corner = Vec3{p.x > 0 ? 1.0f : -1.0f, p.y > 0 ? 1.0f : -1.0f, p.z > 0 ? 1.0f : -1.0f}.Normalized();
        ExpectNear(smoothed[static_cast<std::size_t>(i)], corner, "corner");
    }
    // The mesh's own normals stay as they were.
    EXPECT_EQ(cube->normals[0].SqrMagnitude(), 1.0f);
}

TEST_F(HighlightTest, CloseVerticesInTwoCellsMergeOnlyInASmallMesh) {
    // 0.0005 m apart, either side of a cell wall of the 0.001 m grid.
    const std::vector<Vec3> at = {{0.0009f, 0, 0}, {0.0014f, 0, 0}};
    const std::vector<Vec3> normals = {Vec3::Up(), Vec3::Right()};
    const Vec3 merged = Vec3{1, 1, 0}.Normalized();
    struct Case {
        int vertices;
        bool merges;
    };
    // The change comes at exactly 100 vertices. Below it vertices are compared by distance, so
    // 0.0005 m apart is close enough; from 100 on they are grouped by cell, and x = 0.0009 falls
    // in cell 0 but x = 0.0014 in cell 1.
    for (Case c : {Case{2, true}, Case{99, true}, Case{100, false}, Case{400, false}}) {
        auto mesh = MeshOf(at, normals, c.vertices);
        auto result = HighlightEffect::SmoothNormals(mesh->vertices, mesh->normals);
        ASSERT_EQ(result.size(), static_cast<std::size_t>(c.vertices));
        ExpectNear(result[0], c.merges ? merged : Vec3::Up(), "first");
        ExpectNear(result[1], c.merges ? merged : Vec3::Right(), "second");
    }
}

TEST_F(HighlightTest, TheHashedPathMergesWithinACellAroundItsFirstVertexAndZeroesOppositeNormals) {
    // Two vertices sharing a position average their normals; two with opposite normals at one place
    // average to nothing, which stays zero rather than pointing anywhere.
    const std::vector<Vec3> at = {{0.0001f, 0, 0}, {0.0001f, 0, 0}, {0.5001f, 0, 0}, {0.5001f, 0, 0}};
    const std::vector<Vec3> normals = {Vec3::Up(), Vec3::Forward(), Vec3::Up(), -Vec3::Up()};
    // Six vertices take the pairwise path and 200 the hashed one; both have to give the same
    // answers.
    for (int total : {6, 200}) {
        auto mesh = MeshOf(at, normals, total);
        auto result = HighlightEffect::SmoothNormals(mesh->vertices, mesh->normals);
        ExpectNear(result[0], Vec3{0, 1, 1}.Normalized(), "shared position");
        ExpectNear(result[1], Vec3{0, 1, 1}.Normalized(), "shared position");
        // Compared exactly: dividing the zero sum by its own length would give NaN, which fails
        // here.
        EXPECT_EQ(result[2], Vec3::Zero()) << total;
        EXPECT_EQ(result[3], Vec3::Zero()) << total;
        ExpectNear(result[5], Vec3::Up(), "a lone vertex keeps its normal");
    }
    // An empty mesh gives an empty result, while two positions with one normal are refused with an
    // error and also give nothing.
    EXPECT_TRUE(HighlightEffect::SmoothNormals({}, {}).empty());
    platform::LogCapture log;
    EXPECT_TRUE(HighlightEffect::SmoothNormals({{0, 0, 0}, {1, 0, 0}}, {Vec3::Up()}).empty());
    EXPECT_TRUE(log.Contains("normals", platform::LogLevel::Error));
}

TEST_F(HighlightTest, TheCellKeyIsThePrimeHashOfTheFlooredCell) {
    const float s = 1.0f / 0.001f;
    // Scaled by about 1000, the coordinates become 0.5, 1.5 and 2.5, which floor to cell (0, 1,
    // 2).
    EXPECT_EQ(HighlightEffect::CellKey({0.0005f, 0.0015f, 0.0025f}, s), (0LL * 73856093) ^ (1LL * 19349663) ^ (2LL * 83492791));
    // Negative positions floor down, and the products do not wrap in 32 bits.
    EXPECT_EQ(HighlightEffect::CellKey({-0.0005f, 0, 0}, s), -73856093LL);
    // As floats, 1 / 0.001 is slightly under 1000, so 100 m scales to just below 100000 and floors
    // to 99999. The product is about 7.4 × 10^12, far past the 32-bit range.
    EXPECT_EQ(HighlightEffect::CellKey({100, 0, 0}, s), 99999LL * 73856093LL);
}

TEST_F(HighlightTest, ASharedMeshIsPreparedOnceAndBakedNormalsAreUsedAsTheyAre) {
    auto cube = Mesh::Box({1, 1, 1});
    Outlined(cube, 2);
    // A copy, so that a later change to the mesh's channel would show up in the comparison.
    auto first = cube->GetUVs(HighlightEffect::kSmoothNormalChannel);
    // A second highlight on another object with the same mesh, carrying different baked normals, finds it
    // prepared and changes nothing.
    auto* o = w->e().CreateObject("Other");
    o->AddComponent<platform::MeshFilter>()->sharedMesh = cube;
    o->AddComponent<platform::Renderer>();
    w->e().BeginBuild();
    auto* second = o->AddComponent<HighlightEffect>();
    // The two lists run in parallel: the normals at an index belong to the mesh at the same index.
    // They are filled before the build ends, in time for the component's start-up.
    second->bakeKeys = {cube};
    second->bakeValues = {{std::vector<Vec3>(24, Vec3::Right())}};
    w->e().EndBuild();
    EXPECT_EQ(cube->GetUVs(HighlightEffect::kSmoothNormalChannel), first);

    // A fresh mesh with baked normals takes them without smoothing.
    auto baked = Mesh::Box({2, 2, 2});
    auto* b = w->e().CreateObject("Baked");
    b->AddComponent<platform::MeshFilter>()->sharedMesh = baked;
    w->e().BeginBuild();
    auto* h = b->AddComponent<HighlightEffect>();
    // The mesh in question is the second key, so its normals must be found by the mesh itself;
    // taking the first entry would give Up instead of Forward.
    h->bakeKeys = {cube, baked};
    h->bakeValues = {{std::vector<Vec3>(24, Vec3::Up())}, {std::vector<Vec3>(24, Vec3::Forward())}};
    w->e().EndBuild();
    EXPECT_EQ(baked->GetUVs(HighlightEffect::kSmoothNormalChannel), std::vector<Vec3>(24, Vec3::Forward()));

    // Bake keeps the mesh and its smoothed normals.
    h->bakeKeys.clear();
    h->bakeValues.clear();
    h->Bake();
    ASSERT_EQ(h->bakeKeys.size(), 1u);
    EXPECT_EQ(h->bakeKeys[0], baked);
    EXPECT_EQ(h->bakeValues[0].data.size(), 24u);
}

TEST_F(HighlightTest, ASubmeshOfAllTrianglesIsAddedOnlyWhenEveryMaterialHasOne) {
    struct Case {
        int submeshes, materials, expected;
    };
    // The extra submesh needs more than one submesh to begin with and at least as many materials
    // as submeshes: 3 with 3 or 4 becomes 4, 3 with 2 stays 3, and a single one stays single
    // however many materials there are.
    for (Case c : {Case{3, 3, 4}, Case{3, 4, 4}, Case{3, 2, 3}, Case{1, 1, 1}, Case{1, 3, 1}, Case{2, 2, 3}}) {
        ResetWorldStatics();
        auto mesh = Mesh::Box({1, 1, 1});
        // Taken before the split, while submesh 0 still holds the whole box, to compare with the
        // combined submesh later.
        const std::vector<int> all = mesh->GetTriangles(0);
        mesh->SetSubMeshCount(c.submeshes);
        // Spread the faces over the submeshes.
        for (int s = 0; s < c.submeshes; ++s) {
            std::vector<int> part;
            // Indices come in threes, and triangle k goes to submesh k % submeshes. With three
            // submeshes the box's 12 triangles are dealt out four to each.
            for (std::size_t t = 0; t < all.size(); t += 3)
                if (static_cast<int>(t / 3) % c.submeshes == s) part.insert(part.end(), all.begin() + t, all.begin() + t + 3);
            mesh->SetTriangles(part, s);
        }
        Outlined(mesh, c.materials);
        ASSERT_EQ(mesh->subMeshCount(), c.expected) << c.submeshes << " submeshes, " << c.materials << " materials";
        if (c.expected > c.submeshes) {
            auto last = mesh->GetTriangles(c.expected - 1);
            auto sortedAll = all;
            // The combined submesh may list the triangles submesh by submesh, no longer in the
            // box's order, so both index lists are sorted before they are compared.
            std::sort(last.begin(), last.end());
            std::sort(sortedAll.begin(), sortedAll.end());
            EXPECT_EQ(last, sortedAll);
        }
    }
}

TEST_F(HighlightTest, EnablingAppendsTheTwoInstancesAndDisablingRemovesOnlyThem) {
    auto* h = Outlined(Mesh::Box({1, 1, 1}), 2);
    auto own = renderer->extraMaterials[0];
    // One extra of the renderer's own plus the mask and the fill, in that order.
    ASSERT_EQ(renderer->extraMaterials.size(), 3u);
    EXPECT_EQ(renderer->extraMaterials[1], h->outlineMaskMaterial);
    EXPECT_EQ(renderer->extraMaterials[2], h->outlineFillMaterial);
    // The names show that the highlight works on copies, so the properties it writes do not reach
    // the shared assets.
    EXPECT_EQ(h->outlineMaskMaterial->name, "OutlineMask (Instance)");
    EXPECT_EQ(h->outlineFillMaterial->name, "OutlineFill (Instance)");
    h->SetEnabled(false);
    EXPECT_EQ(renderer->extraMaterials, std::vector<std::shared_ptr<Material>>{own});
    // A second round must leave the same single material, so nothing piles up through repeated
    // switching.
    h->SetEnabled(true);
    h->SetEnabled(false);
    EXPECT_EQ(renderer->extraMaterials.size(), 1u);

    // A renderer gone before the highlight is switched off is skipped.
    h->SetEnabled(true);
    w->e().Destroy(renderer);
    w->Step();
    // The highlight still lists the destroyed renderer, so removing the materials has to skip
    // entries whose object is gone; the entry stays in the list and compares equal to null.
    h->SetEnabled(false);
    w->Step();
    EXPECT_TRUE(h->renderers[0] == nullptr);
}

TEST_F(HighlightTest, EachModeWritesItsDepthTestsAndWidthOnTheFrameAfterAChange) {
    auto* h = Outlined(Mesh::Box({1, 1, 1}));
    h->SetOutlineWidth(3);
    h->SetOutlineColor({1, 0, 0, 1});
    struct Case {
        HighlightEffect::Mode mode;
        float mask, fill, width;
    };
    // One highlight runs through the modes in turn, so a value that a mode failed to write would
    // be left over from the mode before. SilhouetteOnly writes a width of 0 although 3 is set.
    for (Case c : {Case{HighlightEffect::Mode::OutlineAll, 8, 8, 3}, Case{HighlightEffect::Mode::OutlineVisible, 8, 4, 3},
                   Case{HighlightEffect::Mode::OutlineHidden, 8, 5, 3},
                   Case{HighlightEffect::Mode::OutlineAndSilhouette, 4, 8, 3},
                   Case{HighlightEffect::Mode::SilhouetteOnly, 4, 5, 0}}) {
        h->SetOutlineMode(c.mode);
        w->Step();
        EXPECT_EQ(h->outlineMaskMaterial->GetFloat("_ZTest"), c.mask) << static_cast<int>(c.mode);
        EXPECT_EQ(h->outlineFillMaterial->GetFloat("_ZTest"), c.fill) << static_cast<int>(c.mode);
        EXPECT_EQ(h->outlineFillMaterial->GetFloat("_OutlineWidth"), c.width) << static_cast<int>(c.mode);
        // Green is 1 in the white a highlight starts with, so 0 shows that the red set above has
        // arrived.
        EXPECT_EQ(h->outlineFillMaterial->GetColor("_OutlineColor").g, 0.0f);
        EXPECT_FALSE(h->needsUpdate);
    }
    // A value outside the modes writes the colour only.
    h->SetOutlineMode(static_cast<HighlightEffect::Mode>(7));
    h->SetOutlineColor({0, 0, 1, 1});
    w->Step();
    EXPECT_EQ(h->outlineFillMaterial->GetColor("_OutlineColor").b, 1.0f);
    EXPECT_EQ(h->outlineFillMaterial->GetFloat("_OutlineWidth"), 0.0f);
}

TEST_F(HighlightTest, OnlyARealChangeMarksTheMaterialsAndADisabledHighlightCatchesUpWhenItRunsAgain) {
    auto* h = Outlined(Mesh::Box({1, 1, 1}));
    // The first frame writes the starting values and clears the flag, so whatever sets it from
    // here on is one of the setters below.
    w->Step();
    ASSERT_FALSE(h->needsUpdate);
    // Widths are compared with a tolerance: 0.000001 away from the starting 2 counts as the same
    // width, 0.00001 away counts as a change.
    h->SetOutlineWidth(2.000001f);
    EXPECT_FALSE(h->needsUpdate);
    h->SetOutlineMode(HighlightEffect::Mode::OutlineAll);
    h->SetOutlineColor(platform::Color::White());
    EXPECT_FALSE(h->needsUpdate);
    h->SetOutlineWidth(2.00001f);
    EXPECT_TRUE(h->needsUpdate);
    w->Step();

    h->SetEnabled(false);
    h->SetOutlineWidth(5);
    // A disabled highlight writes nothing, but the change stays marked, so the first frame after
    // enabling brings the width of 5 to the material.
    w->Step();
    EXPECT_NE(h->outlineFillMaterial->GetFloat("_OutlineWidth"), 5.0f);
    h->SetEnabled(true);
    w->Step();
    EXPECT_EQ(h->outlineFillMaterial->GetFloat("_OutlineWidth"), 5.0f);
}

TEST_F(HighlightTest, ASkinnedMeshGetsZeroesAndTheObjectSwitchTiesTheHighlightToItself) {
    auto* o = w->e().CreateObject("Rider");
    auto* skinned = o->AddComponent<platform::SkinnedMeshRenderer>();
    skinned->sharedMesh = Mesh::Box({1, 1, 1});
    w->e().BeginBuild();
    auto* h = o->AddComponent<HighlightEffect>();
    h->SetEnabled(false);
    w->e().EndBuild();
    // The mesh is prepared although the highlight was disabled before the build ended, so the
    // preparation does not depend on its being enabled.
    EXPECT_EQ(skinned->sharedMesh->GetUVs(3), std::vector<Vec3>(24));
    // Zeroes for a skinned mesh are stored as two-component UVs, unlike the three-component
    // normals of a plain mesh.
    EXPECT_EQ(skinned->sharedMesh->UvDimension(3), 2);
    ASSERT_EQ(h->renderers.size(), 1u);

    auto* holder = w->e().CreateObject("Switch");
    w->e().BeginBuild();
    auto* tie = holder->AddComponent<outlineObject>();
    tie->_outline = h;
    w->e().EndBuild();
    // The highlight sits on a different object and was off. Starting the tie switches it on, and
    // deactivating the tie's object switches it off again, which also takes its two materials off
    // the renderer.
    EXPECT_TRUE(h->enabled());
    EXPECT_EQ(skinned->extraMaterials.size(), 2u);
    holder->SetActive(false);
    EXPECT_FALSE(h->enabled());
    EXPECT_TRUE(skinned->extraMaterials.empty());
}

TEST_F(HighlightTest, MissingMaterialAssetsAreReportedAndTheHighlightStillSwitches) {
    w = std::make_unique<testing_support::World>();  // an engine without the two assets
    platform::LogCapture log;
    // The capture is already open here, because the materials are loaded while the object is being
    // built.
    auto* h = Outlined(Mesh::Box({1, 1, 1}));
    EXPECT_TRUE(log.Contains("Materials/OutlineFill", platform::LogLevel::Error));
    // The missing asset still leaves a material to write to, so the later frames run as usual and
    // the starting width of 2 lands in it.
    ASSERT_TRUE(h->outlineFillMaterial);
    w->Step();
    EXPECT_EQ(h->outlineFillMaterial->GetFloat("_OutlineWidth"), 2.0f);
}

}  // namespace
}  // namespace courier
