#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/view.h"

namespace platform::desktop {

/// How the window opens.
struct WindowSettings {
    std::string title = "courier";
    int width = 1280, height = 720;
    /// Frames run as fast as they can be drawn: no waiting for the display's vertical blank.
    bool fast = false;
};

/// The desktop view: a window that draws the scene through the active camera and the UI over it, and
/// turns the mouse and keys into touches (PointerInput). Closing the window is a quit. F11 switches
/// between a window and the full screen.
class WindowView : public View {
public:
    /// Opens the window; null, with the reason in `error`, where no display or no OpenGL 3.3 exists.
    static std::unique_ptr<WindowView> Open(const WindowSettings& settings, std::string& error);
    ~WindowView() override;

    void PollInput(Engine& engine) override;
    void Present(Engine& engine) override;
    /// Draws the engine's current state once more and writes it to `file` as a PNG.
    bool SaveScreenshot(Engine& engine, const std::filesystem::path& file, std::string& error);

    struct Impl;

private:
    explicit WindowView(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::desktop
