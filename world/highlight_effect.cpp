/*
 * Draws an outline around an object by adding two materials to its renderers and storing averaged
 * normals in its mesh. Awake collects the renderers, copies the two materials and prepares the
 * meshes, so it has to run before OnEnable appends the copies. OnDisable finds them again by
 * pointer, so OnDestroy may drop them only afterwards. The setters record a change and raise
 * `needsUpdate`; the next Update writes the values to the materials once, however many setters
 * ran. The list of prepared meshes is static, so objects that share a mesh prepare it a single
 * time.
 */
#include "world/highlight_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/format.h"
#include "platform/log.h"

namespace courier {

using platform::Material;
using platform::Mesh;
using platform::Vec3;

namespace {

// Vertices closer than 0.001 m share a position (squared, in single precision).
constexpr float kSamePositionSqr = 0.001f * 0.001f;
constexpr float kCellSize = 0.001f;

// The engine's normalisation: a vector shorter than 0.00001 has no direction.
Vec3 Normalize(Vec3 v) {
    // Normals that cancel out, such as (0, 1, 0) and (0, -1, 0), average to length 0; the
    // threshold turns them into a zero vector instead of dividing by zero.
    const float m = v.Magnitude();
    return m > 0.00001f ? v / m : Vec3{};
}

// Expired entries are dropped before the search, so the static list does not keep growing as
// meshes are freed. A null mesh is not found here, so the caller rules it out first.
bool Registered(const std::shared_ptr<Mesh>& mesh) {
    auto& registry = HighlightEffect::registeredMeshes;
    std::erase_if(registry, [](const std::weak_ptr<Mesh>& w) { return w.expired(); });
    for (const auto& w : registry)
        if (w.lock() == mesh) return true;
    return false;
}

// A mesh drawn with at least as many materials as it has submeshes (two or more) gets one submesh more,
// holding every triangle, so the appended outline passes draw over the whole mesh at once.
void CombineSubmeshes(Mesh& mesh, int materialCount) {
    // With two submeshes and three materials the mesh gets a third submesh, at index 2, holding
    // the triangles of both.
    const int count = mesh.subMeshCount();
    if (count < 2 || count > materialCount) return;
    // Copied out before the count grows, so the new submesh is filled from the triangle list as it
    // stood.
    std::vector<int> all = mesh.triangles();
    mesh.SetSubMeshCount(count + 1);
    mesh.SetTriangles(std::move(all), count);
}

// Returns a private copy of the material, so colour and width written for one object do not reach
// the asset or another highlight. The result is not null even when the asset is missing: a default
// Material takes its place.
std::shared_ptr<Material> Instance(const char* path, const char* name) {
    std::shared_ptr<Material> asset = platform::Resources::LoadMaterial(path);
    if (!asset) {
        // Without the asset the outline cannot draw, but the object and its other materials are fine.
        platform::Log::Error(platform::Format("HighlightEffect: material \"{0}\" is not among the resources", path));
    }
    auto instance = std::make_shared<Material>(asset ? *asset : Material{});
    instance->name = std::string(name) + " (Instance)";
    return instance;
}

}  // namespace

// Rounding down instead of toward zero keeps cells on both sides of an axis apart: with an inverse
// of 1000, x = 0.0025 falls in cell 2 and y = -0.0005 in cell -1, not 0. A coordinate times the
// inverse must fit in 32 bits, which at that cell size means about 2.1 million metres.
std::int64_t HighlightEffect::CellKey(Vec3 p, float inverseCellSize) {
    const auto x = static_cast<std::int32_t>(std::floor(p.x * inverseCellSize));
    const auto y = static_cast<std::int32_t>(std::floor(p.y * inverseCellSize));
    const auto z = static_cast<std::int32_t>(std::floor(p.z * inverseCellSize));
    // The products are formed in 64 bits, where a 32-bit index cannot overflow them. Different
    // cells can still yield one key, so a shared key alone does not prove that two points are
    // close.
    return (static_cast<std::int64_t>(x) * 73856093) ^ (static_cast<std::int64_t>(y) * 19349663) ^
           (static_cast<std::int64_t>(z) * 83492791);
}

// Sums the normals of each group of close vertices, divides by their number and normalises. At a
// cube corner, (1, 0, 0), (0, 1, 0) and (0, 0, 1) all become roughly (0.577, 0.577, 0.577), so the
// three faces push the outline the same way.
std::vector<Vec3> HighlightEffect::SmoothNormals(const std::vector<Vec3>& vertices, const std::vector<Vec3>& normals) {
    const std::size_t n = vertices.size();
    if (normals.size() != n) {
        platform::Log::Error(platform::Format("HighlightEffect: a mesh of {0} vertices has {1} normals; not smoothed",
                                              n, normals.size()));
        return {};
    }
    std::vector<Vec3> result = normals;
    if (n == 0) return result;
    auto near = [&](std::size_t a, std::size_t b) {
        return (vertices[a] - vertices[b]).SqrMagnitude() <= kSamePositionSqr;
    };
    if (n < static_cast<std::size_t>(kPairwiseVertexLimit)) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // Read from `result`, not `normals`: members averaged in an earlier round already hold
            // the common normal, so going over a coincident group again keeps its direction.
            Vec3 sum = result[i];
            int count = 1;
            for (std::size_t j = i + 1; j < n; ++j)
                if (near(i, j)) {
                    ++count;
                    sum += result[j];
                }
            // A vertex with no neighbour keeps its normal exactly as given, not even normalised.
            if (count < 2) continue;
            const Vec3 avg = Normalize(sum / static_cast<float>(count));
            for (std::size_t k = i; k < n; ++k)
                if (near(i, k)) result[k] = avg;
        }
        return result;
    }
    const float inverse = 1.0f / kCellSize;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> cells;
    std::vector<std::int64_t> order;  // keys in first-seen order, so the walk does not hang on hashing
    for (std::size_t i = 0; i < n; ++i) {
        // Finds the bucket or creates an empty one; `added` is true just for a new key, so `order`
        // holds no key twice.
        auto [it, added] = cells.try_emplace(CellKey(vertices[i], inverse));
        if (added) order.push_back(it->first);
        it->second.push_back(i);
    }
    std::vector<bool> processed(n, false);
    for (std::int64_t key : order) {
        const auto& list = cells[key];
        if (list.size() < 2) continue;
        for (std::size_t ai = 0; ai < list.size(); ++ai) {
            const std::size_t a = list[ai];
            if (processed[a]) continue;
            Vec3 sum = result[a];
            std::vector<std::size_t> group{a};
            for (std::size_t bi = ai + 1; bi < list.size(); ++bi) {
                const std::size_t b = list[bi];
                // The distance test is still needed inside a bucket: the diagonal of a cell is
                // about 0.0017 m, longer than the 0.001 m limit, and separate cells may share a
                // key.
                if (!processed[b] && near(a, b)) {
                    group.push_back(b);
                    sum += result[b];
                }
            }
            if (group.size() >= 2) {
                const Vec3 avg = Normalize(sum / static_cast<float>(group.size()));
                for (std::size_t m : group) {
                    result[m] = avg;
                    // Marking the whole group stops its members from opening a group of their own
                    // further down the list.
                    processed[m] = true;
                }
            } else {
                processed[a] = true;
            }
        }
    }
    return result;
}

