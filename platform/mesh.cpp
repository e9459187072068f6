/*
 * Stores UVs and triangles behind range checks, so a refused call leaves the mesh as it was,
 * builds boxes, and keeps materials by path in a table held by the current engine. Triangles are
 * checked against the vertices present at the time of the call, so vertices must be filled in
 * first.
 */
#include "platform/mesh.h"

#include <map>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/format.h"
#include "platform/log.h"

namespace platform {

namespace {

// GetUVs and GetTriangles return references, so a refused index needs an empty vector that
// outlives the call.
const std::vector<Vec3> kNoValues;
const std::vector<int> kNoTriangles;

struct ResourceTable {
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
};

}  // namespace

const std::vector<Vec3>& Mesh::GetUVs(int channel) const {
    if (channel < 0 || channel >= kUvChannels) return kNoValues;
    return uvs_[channel];
}

int Mesh::UvDimension(int channel) const {
    // Setting an empty list clears a channel; this then gives 0 although a dimension is still
    // stored.
    if (channel < 0 || channel >= kUvChannels || uvs_[channel].empty()) return 0;
    return uvDimensions_[channel];
}

void Mesh::SetUVs(int channel, std::vector<Vec3> values, int dimension) {
    if (channel < 0 || channel >= kUvChannels || (dimension != 2 && dimension != 3)) {
        Log::Error(Format("Mesh {0}: UV channel {1} with {2} components cannot be set", name, channel, dimension));
        return;
    }
    if (dimension == 2)
        for (Vec3& v : values) v.z = 0;
    uvs_[channel] = std::move(values);
    uvDimensions_[channel] = dimension;
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        Log::Error(Format("Mesh {0}: a submesh count of {1} is refused", name, count));
        return;
    }
    // Shrinking discards the triangles of the dropped tail, and resizing can invalidate references
    // GetTriangles returned earlier.
    submeshes_.resize(static_cast<std::size_t>(count));
}

const std::vector<int>& Mesh::GetTriangles(int index) const {
    if (index < 0 || index >= subMeshCount()) {
        Log::Error(Format("Mesh {0} has no submesh {1}", name, index));
        return kNoTriangles;
    }
    return submeshes_[static_cast<std::size_t>(index)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::SetTriangles(std::vector<int> triangles, int index) {
    if (index < 0 || index >= subMeshCount()) {
        Log::Error(Format("Mesh {0} has no submesh {1} to set", name, index));
        return;
    }
    // Every index is checked before the move, so one bad index leaves the old triangles whole;
    // with 24 vertices, 23 passes and 24 is refused.
    for (int v : triangles)
        if (v < 0 || v >= vertexCount()) {
            Log::Error(Format("Mesh {0}: triangle index {1} is outside its {2} vertices", name, v, vertexCount()));
            return;
        }
    submeshes_[static_cast<std::size_t>(index)] = std::move(triangles);
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size, std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    const Vec3 half = size * 0.5f;
    const Vec3 faceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int> tris;
    for (const Vec3& n : faceNormals) {
        // Two axes across the face, so its four corners go round it.
        const Vec3 a = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        // For n = (1, 0, 0), a is (0, 1, 0) and b is (0, 0, 1), so the corners run (1, -1, -1),
        // (1, 1, -1), (1, 1, 1), (1, -1, 1).
        const Vec3 b = Vec3::Cross(n, a);
        const int first = mesh->vertexCount();
        for (auto [sa, sb] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            const Vec3 unit = n + a * static_cast<float>(sa) + b * static_cast<float>(sb);
            mesh->vertices.push_back({unit.x * half.x, unit.y * half.y, unit.z * half.z});
            mesh->normals.push_back(n);
        }
        // Both triangles share the diagonal from corner 0 to 2; the second face, with first = 4,
        // adds 4, 5, 6, 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) tris.push_back(first + k);
    }
    mesh->SetTriangles(std::move(tris), 0);
    return mesh;
}

void Resources::AddMaterial(std::string path, Material material) {
    // Replacing a path swaps the pointer, so holders of the earlier material keep it unchanged.
    EngineInternals::Part<ResourceTable>(Engine::current()).materials[std::move(path)] =
        std::make_shared<Material>(std::move(material));
}

std::shared_ptr<Material> Resources::LoadMaterial(std::string_view path) {
    auto& table = EngineInternals::Part<ResourceTable>(Engine::current()).materials;
    auto it = table.find(path);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace platform
