/*
 * Turns walkable triangles and marked boxes into a Detour mesh through Recast's voxel steps, then
 * answers nearest-point and path queries on it. Build works on local objects and stores its result
 * only at the very end, so a failure at any step leaves the mesh empty. Queries choose polygons by
 * a mask in which bit i stands for area i, the same bit that Build writes into each polygon's
 * flags. Until a build succeeds, queries find nothing.
 */
#include "platform/navigation.h"

#include "platform/navigation_detour.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/format.h"
#include "platform/log.h"

namespace platform {

namespace {

// Bounds both the polygons a path may cross and the corners written out for it. A route through
// more polygons is cut short by Detour, and CalculatePath then reports no path.
constexpr int kMaxPolys = 512;
// Size of the query's pool of search nodes. A search that runs out of them ends with a partial
// path, which CalculatePath refuses.
constexpr int kMaxNodes = 4096;
// How far off the mesh a path's end may lie and still count as on it.
constexpr float kEndExtents[3] = {1.0f, 2.0f, 1.0f};

// Recast keeps area 0 for "not walkable"; our area i is Recast's area i + 1.
unsigned char RecastArea(int area) {
    // Area 0 becomes 1 and area 2 becomes 3, while area 1, not walkable, becomes 0. Recast's area
    // 2 therefore stays unused.
    return area == NavMesh::kNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

// Frees a Recast object on every way out of Build, including the many early returns. Keep one per
// allocation: a copy would free the same pointer again.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};

}  // namespace

// Each call adds four vertices of its own, shared with no other surface, and ignores `size.y`.
void NavGeometry::AddSurface(Vec3 center, Vec3 size, int area) {
    // Taken before the vertices are added, so the indices start at this surface's own corners. A
    // second surface has base 4 and gets the triangles 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(vertices.size());
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    vertices.push_back({center.x - hx, center.y, center.z - hz});
    vertices.push_back({center.x - hx, center.y, center.z + hz});
    vertices.push_back({center.x + hx, center.y, center.z + hz});
    vertices.push_back({center.x + hx, center.y, center.z - hz});
    // Wound so the surface faces up, as Recast expects of walkable triangles.
    for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
    // Once for each of the two triangles; Build refuses geometry whose areas and triangles do not
    // match in number.
    triangleAreas.push_back(area);
    triangleAreas.push_back(area);
}

// The order of calls matters where painted boxes overlap: Build marks them in this order, so the
// later one wins.
void NavGeometry::AddVolume(Vec3 center, Vec3 size, int area) {
    const Vec3 half{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    volumes.push_back({center - half, center + half, area});
}

// Defined here, where Detour is a complete type; the unique_ptr could not delete it from the
// header alone.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

// The generation rises even when the mesh was already empty. Forgetting the logged names lets a
// missing area be reported again for the next mesh.
void NavMesh::Clear() {
    ++generation_;
    detour_.reset();
    areaNames_.clear();
    missingLogged_.clear();
}

bool NavMesh::built() const {
    return detour_ != nullptr;
}

const void* NavMesh::detourMesh() const {
    return detour_ ? detour_->mesh : nullptr;
}

int NavMesh::polygonCount() const {
    return detour_ ? detour_->polygons : 0;
}

bool NavMesh::Build(const NavGeometry& g, const std::vector<std::string>& extraAreas,
                    const NavBuildSettings& s) {
    // Dropped before the input is checked, so a refused build never leaves the previous mesh in
    // use.
    Clear();
    // The order must match kWalkable and kNotWalkable, since a name's position is its area index.
    // The first extra area gets index 3 and so the mask 8.
    std::vector<std::string> names = {"Walkable", "Not Walkable", "Jump"};
    names.insert(names.end(), extraAreas.begin(), extraAreas.end());
    auto fail = [](std::string_view why) {
        Log::Error(std::string("navigation mesh not built: ") + std::string(why));
        return false;
    };
    // Polygon flags have 16 bits, one per area; the three built-in names leave room for 13 more.
    if (static_cast<int>(names.size()) > kMaxAreas) return fail("more than 16 areas");
    const int areaCount = static_cast<int>(names.size());
    if (g.triangles.empty() || g.triangles.size() % 3 != 0 || g.triangleAreas.size() * 3 != g.triangles.size())
        return fail("no walkable triangles, or not one area per triangle");
    // Recast reads vertices by these indices without checking them, so a bad one has to be caught
    // here.
    for (int index : g.triangles)
        if (index < 0 || index >= static_cast<int>(g.vertices.size())) return fail("a triangle's vertex is missing");
    for (int area : g.triangleAreas)
        if (area < 0 || area >= areaCount) return fail(Format("area {0} has no name", area));
    for (const auto& v : g.volumes)
        if (v.area < 0 || v.area >= areaCount) return fail(Format("area {0} has no name", v.area));

    std::vector<float> verts;
    verts.reserve(g.vertices.size() * 3);
    for (const Vec3& v : g.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    std::vector<unsigned char> areas;
    for (int area : g.triangleAreas) areas.push_back(RecastArea(area));

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounded against the agent: height and radius up, climb down, so the mesh never promises more
    // room or a higher step than asked for. The defaults give 10 cells of height, 2 of climb and,
    // from 0.4 / 0.3 = 1.33, a radius of 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells, not metres: at the default cell size 64 cells are 5.76 square metres. An
    // isolated patch smaller than that is dropped, and regions under 400 cells are merged into a
    // neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), static_cast<int>(g.vertices.size()), cfg.bmin, cfg.bmax);
    // A single flat surface has bounds without any height; this gives the grid some depth below it
    // and an agent's height above.
    cfg.bmin[1] -= 1.0f;
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off Recast's own logging and timers, so the messages passed to `fail` are the
    // only report.
    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("no memory for the height field");
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(g.vertices.size()), g.triangles.data(),
                              areas.data(), static_cast<int>(g.triangleAreas.size()), *solid.p, cfg.walkableClimb))
        return fail("the triangles could not be rasterized");
    // This filter can make spans walkable again, so it runs before the two that take walkable
    // spans away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
        return fail("the compact height field could not be built");
    // Footprints are cut out before the agent's radius is kept off every edge; areas are painted after.
    for (const auto& v : g.volumes)
        if (v.area == kNotWalkable) rcMarkBoxArea(&ctx, &v.min.x, &v.max.x, RC_NULL_AREA, *chf.p);
    // At the default settings this strips 2 cells, 0.6 m, along every edge, footprints included.
    // Painting afterwards cannot bring them back, because rcMarkBoxArea leaves unwalkable cells as
    // they are.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return fail("erosion failed");
    for (const auto& v : g.volumes)
        if (v.area != kNotWalkable) rcMarkBoxArea(&ctx, &v.min.x, &v.max.x, RecastArea(v.area), *chf.p);
    // The regions grow from the distance field, so it has to exist first. The border size is 0
    // because the whole mesh is a single tile.
    if (!rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions could not be built");

    Owned<rcContourSet, rcFreeContourSet> contours{rcAllocContourSet()};
    if (!contours.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p))
        return fail("contours could not be built");
    Owned<rcPolyMesh, rcFreePolyMesh> poly{rcAllocPolyMesh()};
    if (!poly.p || !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p))
        return fail("polygons could not be built");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
    if (!detail.p ||
        !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail.p))
        return fail("the height detail could not be built");
    if (poly.p->npolys == 0) return fail("nothing is walkable");
    // A polygon's flag is its area's bit: a query's mask lets through the areas whose bits it has.
    for (int i = 0; i < poly.p->npolys; ++i)
        poly.p->flags[i] = poly.p->areas[i] == RC_NULL_AREA
                               ? 0
                               : static_cast<unsigned short>(1u << (poly.p->areas[i] - 1));

