// The canvas that is drawn in front of its own camera only while its switch is enabled.

#include "interface/canvas_camera_switch.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::Canvas;
using platform::GameObject;

// Builds the panel inactive and fills the switch's fields before a test activates it, so its
// enable code runs with the references already in place. The camera object starts hidden too,
// which lets a test see whether enabling showed it. The world owns the objects; the pointers are
// valid only as long as it lives.
struct Switch {
    Switch(bool withCanvas, bool withCamera) {
        auto& e = world.e();
        GameObject* panel = e.CreateObject("Panel");
        panel->SetActive(false);
        canvas = panel->AddComponent<Canvas>();
        cameraObject = e.CreateObject("UICamera");
        cameraObject->SetActive(false);
        auto* camera = cameraObject->AddComponent<platform::Camera>();
        toggle = panel->AddComponent<ChangeCanvasAndCam>();
        // The canvas and the camera exist either way; leaving one out only leaves the switch's
        // reference unset, so the tests can still check that both objects stay untouched.
        if (withCanvas) toggle->_canvas = canvas;
        if (withCamera) toggle->_uiCam = camera;
    }
    testing_support::World world;
    Canvas* canvas = nullptr;
    GameObject* cameraObject = nullptr;
    ChangeCanvasAndCam* toggle = nullptr;
};

TEST(CanvasCameraSwitchTest, TheCanvasIsInCameraSpaceWithItsCameraShownOnlyWhileEnabled) {
    Switch s(true, true);
    // The second round shows that disabling returns to a state from which enabling works again.
    for (int round = 0; round < 2; ++round) {
        s.toggle->gameObject()->SetActive(true);
        EXPECT_EQ(s.canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(s.canvas->worldCamera.get(), s.cameraObject->GetComponent<platform::Camera>());
        EXPECT_TRUE(s.cameraObject->activeSelf());
        s.toggle->gameObject()->SetActive(false);
        EXPECT_EQ(s.canvas->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);
        EXPECT_FALSE(s.cameraObject->activeSelf());
    }
}

TEST(CanvasCameraSwitchTest, AMissingCanvasOrCameraIsReportedAndChangesNothing) {
    for (bool withCanvas : {false, true}) {
        SCOPED_TRACE(withCanvas);
        // Exactly one reference is missing per round: false leaves out the canvas, true the
        // camera.
        Switch s(withCanvas, !withCanvas);
        // The capture must exist before the panel is activated, because the error is logged during
        // that call.
        platform::LogCapture log;
        s.toggle->gameObject()->SetActive(true);
        EXPECT_TRUE(log.Contains(withCanvas ? "no camera" : "no canvas", platform::LogLevel::Error));
        EXPECT_EQ(s.canvas->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);
        EXPECT_FALSE(s.cameraObject->activeSelf());
        s.toggle->gameObject()->SetActive(false);
        EXPECT_FALSE(s.cameraObject->activeSelf());
    }
}

}  // namespace
}  // namespace courier
