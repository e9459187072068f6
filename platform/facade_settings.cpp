// The settings the static facades read and write, each a part of the current engine, so a test's
// engine starts from the start-up values and two engines never see each other's.

#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"
#include "platform/render.h"

namespace platform {
namespace {

struct FacadeSettings {
    Material skybox;
    float ambientIntensity = 1;
    Ref<Camera> mainCamera;
    int sleepTimeout = Screen::SystemSetting;
    std::vector<std::string> openedURLs;
    bool debugLogs = true;
};

FacadeSettings& Settings() {
    return EngineInternals::Part<FacadeSettings>(Engine::current());
}

}  // namespace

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

int Screen::sleepTimeout() {
    return Settings().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    Settings().sleepTimeout = timeout;
}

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

bool Debug::enabled() {
    // Diagnostics written before any engine exists (start-up) are shown.
    return !Engine::exists() || Settings().debugLogs;
}
void Debug::SetEnabled(bool on) {
    Settings().debugLogs = on;
}

}  // namespace platform