    dtNavMeshCreateParams params{};
    params.verts = poly.p->verts;
    params.vertCount = poly.p->nverts;
    params.polys = poly.p->polys;
    params.polyAreas = poly.p->areas;
    params.polyFlags = poly.p->flags;
    params.polyCount = poly.p->npolys;
    params.nvp = poly.p->nvp;
    params.detailMeshes = detail.p->meshes;
    params.detailVerts = detail.p->verts;
    params.detailVertsCount = detail.p->nverts;
    params.detailTris = detail.p->tris;
    params.detailTriCount = detail.p->ntris;
    // These three are in metres, unlike the cell counts of the same names in `cfg`.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::copy(poly.p->bmin, poly.p->bmin + 3, params.bmin);
    std::copy(poly.p->bmax, poly.p->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets box searches such as findNearestPoly skip most polygons.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("the mesh data could not be made");

    auto detour = std::make_unique<Detour>();
    detour->mesh = dtAllocNavMesh();
    if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        // The mesh takes over the data only when init succeeds; until then it is still ours to
        // free.
        dtFree(data);
        return fail("the mesh could not be loaded");
    }
    detour->query = dtAllocNavMeshQuery();
    // The query keeps its search nodes inside itself, so path searches on one mesh must not run on
    // two threads at once, though CalculatePath is const.
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh, kMaxNodes)))
        return fail("the mesh cannot be queried");
    detour->polygons = poly.p->npolys;
    // Nothing can fail from here on, so mesh and names change together.
    detour_ = std::move(detour);
    areaNames_ = std::move(names);
    return true;
}

