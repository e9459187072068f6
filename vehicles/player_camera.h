#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace platform {
class Camera;    // platform/render.h
class TouchPad;  // platform/ui.h
}  // namespace platform

namespace courier {

/// A touch-driven orbit camera on a camera's object: a drag on its touch pad turns the view round the
/// target, the distance eases in as the view tilts up, a wall between the target and the camera pulls
/// the camera in front of it, and the player's own layers are hidden once the camera is close enough to
/// sit inside the player. It moves after every frame's updates, and only while it has a target.
class PlayerCamera : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> target;
    /// The look point's offset from the target's position (world axes).
    platform::Vec3 targetOffset;
    /// Where the drag comes from; without one the view turns only through the operations below.
    platform::Ref<platform::TouchPad> touchpad;
    /// On: the drag does not turn the view (the angles change only through ResetCamera and UpdateXandY).
    bool followMode = false;
    bool visibleMouseCursor = true;
    float xSpeed = 150;
    float ySpeed = 150;
    float smoothTime = 0.15f;   // seconds the angles take to follow
    float smoothRotate = 0.1f;  // seconds the look point takes to follow the target
    float yMinLimit = -40;      // degrees of tilt
    float yMaxLimit = 60;
    float cameraDistance = 2.5f;
    float minDistance = 1;   // declared; the orbit does not read it
    float maxDistance = 10;  // declared; the orbit does not read it
    /// At this distance or closer the player layers are hidden.
    float toggleDistance = 0.2f;
    float inputSensitivityMultiplier = 0.02f;
    /// Layers that block the line of sight; empty: the camera is never pulled in.
    int lineOfSightMask = 0;
    /// The layers hidden while the camera is close; scene data.
    int playerLayers = 0;

    void Start() override;
    void LateUpdate() override;

    void SetFollowMode(bool follow) { followMode = follow; }
    void SetTarget(platform::GameObject* newTarget) { target = newTarget; }
    /// Behind the target again: the heading from the target's yaw, the tilt level, the distance back to
    /// `cameraDistance` at once, and every layer shown.
    void ResetCamera();
    /// Flips between showing everything and hiding the player layers.
    void ManualToggle();
    void ForceShowEverything();
    void ForceHideLayer();
    /// The heading and its smoothed value := the target's local yaw, so the view turns with no easing.
    void UpdateXandY();
    float CurrentDistance() const { return distance_; }
    bool IsShowingAll() const { return showingAll_; }

    /// The heading and tilt the drag has set, degrees (x about the up axis, y the tilt).
    float x() const { return x_; }
    float y() const { return y_; }

private:
    platform::Ref<platform::Camera> camera_;
    float x_ = 0, y_ = 0;
    float xSmooth_ = 0, ySmooth_ = 0, xVelocity_ = 0, yVelocity_ = 0;
    float distance_ = 0, distanceVelocity_ = 0;
    platform::Vec3 look_, lookVelocity_;
    bool hasLook_ = false;  // the look point has been placed on a target once
    bool showingAll_ = true;
    bool close_ = false;  // the distance was at most toggleDistance at the last frame
};

}  // namespace courier
