#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace platform {

/// Geometry as data: vertex positions and normals, up to eight UV channels of 2- or 3-vector values, and
/// the triangles of each submesh (a renderer draws submesh i with its material i). Meshes are shared
/// assets: objects hold a `std::shared_ptr<Mesh>`, and a change to one is seen by every holder.
class Mesh {
public:
    static constexpr int kUvChannels = 8;

    std::string name;
    std::vector<Vec3> vertices;
    /// One per vertex when the mesh has normals; empty otherwise.
    std::vector<Vec3> normals;

    int vertexCount() const { return static_cast<int>(vertices.size()); }

    /// The values of UV channel `channel` (0..7); empty when it was never set or the channel is out of range.
    const std::vector<Vec3>& GetUVs(int channel) const;
    /// How many components the channel's values carry (2 or 3); 0 when it holds nothing.
    int UvDimension(int channel) const;
    /// Sets UV channel `channel` to `values`, read as `dimension`-component vectors (2: z is ignored and
    /// kept 0). A channel out of range or a dimension other than 2 or 3 is logged and nothing changes.
    void SetUVs(int channel, std::vector<Vec3> values, int dimension = 3);

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    /// Grows (with empty submeshes) or shrinks the submesh list; a negative count is logged and ignored.
    void SetSubMeshCount(int count);
    /// The vertex indices of submesh `index`, three per triangle; empty (logged) for an index out of range.
    const std::vector<int>& GetTriangles(int index) const;
    /// Every submesh's triangles, in submesh order.
    std::vector<int> triangles() const;
    /// Replaces the triangles of submesh `index`; an index out of range or a vertex index outside the
    /// vertices is logged and nothing changes.
    void SetTriangles(std::vector<int> triangles, int index);

    /// A box of `size` centred on the origin: four vertices per face with the face's normal, one submesh.
    static std::shared_ptr<Mesh> Box(Vec3 size, std::string name = "Box");

private:
    std::array<std::vector<Vec3>, kUvChannels> uvs_;
    std::array<int, kUvChannels> uvDimensions_{};
    std::vector<std::vector<int>> submeshes_{1};
};

/// Holds the mesh an object's renderer draws.
class MeshFilter : public Component {
public:
    /// The shared mesh asset; null when none is set.
    std::shared_ptr<Mesh> sharedMesh;
};

/// A renderer whose mesh is deformed by a skeleton; it holds its mesh itself.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

/// Assets the game loads by path ("Materials/OutlineFill"), one registry per engine. Scene assembly adds
/// them from data; a load hands out the shared asset, so copy it for an instance of one's own.
struct Resources {
    /// Adds or replaces the material asset under `path`.
    static void AddMaterial(std::string path, Material material);
    /// The material asset under `path`, or null when none was added.
    static std::shared_ptr<Material> LoadMaterial(std::string_view path);
};

}  // namespace platform
