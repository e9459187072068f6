#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace platform::desktop {

/// Draws the engine's objects that carry a Shape, in flat colours with a little light, as the active
/// camera sees them, over a sky coloured from the render settings. Needs a current OpenGL 3.3 core context.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Compiles the shader and uploads the meshes; false with the reason when the context cannot.
    bool Init(std::string& error);
    /// Clears the `width` x `height` frame to the sky and draws the scene.
    void Draw(Engine& engine, int width, int height);

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
    };
    Mesh Upload(const std::vector<float>& vertices);

    unsigned program_ = 0;
    int mvpLoc_ = -1, modelLoc_ = -1, colorLoc_ = -1, lightLoc_ = -1, ambientLoc_ = -1, diffuseLoc_ = -1;
    Mesh box_, cylinder_, sphere_;
    Mesh lines_;  // rebuilt every frame
};

}  // namespace platform::desktop
