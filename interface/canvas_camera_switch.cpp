#include "interface/canvas_camera_switch.h"

#include "platform/log.h"

namespace courier {

using platform::Canvas;

void ChangeCanvasAndCam::OnEnable() {
    if (!_canvas || !_uiCam) {
        platform::Log::Error("ChangeCanvasAndCam on '" + gameObject()->name + "': " +
                             (_canvas ? "no camera" : "no canvas") + "; the canvas stays as it is");
        return;
    }
    _canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    _canvas->worldCamera = _uiCam;
    _uiCam->gameObject()->SetActive(true);
}

void ChangeCanvasAndCam::OnDisable() {
    if (_canvas) _canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    if (!_uiCam) return;
    // The camera the canvas was drawn with, which is ours unless something else moved it since.
    platform::Camera* camera = _canvas && _canvas->worldCamera ? _canvas->worldCamera.get() : _uiCam.get();
    camera->gameObject()->SetActive(false);
}

}  // namespace courier