void HighlightEffect::SetOutlineMode(Mode mode) {
    if (mode == outlineMode) return;
    outlineMode = mode;
    needsUpdate = true;
}

void HighlightEffect::SetOutlineColor(platform::Color color) {
    if (color.r == outlineColor.r && color.g == outlineColor.g && color.b == outlineColor.b &&
        color.a == outlineColor.a)
        return;
    outlineColor = color;
    needsUpdate = true;
}

void HighlightEffect::SetOutlineWidth(float width) {
    // The floor matters when both widths are 0: the relative tolerance would be 0 too, and "0 < 0"
    // would let an unchanged width count as a change. At width 2 the tolerance is 0.000002.
    const float floor = 8 * std::numeric_limits<float>::denorm_min();
    const float tolerance = std::max(0.000001f * std::max(std::fabs(width), std::fabs(outlineWidth)), floor);
    if (std::fabs(width - outlineWidth) < tolerance) return;
    outlineWidth = width;
    needsUpdate = true;
}

void HighlightEffect::Bake() {
    auto* filter = GetComponent<platform::MeshFilter>();
    if (!filter || !filter->sharedMesh) return;
    const Mesh& mesh = *filter->sharedMesh;
    bakeKeys.push_back(filter->sharedMesh);
    // Both lists grow together because PrepareMeshes pairs them by index. If the normals did not
    // match the vertices, an empty list is stored, and PrepareMeshes then rejects it by its size.
    bakeValues.push_back({SmoothNormals(mesh.vertices, mesh.normals)});
}

void HighlightEffect::Awake() {
    renderers.clear();
    for (platform::Renderer* r : gameObject()->GetComponents<platform::Renderer>()) renderers.emplace_back(r);
    outlineMaskMaterial = Instance("Materials/OutlineMask", "OutlineMask");
    outlineFillMaterial = Instance("Materials/OutlineFill", "OutlineFill");
    PrepareMeshes();
    // The new copies still carry the assets' values, so the first Update has to write this
    // object's settings.
    needsUpdate = true;
}

