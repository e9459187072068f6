// The settings the static facades read and write, each a part of the current engine, so a test's
// engine starts from the start-up values and two engines never see each other's.

#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"
#include "platform/render.h"

namespace platform {
namespace {

// Keeps the values behind the static getters and setters in one struct held by the current engine.
// Accessors fetch it anew through Settings(), so switching engines switches all of these values at
// once. Setters here mostly just store, and nothing in them applies a value to a window or frame
// loop. The viewport projection stands apart: it works from the camera's own field of view and
// transform.
struct FacadeSettings {
    Material skybox;
    float ambientIntensity = 1;
    Ref<Camera> mainCamera;
    int sleepTimeout = Screen::SystemSetting;
    Screen::RefreshRate refreshRate;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    std::vector<std::string> openedURLs;
    bool debugLogs = true;
    int qualityLevel = QualitySettings::kDefaultLevel;
};

// The returned reference belongs to the engine that is current at the call, so fetch it again
// rather than keep it across an engine change.
FacadeSettings& Settings() {
    return EngineInternals::Part<FacadeSettings>(Engine::current());
}

}  // namespace

// Returned by mutable reference: callers edit the skybox in place, which is why it has no setter.
Material& RenderSettings::skybox() {
    return Settings().skybox;
}
float RenderSettings::ambientIntensity() {
    return Settings().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float intensity) {
    Settings().ambientIntensity = intensity;
}

Camera* Camera::main() {
    return Settings().mainCamera.get();
}
void Camera::SetMain(Camera* camera) {
    Settings().mainCamera = camera;
}

Vec3 Camera::ViewportPointToDirection(Vec3 viewport, float aspect) const {
    // The window's projection: the vertical field of view held to 5..170 degrees, the horizontal one
    // widened by the aspect.
    const float t = std::tan(mathf::Clamp(fieldOfView, 5.0f, 170.0f) * 0.5f * 3.14159265358979f / 180.0f);
    // A zero, negative, NaN or infinite aspect falls back to a square view, keeping the direction
    // finite.
    const float a = aspect > 0 && std::isfinite(aspect) ? aspect : 1.0f;
    const Quat rotation = transform().rotation();
    // Maps 0..1 across the view to -1..1, so (0.5, 0.5) is straight ahead. With a 90 degree field
    // t is 1, and at aspect 2 the point (1, 0.5) gives (2, 0, 1) before rotation.
    const Vec3 local{(2 * viewport.x - 1) * a * t, (2 * viewport.y - 1) * t, 1};
    return (rotation * local).Normalized();
}

int Screen::sleepTimeout() {
    return Settings().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    Settings().sleepTimeout = timeout;
}

Screen::RefreshRate Screen::currentRefreshRate() {
    return Settings().refreshRate;
}
void Screen::SetCurrentRefreshRate(RefreshRate rate) {
    Settings().refreshRate = rate;
}

int FramePacing::targetFrameRate() {
    return Settings().targetFrameRate;
}
void FramePacing::SetTargetFrameRate(int fps) {
    Settings().targetFrameRate = fps;
}
int FramePacing::vSyncCount() {
    return Settings().vSyncCount;
}
void FramePacing::SetVSyncCount(int count) {
    Settings().vSyncCount = count;
}

// Only logs and records the address, in call order with repeats kept.
void Application::OpenURL(std::string_view url) {
    if (url.empty()) {
        Log::Error("Application::OpenURL: empty address; nothing opened");
        return;
    }
    Log::Info("open link: " + std::string(url));
    Settings().openedURLs.emplace_back(url);
}
const std::vector<std::string>& Application::openedURLs() {
    return Settings().openedURLs;
}

int QualitySettings::GetQualityLevel() {
    return Settings().qualityLevel;
}
void QualitySettings::SetQualityLevel(int level) {
    if (level < 0 || level >= kLevels) {
        // Out-of-range levels still take effect, at the nearest end: -3 stores 0, kLevels stores
        // kLevels - 1.
        const int clamped = level < 0 ? 0 : kLevels - 1;
        Log::Error("QualitySettings: no quality level " + std::to_string(level) + "; using " + std::to_string(clamped));
        level = clamped;
    }
    Settings().qualityLevel = level;
}

// The existence test must come first, since it keeps Settings() from asking for a current engine
// when there is none.
bool Debug::enabled() {
    // Diagnostics written before any engine exists (start-up) are shown.
    return !Engine::exists() || Settings().debugLogs;
}
void Debug::SetEnabled(bool on) {
    Settings().debugLogs = on;
}

}  // namespace platform
