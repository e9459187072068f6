#pragma once

#include <functional>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

// The motorbike's and the car's drive: small controllers on the physics adapter. Each fixed step they
// turn a throttle and a steer into a planar speed and a heading, write the body's velocity along the
// heading (keeping what gravity does to its height) and hold the body upright on that heading. They are
// not a tyre model: a vehicle goes where it points, at the speed its throttle built up.

namespace platform {

class AudioSource;
class Button;
class Joystick;
class Rigidbody;

/// The planar drive both controllers share. Speeds in metres per second, rates per second.
struct RideDrive {
    float maxSpeed = 14;          // forward top speed
    float maxReverseSpeed = 4;    // backward top speed
    float acceleration = 6;       // speed gained per second at full throttle
    float braking = 12;           // speed lost per second while the throttle opposes the motion
    float rolling = 1.5f;         // speed lost per second with no throttle
    float turnRate = 70;          // degrees per second at full steer and speed
    float turnFullSpeed = 4;      // the speed from which the full turn rate applies (slower turns less)

    /// Current signed speed along the heading (negative backwards).
    float speed = 0;

    /// One step of `dt` seconds with `throttle` and `steer` in [-1, 1]: moves `speed`, turns `body`'s
    /// object about world up, writes the body's planar velocity and clears its spin. Non-finite inputs
    /// read as 0. A kinematic body is left where it is and the speed falls to 0.
    void Step(Rigidbody& body, float throttle, float steer, float dt);
    /// Takes the speed from the body's velocity along its heading (after a collision slowed it).
    void ReadBack(const Rigidbody& body);
};

/// The motorbike's controller in touch mode: the game writes the input fields, this reads them each
/// physics step. It takes input only while `playerDriving` answers true (the vehicle's rider status);
/// otherwise its throttle, steer and wheelie read zero and the bike rolls to a stop.
class MotorcycleController : public Behaviour {
public:
    enum class ControlMode { simple = 1, touch = 2 };
    ControlMode controlMode = ControlMode::touch;

    // ---- input fields the game writes ----
    float accelFwd = 0;       // forward throttle, 0..1
    float accelBack = 0;      // reverse throttle, -1..0, used while accelFwd is 0
    float steerAmount = 0;    // target steer, -1..1
    bool shift = false;       // wheelie switch
    bool forceStopbike = false;  // written by the game, not read here

    /// Steer as it stands: it approaches `steerAmount` by 0.07 per physics step.
    float steer = 0;
    static constexpr float kSteerStep = 0.07f;

    RideDrive drive;
    /// The body it drives; the object's own when left empty.
    Ref<Rigidbody> body;
    /// True while a player rides: the only time input is taken. Empty reads false.
    std::function<bool()> playerDriving;
    /// True while the engine may be heard (effects at full volume and the player on a vehicle).
    std::function<bool()> engineAudible;
    /// Engine volume of the last step: 0 whenever `engineAudible` is false.
    float engineVolume = 0;
    /// The crash: on a collision with anything not tagged "Player" its volume goes to `kCrashVolume`, and
    /// it plays when `effectsFull` answers true (effects at exactly full volume) and the other object is
    /// not on `deliveryPointLayer` (-1: no such layer).
    Ref<AudioSource> crashSound;
    std::function<bool()> effectsFull;
    int deliveryPointLayer = -1;
    static constexpr float kCrashVolume = 0.2f;

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
};

/// The car's controller with its own on-screen pedals and steering stick. The game registers the
/// selected player car in `activePlayerCar`.
class CarController : public Behaviour {
public:
    /// The player's car, set by the vehicle roster on a car selection.
    static inline Ref<CarController> activePlayerCar;

    Ref<Button> gasPedal, gasPedal2, brakePedal;  // held buttons
    Ref<Joystick> wheel;                           // steering: its horizontal input

    RideDrive drive;
    Ref<Rigidbody> body;
    std::function<bool()> playerDriving;
    std::function<bool()> engineAudible;
    float engineVolume = 0;
    /// Asked every frame a pedal is held: true when the shared tank is empty; then `outOfFuel` runs.
    std::function<bool()> tankEmpty;
    std::function<void()> outOfFuel;

    /// Sum of the two throttle pedals (0, 1 or 2) and the brake (0 or 1), as held now.
    float GasInput() const;
    float BrakeInput() const;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace platform
