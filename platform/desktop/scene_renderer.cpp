#include "platform/desktop/scene_renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/walker.h"

namespace platform::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

// Column-major, as the shader takes it: m[column * 4 + row].
using Mat4 = std::array<float, 16>;

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

// Place, turn and size: translate(position) * rotate(rotation) * scale(scale).
Mat4 Pose(Vec3 position, Quat rotation, Vec3 scale) {
    const Vec3 x = rotation * Vec3::Right() * scale.x, y = rotation * Vec3::Up() * scale.y,
               z = rotation * Vec3::Forward() * scale.z;
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
}

// World to the camera's space (x right, y up, z ahead), then to clip space: the world is left-handed with
// the camera looking along +z, so depth grows ahead of it.
Mat4 ViewProjection(Vec3 eye, Quat rotation, float fovDegrees, float aspect) {
    const Vec3 r = rotation * Vec3::Right(), u = rotation * Vec3::Up(), f = rotation * Vec3::Forward();
    const Mat4 view = {r.x, u.x, f.x, 0, r.y, u.y, f.y, 0, r.z, u.z, f.z, 0,
                       -Vec3::Dot(r, eye), -Vec3::Dot(u, eye), -Vec3::Dot(f, eye), 1};
    const float n = 0.1f, far = 1000.0f;
    const float t = std::tan(std::clamp(fovDegrees, 5.0f, 170.0f) * 0.5f * kPi / 180.0f);
    const Mat4 projection = {1 / (aspect * t), 0, 0, 0, 0, 1 / t, 0, 0,
                             0, 0, (far + n) / (far - n), 1, 0, 0, -2 * far * n / (far - n), 0};
    return Multiply(projection, view);
}

void Vertex(std::vector<float>& v, Vec3 p, Vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A unit cube centred on the origin.
std::vector<float> BoxVertices() {
    std::vector<float> v;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes across the face.
        const Vec3 a = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 b = Vec3::Cross(n, a);
        const Vec3 c = n * 0.5f;
        const Vec3 p[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f, c + a * 0.5f + b * 0.5f,
                           c - a * 0.5f + b * 0.5f};
        for (int i : {0, 1, 2, 0, 2, 3}) Vertex(v, p[i], n);
    }
    return v;
}

// An upright cylinder 1 across and 1 tall, centred on the origin.
std::vector<float> CylinderVertices(int segments) {
    std::vector<float> v;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        const Vec3 b0 = d0 * 0.5f + Vec3{0, -0.5f, 0}, b1 = d1 * 0.5f + Vec3{0, -0.5f, 0};
        const Vec3 t0 = d0 * 0.5f + Vec3{0, 0.5f, 0}, t1 = d1 * 0.5f + Vec3{0, 0.5f, 0};
        Vertex(v, b0, d0), Vertex(v, b1, d1), Vertex(v, t1, d1);
        Vertex(v, b0, d0), Vertex(v, t1, d1), Vertex(v, t0, d0);
        Vertex(v, {0, 0.5f, 0}, Vec3::Up()), Vertex(v, t0, Vec3::Up()), Vertex(v, t1, Vec3::Up());
        Vertex(v, {0, -0.5f, 0}, -Vec3::Up()), Vertex(v, b1, -Vec3::Up()), Vertex(v, b0, -Vec3::Up());
    }
    return v;
}

