#pragma once

#include <functional>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

// The on-foot player: a walker steered by the on-screen joystick, relative to an orbiting camera.

namespace platform {

/// The camera rig around the walker. Each LateUpdate it puts its own object behind `target` (third
/// person: `distance` back along `yaw` and `pitch`, looking at the target's head) or at the target's eyes
/// (first person, facing `yaw`). The walker reads `yaw` to turn stick input into world directions.
class ThirdPersonCamera : public Behaviour {
public:
    /// The object followed; nothing moves while it is null or destroyed.
    Ref<GameObject> target;
    /// Horizontal orbit angle in degrees (0 looks along world +Z); tween it with tweens::To.
    float yaw = 0;
    /// Downward tilt in degrees of the third-person view.
    float pitch = 15;
    /// Metres from the look point to the camera in third person.
    float distance = 3;
    /// Height above the target's origin the third-person view looks at.
    float lookHeight = 1.5f;
    /// Eye height above the target's origin in first person.
    float eyeHeight = 1.6f;

    bool firstPerson() const { return firstPerson_; }
    /// Switches the view; fires onViewChanged(firstPerson) only when the view actually changes, after the
    /// camera has moved to the new view.
    void SetFirstPerson(bool value);
    /// Back to third person (a cut scene or a vehicle needs it), as SetFirstPerson(false).
    void ForceThirdPerson() { SetFirstPerson(false); }
    /// Turns the orbit angle from its current value to `targetYaw` over `seconds` of scaled time (the raw
    /// value is tweened, as the game asks, so it may turn the long way round).
    std::shared_ptr<class Tween> TweenYaw(float targetYaw, float seconds);
    /// Moves the camera to its view of the target now instead of at the next LateUpdate.
    void Place();

    /// Fired with the new value of firstPerson() whenever the view changes.
    Event<bool> onViewChanged;

    void LateUpdate() override { Place(); }

private:
    bool firstPerson_ = false;
};

/// Moves its object on the ground in the joystick's direction, relative to `cameraRig`'s yaw (world axes
/// without a camera), each FixedUpdate, and turns it to face the motion. The speed is `walkSpeed` times
/// the stick's magnitude, or `runSpeed` once the stick is pushed past 0.9. While `carrying` returns true
/// the walking magnitude is capped at 0.5 and the run speed at 2 (a full stick still runs, slowly).
/// Ground height comes from a ray cast down through the walker (its own colliders ignored): the object
/// snaps to the hit, and keeps its height where nothing is below (there is no gravity).
class ThirdPersonWalker : public Behaviour {
public:
    /// The stick read each fixed step; no stick (or a destroyed one) means no input.
    Ref<Joystick> joystick;
    /// The camera whose yaw turns "stick up" into a world direction; null means world +Z.
    Ref<ThirdPersonCamera> cameraRig;
    /// Metres per second at full walking input.
    float walkSpeed = 2;
    /// Metres per second while running (stick magnitude above 0.9).
    float runSpeed = 4;
    /// Asked every fixed step; true while the player carries a parcel. Empty means not carrying.
    std::function<bool()> carrying;
    /// False freezes the walker where it is (menus, cut scenes); velocity() reads zero.
    bool movementEnabled = true;
    /// Degrees per second the walker turns towards its motion; 0 or less turns at once.
    float turnSpeed = 720;
    /// Highest ledge the walker steps up onto: the ground ray starts this far above its feet.
    float stepHeight = 0.5f;
    /// Deepest drop the walker follows down; below that it keeps its height.
    float groundProbeDepth = 2;
    /// Layers the ground ray cast sees.
    int groundMask = -1;

    /// Horizontal velocity of the last fixed step, metres per second.
    Vec3 velocity() const { return velocity_; }
    /// The speed the walker moves at for a stick magnitude (0..1) with or without a parcel; FixedUpdate
    /// uses it, tests and animators may read it.
    float SpeedFor(float inputMagnitude, bool isCarrying) const;

    void FixedUpdate() override;
    void OnDisable() override { velocity_ = {}; }

private:
    Vec3 velocity_;
};

}  // namespace platform