// With duplicate names the lowest index wins, so an extra area named like a built-in one is never
// found by name.
int NavMesh::GetAreaFromName(std::string_view name) const {
    for (std::size_t i = 0; i < areaNames_.size(); ++i)
        if (areaNames_[i] == name) return static_cast<int>(i);
    return -1;
}

int NavMesh::AreaMask(std::string_view name) const {
    const int index = GetAreaFromName(name);
    if (index >= 0) return 1 << index;
    if (missingLogged_.find(name) == missingLogged_.end()) {
        missingLogged_.emplace(name);
        Log::Error(Format("navigation: no area named \"{0}\"; nothing is found on it", std::string(name)));
    }
    return 0;
}

bool NavMesh::SamplePosition(Vec3 source, float maxDistance, int areaMask, Vec3* hit) const {
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!detour_ || areaMask == 0 || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & kAllAreas));
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon; only the zero reference tells.
    if (dtStatusFailed(detour_->query->findNearestPoly(&source.x, extents, &filter, &ref, nearest)) || !ref)
        return false;
    // Detour searches a box; the corners of the box are farther than the distance asked for.
    const Vec3 found{nearest[0], nearest[1], nearest[2]};
    // With a distance of 1, a point 1 m off on all three axes is inside the box but 1.73 m away.
    // `hit` stays untouched on every failure.
    if (Vec3::Distance(found, source) > maxDistance) return false;
    if (hit) *hit = found;
    return true;
}

// Finds the polygons to cross first, then pulls the path tight through them into corners. The
// corners begin and end at the points snapped onto the mesh, not at `from` and `to` themselves. A
// null `corners` just asks whether a path exists.
bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, std::vector<Vec3>* corners) const {
    if (corners) corners->clear();
    if (!detour_ || areaMask == 0) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & kAllAreas));
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(detour_->query->findNearestPoly(&from.x, kEndExtents, &filter, &startRef, start)) ||
        !startRef)
        return false;
    if (dtStatusFailed(detour_->query->findNearestPoly(&to.x, kEndExtents, &filter, &endRef, end)) || !endRef)
        return false;
    dtPolyRef polys[kMaxPolys];
    int polyCount = 0;
    // When the goal cannot be reached, Detour still succeeds with a path to the closest polygon it
    // found, hence the check of the last one.
    if (dtStatusFailed(
            detour_->query->findPath(startRef, endRef, start, end, &filter, polys, &polyCount, kMaxPolys)) ||
        polyCount == 0 || polys[polyCount - 1] != endRef)
        return false;  // no way there, or only part of one
    float straight[kMaxPolys * 3];
    int straightCount = 0;
    if (dtStatusFailed(detour_->query->findStraightPath(start, end, polys, polyCount, straight, nullptr, nullptr,
                                                        &straightCount, kMaxPolys)) ||
        straightCount == 0)
        return false;
    if (corners)
        for (int i = 0; i < straightCount; ++i)
            corners->push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return true;
}

// The mesh belongs to the current engine, so a reference should not be kept past that engine's
// life.
NavMesh& Navigation::mesh() {
    return EngineInternals::Part<NavMesh>(Engine::current());
}

}  // namespace platform