// A sphere 1 across, centred on the origin.
std::vector<float> SphereVertices(int rings, int segments) {
    std::vector<float> v;
    auto at = [&](int ring, int seg) {
        const float polar = kPi * ring / rings, around = 2 * kPi * seg / segments;
        return Vec3{std::sin(polar) * std::sin(around), std::cos(polar), std::sin(polar) * std::cos(around)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vec3 p[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
            for (int i : {0, 1, 2, 0, 2, 3}) Vertex(v, p[i] * 0.5f, p[i]);
        }
    return v;
}

unsigned Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
out vec3 worldNormal;
void main() {
    gl_Position = mvp * vec4(position, 1.0);
    worldNormal = mat3(model) * normal;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 worldNormal;
uniform vec4 color;
uniform vec3 toLight;
uniform float ambient;
uniform float diffuse;
out vec4 fragment;
void main() {
    vec3 n = normalize(worldNormal);
    float lit = ambient + diffuse * (0.3 + 0.7 * max(dot(n, toLight), 0.0));
    fragment = vec4(color.rgb * lit, color.a);
}
)";

// A sky texture's look by its name: the scene names its skies for the time of day they show.
Color SkyOf(const std::string& texture) {
    std::string name;
    for (char c : texture) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find("night") != std::string::npos) return {0.04f, 0.06f, 0.16f};
    if (name.find("sunset") != std::string::npos || name.find("evening") != std::string::npos)
        return {0.95f, 0.55f, 0.35f};
    if (name.find("rain") != std::string::npos) return {0.5f, 0.55f, 0.6f};
    return {0.55f, 0.75f, 0.95f};
}

struct View {
    Vec3 eye;
    Quat rotation;
    float fov = 60;
};

// The camera the player looks through: the main one while it is on, else the newest that is.
View ActiveView(Engine& engine) {
    auto on = [](const Camera* c) {
        return c && c->enabled && c->gameObject()->activeInHierarchy() && !c->gameObject()->destroyRequested();
    };
    const Camera* chosen = Camera::main();
    if (!on(chosen)) {
        chosen = nullptr;
        engine.ForEachObject([&](GameObject& object) {
            for (Camera* c : object.GetComponents<Camera>())
                if (on(c)) chosen = c;
        });
    }
    // A camera still at the world origin, unturned, has not been placed by any rig: the view then follows
    // the player from behind, so the window shows the play rather than the inside of the ground.
    const bool placed = chosen && (chosen->transform().position() != Vec3::Zero() ||
                                   chosen->transform().rotation() != Quat::Identity());
    if (placed) return {chosen->transform().position(), chosen->transform().rotation(), chosen->fieldOfView};
    const float fov = chosen ? chosen->fieldOfView : 60.0f;
    // The walker's camera rig places its own object where the player's view is.
    const ThirdPersonCamera* rig = nullptr;
    engine.ForEachObject([&](GameObject& object) {
        if (rig || !object.activeInHierarchy() || object.destroyRequested()) return;
        if (const auto* r = object.GetComponent<ThirdPersonCamera>(); r && r->enabled() && r->target) rig = r;
    });
    if (rig) return {rig->transform().position(), rig->transform().rotation(), fov};
    if (const GameObject* player = engine.FindWithTag("Player")) {
        const Vec3 at = player->transform().position() + Vec3{0, 1.2f, 0};
        Vec3 back = player->transform().forward();
        back.y = 0;
        back = back.Normalized();
        if (back == Vec3::Zero()) back = Vec3::Forward();
        const Vec3 eye = at - back * 12.0f + Vec3{0, 8.0f, 0};  // high enough to see over the buildings
        return {eye, Quat::LookRotation(at - eye), fov};
    }
    return {{0, 35, -45}, Quat::Euler(35, 0, 0), fov};  // over the city, looking north
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (Mesh* m : {&box_, &cylinder_, &sphere_, &lines_}) {
        if (m->vbo) glDeleteBuffers(1, &m->vbo);
        if (m->vao) glDeleteVertexArrays(1, &m->vao);
    }
    if (program_) glDeleteProgram(program_);
}

SceneRenderer::Mesh SceneRenderer::Upload(const std::vector<float>& vertices) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    m.count = static_cast<int>(vertices.size() / 6);
    return m;
}

