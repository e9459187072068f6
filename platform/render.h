#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace platform {

/// Named shader properties of a surface, as plain data copied by value (a renderer holds its own).
/// Nothing is drawn; game code sets it and tests or the desktop window read it.
struct Material {
    /// Asset name, for logs and the desktop window.
    std::string name;
    /// Properties by shader name ("_Color", "_Blend", "_Tex"); the setters below write these.
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> textures;

    /// Sets a colour property.
    void SetColor(std::string_view property, Color c) { colors[std::string(property)] = c; }
    /// The colour property, or white when it was never set (a neutral tint).
    Color GetColor(std::string_view property) const {
        auto it = colors.find(std::string(property));
        return it == colors.end() ? Color::White() : it->second;
    }
    /// Sets a float property.
    void SetFloat(std::string_view property, float v) { floats[std::string(property)] = v; }
    /// The float property, or 0 when it was never set.
    float GetFloat(std::string_view property) const {
        auto it = floats.find(std::string(property));
        return it == floats.end() ? 0.0f : it->second;
    }
    /// Sets a texture property to an asset name.
    void SetTexture(std::string_view property, std::string_view texture) {
        textures[std::string(property)] = std::string(texture);
    }
    /// The texture asset name of the property, or empty when it was never set.
    std::string GetTexture(std::string_view property) const {
        auto it = textures.find(std::string(property));
        return it == textures.end() ? std::string() : it->second;
    }
    /// True when the property was set as a colour, float or texture.
    bool HasProperty(std::string_view property) const {
        const std::string key(property);
        return colors.count(key) || floats.count(key) || textures.count(key);
    }
    /// The main colour ("_Color"), read and set.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    /// The main texture ("_MainTex"), read and set.
    std::string mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::string_view texture) { SetTexture("_MainTex", texture); }
    /// Where the main texture starts on the surface, in texture widths (x across, y up; z unused).
    Vec3 mainTextureOffset;
    /// Shader keywords switch optional passes ("_EMISSION").
    std::set<std::string, std::less<>> keywords;
    void EnableKeyword(std::string_view keyword) { keywords.emplace(keyword); }
    void DisableKeyword(std::string_view keyword) {
        if (auto it = keywords.find(keyword); it != keywords.end()) keywords.erase(it);
    }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords.find(keyword) != keywords.end(); }
};

/// Scene-wide lighting and sky of the current engine; each new engine starts with the start-up ones.
struct RenderSettings {
    /// The sky: "_Blend" (day/night mix), "_Rotation" (degrees), "_Tex" and "_Tex2" (the two skies).
    static Material& skybox();
    /// Multiplier of the ambient light (1 = as authored).
    static float ambientIntensity();
    static void SetAmbientIntensity(float intensity);
};

/// A light source, as data.
class Light : public Component {
public:
    /// false: the light is off.
    bool enabled = true;
    /// Brightness multiplier and colour.
    float intensity = 1;
    Color color;
};

/// A viewpoint. `main()` is the camera the game treats as the player's view; set it when building the
/// scene. It reads null once that camera is destroyed.
class Camera : public Component {
public:
    /// false: this camera renders nothing.
    bool enabled = true;
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    /// Layers drawn: bit n is GameObject::layer n.
    int cullingMask = ~0;
    /// The current engine's player view camera; null until set, and once that camera is destroyed.
    static Camera* main();
    static void SetMain(Camera* camera);
    /// The unit direction from the camera through `viewport` (x and y in 0..1 from the bottom-left) of a
    /// screen `aspect` times as wide as tall, as the window projects the scene through this camera.
    Vec3 ViewportPointToDirection(Vec3 viewport, float aspect) const;
};

/// The root of a UI tree as a view draws it: over everything on the screen (overlay), or in front of a
/// camera (camera space), where the world's effects can be drawn over it.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The camera of camera space; overlay mode ignores it.
    Ref<Camera> worldCamera;
};

/// Something drawn with a material of its own (a copy: changing one renderer's leaves others alone).
class Renderer : public Component {
public:
    /// false: not drawn.
    bool enabled = true;
    /// This renderer's own material.
    Material material;
    /// A material asset shared with other renderers (the city's day and night look changes them all at
    /// once); when set, it is drawn instead of `material`.
    std::shared_ptr<Material> sharedMaterial;
    /// What is drawn: the shared asset when there is one, else the own material.
    const Material& drawnMaterial() const { return sharedMaterial ? *sharedMaterial : material; }
    /// Materials drawn after the main one, in order: the i-th over submesh i + 1 of the object's mesh, or
    /// over its last submesh when the mesh has no more (an outline pass drawn over the whole mesh).
    std::vector<std::shared_ptr<Material>> extraMaterials;
    /// How many materials it draws: the main one and the extra ones.
    int materialCount() const { return 1 + static_cast<int>(extraMaterials.size()); }
};

/// A particle effect (rain, sparks), as state: playing or not, and how many particles a second. Nothing
/// is simulated; an effect on an inactive object shows nothing.
class ParticleSystem : public Component {
public:
    /// Particles emitted per second while playing.
    float emissionRate = 100;
    /// Starts emitting.
    void Play() { playing_ = true; }
    /// Stops emitting.
    void Stop() { playing_ = false; }
    /// Emitting and on an active object.
    bool isPlaying() const { return playing_ && gameObject() && gameObject()->activeInHierarchy(); }

private:
    bool playing_ = true;  // an effect plays from the moment its object is on
};

/// What a renderer draws for an object, in its local space, in a flat `color`: a box of `size`, or an
/// upright capsule or cylinder `size.x` across and `size.y` tall, centred on `offset`; or a line through
/// `points`, `size.x` wide; or, as segments, one such piece of line between each pair of `points` (the
/// first and second, the third and fourth, ...).
class Shape : public Component {
public:
    enum class Kind { Box, Capsule, Cylinder, Line, Segments };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset;
    Color color = Color::White();
    std::vector<Vec3> points;
    /// false: not drawn.
    bool enabled = true;
};

}  // namespace platform
