#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/render.h"

namespace courier {

/// While its object is enabled, a canvas is drawn in front of a camera of its own (shown meanwhile), so
/// the world's effects can play over that UI; disabled, the canvas goes back over everything and the
/// camera is hidden.
class ChangeCanvasAndCam : public platform::Behaviour {
public:
    platform::Ref<platform::Canvas> _canvas;
    platform::Ref<platform::Camera> _uiCam;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace courier