bool SceneRenderer::Init(std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader did not link";
        return false;
    }
    mvpLoc_ = glGetUniformLocation(program_, "mvp");
    modelLoc_ = glGetUniformLocation(program_, "model");
    colorLoc_ = glGetUniformLocation(program_, "color");
    lightLoc_ = glGetUniformLocation(program_, "toLight");
    ambientLoc_ = glGetUniformLocation(program_, "ambient");
    diffuseLoc_ = glGetUniformLocation(program_, "diffuse");
    box_ = Upload(BoxVertices());
    cylinder_ = Upload(CylinderVertices(24));
    sphere_ = Upload(SphereVertices(10, 16));
    lines_ = Upload({});
    return true;
}

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    // The sky: the two skies of the render settings mixed by their blend, darkened with the ambient light.
    Material& sky = RenderSettings::skybox();
    const float blend = mathf::Clamp01(sky.GetFloat("_Blend"));
    auto skyTexture = [&](const char* a, const char* b) {
        std::string t = sky.GetTexture(a);
        return t.empty() ? sky.GetTexture(b) : t;
    };
    Color top = Color::Lerp(SkyOf(skyTexture("_Cubemap1", "_Tex")), SkyOf(skyTexture("_Cubemap2", "_Tex2")), blend);
    const float ambientScale = mathf::Clamp(RenderSettings::ambientIntensity(), 0.2f, 1.5f);
    glViewport(0, 0, width, height);
    glClearColor(top.r * ambientScale, top.g * ambientScale, top.b * ambientScale, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // The sun: the first directional light that is on; its intensity scales the direct light.
    float sun = 0.75f;
    Vec3 toLight = Vec3{0.35f, 0.8f, -0.5f}.Normalized();
    bool lightFound = false;
    engine.ForEachObject([&](GameObject& object) {
        if (lightFound || !object.activeInHierarchy()) return;
        if (const Light* light = object.GetComponent<Light>(); light && light->enabled) {
            lightFound = true;
            sun = 0.75f * mathf::Clamp(light->intensity, 0.0f, 2.0f);
            const Vec3 shine = object.transform().forward();
            if (shine.y < -0.1f) toLight = -shine;
        }
    });

    const View view = ActiveView(engine);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const Mat4 viewProjection = ViewProjection(view.eye, view.rotation, view.fov, aspect);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform3f(lightLoc_, toLight.x, toLight.y, toLight.z);
    glUniform1f(ambientLoc_, 0.45f * ambientScale);
    glUniform1f(diffuseLoc_, sun);

    auto draw = [&](const Mesh& mesh, const Mat4& model, Color color) {
        const Mat4 mvp = Multiply(viewProjection, model);
        glUniformMatrix4fv(mvpLoc_, 1, GL_FALSE, mvp.data());
        glUniformMatrix4fv(modelLoc_, 1, GL_FALSE, model.data());
        glUniform4f(colorLoc_, color.r, color.g, color.b, color.a);
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    };

    // See-through shapes go after the solid ones, so what lies behind them is already drawn.
    std::vector<const Shape*> solid, clear, lines;
    // Outlined shapes: an object whose renderer carries an outline pass (a material with "_OutlineWidth").
    struct Outlined {
        const Shape* shape;
        const Material* fill;
    };
    std::vector<Outlined> outlined;
    engine.ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy() || object.destroyRequested()) return;
        const Renderer* r = object.GetComponent<Renderer>();
        if (r && !r->enabled) return;
        const Material* fill = nullptr;
        if (r)
            for (const auto& m : r->extraMaterials)
                if (m && m->HasProperty("_OutlineWidth")) fill = m.get();
        for (const Shape* shape : object.GetComponents<Shape>()) {
            if (!shape->enabled) continue;
            if (shape->kind == Shape::Kind::Line || shape->kind == Shape::Kind::Segments)
                lines.push_back(shape);
            else
                (shape->color.a < 0.999f ? clear : solid).push_back(shape);
            if (fill && shape->kind != Shape::Kind::Line && shape->kind != Shape::Kind::Segments)
                outlined.push_back({shape, fill});
        }
    });
    // `grow` widens the shape by that many metres on every side (the outline's hull).
    auto drawShape = [&](const Shape* shape, Color color, float grow) {
        const Transform& t = shape->transform();
        const Mat4 object = Pose(t.position(), t.rotation(), t.lossyScale());
        const Vec3 s = shape->size + Vec3{2 * grow, 2 * grow, 2 * grow};
        switch (shape->kind) {
            case Shape::Kind::Box:
                draw(box_, Multiply(object, Pose(shape->offset, Quat::Identity(), s)), color);
                break;
            case Shape::Kind::Cylinder:
                draw(cylinder_, Multiply(object, Pose(shape->offset, Quat::Identity(), {s.x, s.y, s.x})), color);
                break;
            case Shape::Kind::Capsule: {
                // A body between two half-spheres; a capsule shorter than it is wide is one ball.
                const float across = s.x, body = std::max(0.0f, s.y - across);
                draw(cylinder_, Multiply(object, Pose(shape->offset, Quat::Identity(), {across, body, across})),
                     color);
                for (float end : {-0.5f, 0.5f})
                    draw(sphere_,
                         Multiply(object, Pose(shape->offset + Vec3{0, end * body, 0}, Quat::Identity(),
                                               {across, across, across})),
                         color);
                break;
            }
            case Shape::Kind::Line:
            case Shape::Kind::Segments: break;
        }
    };
    // An outlined object marks its pixels, so its hull is drawn only round it.
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);  // its hidden part too: the hull goes round it
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilMask(0x00);
    for (const Shape* shape : solid) drawShape(shape, shape->color, 0);
    glStencilMask(0xFF);
    for (const Outlined& o : outlined) drawShape(o.shape, o.shape->color, 0);
    glStencilMask(0x00);
    glDepthMask(GL_FALSE);
    // The hull, by the fill pass's depth test: 8 always (seen through walls), 4 where visible, 5 where hidden.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    for (const Outlined& o : outlined) {
        const float outlineWidth = o.fill->GetFloat("_OutlineWidth");
        if (outlineWidth <= 0) continue;
        const float test = o.fill->GetFloat("_ZTest");
        glDepthFunc(test == 4 ? GL_LEQUAL : test == 5 ? GL_GREATER : GL_ALWAYS);
        Color c = o.fill->GetColor("_OutlineColor");
        drawShape(o.shape, c, 0.02f * outlineWidth);
    }
    glDepthFunc(GL_LESS);
    glDisable(GL_STENCIL_TEST);
    for (const Shape* shape : clear) drawShape(shape, shape->color, 0);

    // Lines: flat ribbons `size.x` wide, a hair above the points so the ground does not cover them.
    for (const Shape* shape : lines) {
        if (shape->points.size() < 2) continue;
        const Transform& t = shape->transform();
        std::vector<float> v;
        const float half = std::max(0.02f, shape->size.x * 0.5f);
        const std::size_t stride = shape->kind == Shape::Kind::Segments ? 2 : 1;
        for (std::size_t i = 0; i + 1 < shape->points.size(); i += stride) {
            const Vec3 a = t.TransformPoint(shape->points[i]) + Vec3{0, 0.05f, 0};
            const Vec3 b = t.TransformPoint(shape->points[i + 1]) + Vec3{0, 0.05f, 0};
            Vec3 side = Vec3::Cross(Vec3::Up(), b - a).Normalized() * half;
            if (side == Vec3::Zero()) side = Vec3{half, 0, 0};
            const Vec3 p[4] = {a - side, a + side, b + side, b - side};
            for (int k : {0, 1, 2, 0, 2, 3}) Vertex(v, p[k], Vec3::Up());
        }
        glBindBuffer(GL_ARRAY_BUFFER, lines_.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STREAM_DRAW);
        lines_.count = static_cast<int>(v.size() / 6);
        draw(lines_, Pose({}, Quat::Identity(), Vec3::One()), shape->color);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace platform::desktop
