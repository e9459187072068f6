#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform {

/// What a navigation mesh is built from: walkable surfaces as triangles, and boxes that mark the
/// surface inside them as an area of their own (a road) or as not walkable (a building's footprint).
/// Areas are indices into the mesh's area names.
struct NavGeometry {
    struct Volume {
        Vec3 min, max;
        int area = 0;
    };
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
    std::vector<int> triangleAreas;
    std::vector<Volume> volumes;

    /// A horizontal rectangle of `area`, `size.x` by `size.z`, at the height of `center`.
    void AddSurface(Vec3 center, Vec3 size, int area);
    /// Marks what lies within the box of `center` and `size` as `area`.
    void AddVolume(Vec3 center, Vec3 size, int area);
};

/// Voxel and agent sizes of a build, in metres and degrees.
struct NavBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
};

/// A navigation mesh with named areas: paths over the areas a mask lets through, and the nearest point
/// of the mesh within a distance of a point. Built once, then read only.
class NavMesh {
public:
    /// The areas every mesh has, by index: "Walkable" 0, "Not Walkable" 1, "Jump" 2; a build adds its
    /// own after them. At most 16 areas, so a mask of all of them fits 16 bits.
    static constexpr int kWalkable = 0;
    static constexpr int kNotWalkable = 1;
    static constexpr int kMaxAreas = 16;
    static constexpr int kAllAreas = (1 << kMaxAreas) - 1;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh; `extraAreas` are named after the three built-in ones. On failure (nothing
    /// walkable, too many areas, an area index outside the names) the reason is logged, the mesh is
    /// left empty and false returned.
    bool Build(const NavGeometry& geometry, const std::vector<std::string>& extraAreas,
               const NavBuildSettings& settings = {});
    /// Drops the mesh; every query then finds nothing.
    void Clear();
    bool built() const;
    /// Polygons of the mesh (0 when empty).
    int polygonCount() const;

    /// The index of the area named `name`, or -1 when there is none.
    int GetAreaFromName(std::string_view name) const;
    /// The mask of the area named `name`. A missing area is an error, logged once per name, and gives
    /// the empty mask 0, through which no path and no point is found.
    int AreaMask(std::string_view name) const;

    /// The point of the mesh, on an area of `areaMask`, nearest to `source` and no farther than
    /// `maxDistance` from it (a sphere, not a box); false when there is none.
    bool SamplePosition(Vec3 source, float maxDistance, int areaMask, Vec3* hit) const;
    /// The corners of the shortest path from `from` to `to` over areas of `areaMask`, both ends
    /// included; both ends must lie on such an area (within 1 m across and 2 m up or down). False, with
    /// no corners, when there is no complete path.
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, std::vector<Vec3>* corners) const;
    /// Goes up each time the mesh is built or cleared: what was found on the old mesh is stale.
    std::uint64_t generation() const { return generation_; }
    /// The Detour mesh behind this one (a `dtNavMesh`), for benchmarks that measure Detour alone on the
    /// same mesh; null while empty. Game code never uses it.
    const void* detourMesh() const;

private:
    friend class NavCrowd;  // platform/nav_agent.cpp: the agents walk the same Detour mesh
    struct Detour;
    std::unique_ptr<Detour> detour_;
    std::vector<std::string> areaNames_;
    mutable std::set<std::string, std::less<>> missingLogged_;
    std::uint64_t generation_ = 0;
};

/// The current engine's navigation mesh; a scene builds it when it loads and it lives with the engine.
struct Navigation {
    static NavMesh& mesh();
};

}  // namespace platform
