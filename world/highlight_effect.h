#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/render.h"

namespace courier {

/// An outline (and, in two modes, a silhouette) around its object while enabled: two material instances
/// of its own, a mask and a fill, are appended to every renderer of its object, and the fill pushes the
/// outline out along the smoothed normals written into UV channel 3 of the object's mesh, so hard edges
/// get an even outline. Each mesh is prepared once per run.
class HighlightEffect : public platform::Behaviour {
public:
    enum class Mode { OutlineAll = 0, OutlineVisible = 1, OutlineHidden = 2, OutlineAndSilhouette = 3, SilhouetteOnly = 4 };

    /// One baked list of normals.
    struct ListVector3 {
        std::vector<platform::Vec3> data;
    };

    /// Depth tests handed to the materials, as the renderer's compare values.
    static constexpr float kZTestLessEqual = 4, kZTestGreater = 5, kZTestAlways = 8;
    /// The UV channel that carries the smoothed normals.
    static constexpr int kSmoothNormalChannel = 3;
    /// Below this many vertices the smoothing compares every pair; from it on, only vertices of one cell.
    static constexpr int kPairwiseVertexLimit = 100;

    // Scene settings; write them through the setters below once the highlight runs, so a change is applied.
    Mode outlineMode = Mode::OutlineAll;
    platform::Color outlineColor = platform::Color::White();
    float outlineWidth = 2;
    bool precomputeOutline = false;  // tooling switch; nothing reads it while the game runs
    std::vector<std::shared_ptr<platform::Mesh>> bakeKeys;
    std::vector<ListVector3> bakeValues;

    std::vector<platform::Ref<platform::Renderer>> renderers;
    std::shared_ptr<platform::Material> outlineMaskMaterial, outlineFillMaterial;
    bool needsUpdate = false;

    /// Meshes already prepared this run. Entries of meshes since freed read as absent, so a new mesh at a
    /// reused address is prepared.
    static inline std::vector<std::weak_ptr<platform::Mesh>> registeredMeshes;

    Mode OutlineMode() const { return outlineMode; }
    void SetOutlineMode(Mode mode);
    platform::Color OutlineColor() const { return outlineColor; }
    void SetOutlineColor(platform::Color color);
    float OutlineWidth() const { return outlineWidth; }
    /// A change smaller than a millionth of the width is no change.
    void SetOutlineWidth(float width);

    /// Computes the smoothed normals of the mesh filter's mesh and keeps them with the mesh in
    /// `bakeKeys` / `bakeValues`; without a mesh filter or mesh it does nothing.
    void Bake();

    /// The normal of every vertex averaged with those of the vertices at its position (within 0.001 m),
    /// in vertex order. `normals` must hold one per vertex; otherwise the error is logged and the list is
    /// empty.
    static std::vector<platform::Vec3> SmoothNormals(const std::vector<platform::Vec3>& vertices,
                                                     const std::vector<platform::Vec3>& normals);
    /// The spatial-hash key of the cell of `p` for cells of 1 / `inverseCellSize` metres.
    static std::int64_t CellKey(platform::Vec3 p, float inverseCellSize);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void PrepareMeshes();
    void WriteMaterialProperties();
};

/// Ties a highlight to this object's enabled state.
class outlineObject : public platform::Behaviour {
public:
    platform::Ref<HighlightEffect> _outline;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace courier