void HighlightEffect::PrepareMeshes() {
    // Tests and registers in one step, so a mesh reached through a second component or object is
    // left alone. This matters for CombineSubmeshes, which would otherwise add another submesh
    // each time.
    auto claim = [](const std::shared_ptr<Mesh>& mesh) {
        if (!mesh || Registered(mesh)) return false;
        registeredMeshes.push_back(mesh);
        return true;
    };
    if (auto* filter = GetComponent<platform::MeshFilter>(); filter && claim(filter->sharedMesh)) {
        Mesh& mesh = *filter->sharedMesh;
        std::vector<Vec3> smoothed;
        auto baked = std::find(bakeKeys.begin(), bakeKeys.end(), filter->sharedMesh);
        const auto index = static_cast<std::size_t>(baked - bakeKeys.begin());
        // The index is checked as well because the two baked lists are separate and may differ in
        // length; without a matching value the normals are computed now.
        if (baked != bakeKeys.end() && index < bakeValues.size())
            smoothed = bakeValues[index].data;
        else
            smoothed = SmoothNormals(mesh.vertices, mesh.normals);
        if (smoothed.size() == mesh.vertices.size())
            mesh.SetUVs(kSmoothNormalChannel, std::move(smoothed), 3);
        else
            platform::Log::Error(platform::Format("HighlightEffect on {0}: {1} smoothed normals for {2} vertices; "
                                                  "the outline keeps the mesh's own",
                                                  name(), smoothed.size(), mesh.vertices.size()));
        // The renderer beside the mesh filter; a skinned renderer holds its own mesh and is prepared below.
        for (platform::Renderer* r : gameObject()->GetComponents<platform::Renderer>())
            if (!dynamic_cast<platform::SkinnedMeshRenderer*>(r)) {
                CombineSubmeshes(mesh, r->materialCount());
                break;
            }
    }
    if (auto* skinned = GetComponent<platform::SkinnedMeshRenderer>(); skinned && claim(skinned->sharedMesh)) {
        Mesh& mesh = *skinned->sharedMesh;
        // Skinned meshes bend, so no smoothed normals are kept for them; the channel is cleared instead.
        if (mesh.vertexCount() > 0)
            mesh.SetUVs(kSmoothNormalChannel, std::vector<Vec3>(mesh.vertices.size()), 2);
        CombineSubmeshes(mesh, skinned->materialCount());
    }
}

void HighlightEffect::OnEnable() {
    for (auto& ref : renderers)
        if (platform::Renderer* r = ref.get()) {
            r->extraMaterials.push_back(outlineMaskMaterial);
            r->extraMaterials.push_back(outlineFillMaterial);
        }
}

void HighlightEffect::OnDisable() {
    for (auto& ref : renderers)
        if (platform::Renderer* r = ref.get())
            std::erase_if(r->extraMaterials, [&](const std::shared_ptr<Material>& m) {
                // Comparing pointers removes this object's own two copies and leaves the materials
                // of other highlights on the same renderer.
                return m == outlineMaskMaterial || m == outlineFillMaterial;
            });
}

void HighlightEffect::OnDestroy() {
    outlineMaskMaterial.reset();
    outlineFillMaterial.reset();
}

void HighlightEffect::Update() {
    if (!needsUpdate) return;
    needsUpdate = false;
    WriteMaterialProperties();
}

// Each mode is a pair of depth tests. OutlineHidden, for example, gives the mask 8 (always) and
// the fill 5 (greater), so the fill passes only where something nearer already covers it.
void HighlightEffect::WriteMaterialProperties() {
    if (!outlineMaskMaterial || !outlineFillMaterial) return;
    outlineFillMaterial->SetColor("_OutlineColor", outlineColor);
    float mask = 0, fill = 0, width = outlineWidth;
    switch (outlineMode) {
        case Mode::OutlineAll: mask = kZTestAlways, fill = kZTestAlways; break;
        case Mode::OutlineVisible: mask = kZTestAlways, fill = kZTestLessEqual; break;
        case Mode::OutlineHidden: mask = kZTestAlways, fill = kZTestGreater; break;
        case Mode::OutlineAndSilhouette: mask = kZTestLessEqual, fill = kZTestAlways; break;
        // Just the local width becomes 0; `outlineWidth` keeps its value, so leaving this mode
        // brings the outline back at its former width.
        case Mode::SilhouetteOnly: mask = kZTestLessEqual, fill = kZTestGreater, width = 0; break;
        default: return;  // a value outside the modes sets the colour only
    }
    outlineMaskMaterial->SetFloat("_ZTest", mask);
    outlineFillMaterial->SetFloat("_ZTest", fill);
    outlineFillMaterial->SetFloat("_OutlineWidth", width);
}

void outlineObject::OnEnable() {
    if (_outline) _outline->SetEnabled(true);
}

void outlineObject::OnDisable() {
    if (_outline) _outline->SetEnabled(false);
}

}  // namespace courier
