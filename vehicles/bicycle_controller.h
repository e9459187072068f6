#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace courier {

/// A curve authored in the tuning data: straight between its keys, flat beyond the first and the last.
/// No keys read as 0.
struct KeyCurve {
    struct Key {
        float time = 0, value = 0;
    };
    std::vector<Key> keys;  // by rising time

    float Evaluate(float time) const;
};

/// The bicycle's visual parts, each an object of the rig.
struct CycleGeometry {
    platform::Ref<platform::GameObject> handles;       // turned by the steering about its parent's up
    platform::Ref<platform::GameObject> lowerFork;     // steered and tilted
    platform::Ref<platform::GameObject> fWheelVisual;  // pivot of the visible front wheel (its first child)
    platform::Ref<platform::GameObject> RWheel;        // visible rear wheel: its world pitch drives the crank
    platform::Ref<platform::GameObject> crank;
    platform::Ref<platform::GameObject> lPedal, rPedal;
    platform::Ref<platform::GameObject> fGear, rGear;  // chainrings; may be absent
};

struct PedalAdjustments {
    float crankRadius = 0;
    platform::Vec3 lPedalOffset, rPedalOffset;  // local centres of the pedals' circles
    float pedalingSpeed = 0;                     // rear-wheel turn to crank turn
};

struct WheelFrictionSettings {
    std::shared_ptr<platform::PhysicMaterial> fPhysicMaterial, rPhysicMaterial;
    float fFriction[2] = {0, 0};  // front: static, dynamic
    float rFriction[2] = {0, 0};  // rear: static, dynamic
};

struct AirTimeSettings {
    bool freestyle = false;  // air tricks and eased orientation; off: the roll is imposed directly
    float airTimeRotationSensitivity = 0;
    float heightThreshold = 0;  // ground-ray distance above which air tricks begin
    float groundSnapSensitivity = 0;
};

struct CycleSounds {
    platform::Ref<platform::AudioSource> IdleEngine, HighEngine;  // kept for the sound set; not played
    float idleVolume = 0, highVolume = 0;
    platform::Ref<platform::AudioSource> lowCrash;
};

/// A ride stored frame by frame, and the tool's mode. The five lists grow together, one entry each per
/// recorded frame; playback reads them at one index.
struct WayPointSystem {
    enum class RecordingState : std::int32_t { DoNothing = 0, Record = 1, Playback = 2 };
    struct Int2 {
        int x = 0, y = 0;  // (steering, acceleration), each -1, 0 or 1
        bool operator==(const Int2&) const = default;
    };

    RecordingState recordingState = RecordingState::DoNothing;
    int frameIncrement = 1;  // record every n-th frame; playback advances one entry per n frames
    std::vector<platform::Vec3> bicyclePositionTransform;  // rounded to 0.01 m
    std::vector<platform::Quat> bicycleRotationTransform;
    std::vector<Int2> movementInstructionSet;
    std::vector<bool> sprintInstructionSet;
    std::vector<int> bHopInstructionSet;

    /// Entries all five lists hold (playback reads no further).
    std::size_t Entries() const;
};

/// The on-screen buttons a bicycle rig may name; the bicycle holds them and reads none.
struct MobileControls {
    platform::Ref<platform::GameObject> forward, backward, right, left, sprint, bHop, wheelie;
    int prevBHopInput = 0;
};

/// The bicycle: a frame body with a box collider, two wheel bodies hinged to it (the front one steered
/// by turning it each step), and visual parts that follow. Every physics step it steers, drives the
/// rear wheel and the frame up to an eased top speed, brakes and reverses, leans into turns with a
/// pedalling sway, damps the wheels' side slip where they touch the ground, absorbs hard landings and
/// writes the frame's roll. Each frame it ramps its input axes from the commands the input router sends.
///
/// Angles are degrees, speeds metres per second. All tuning is set by the rig builder from data; the
/// class itself sets none but `lerpSpeed`.
class BicycleController : public platform::Behaviour {
public:
    CycleSounds cycleSounds;
    CycleGeometry cycleGeometry;
    platform::Ref<platform::GameObject> fPhysicsWheel, rPhysicsWheel;
    WheelFrictionSettings wheelFrictionSettings;
    KeyCurve accelerationCurve;  // frame force from the smoothed acceleration axis
    KeyCurve steerAngle;         // steering angle from the speed
    float axisAngle = 0;         // fork tilt per unit of steering
    KeyCurve leanCurve;          // lean angle from the smoothed lean axis
    float torque = 0;            // rear-wheel drive torque
    float topSpeed = 0;          // sprint top speed
    float relaxedSpeed = 0;      // share of topSpeed when not sprinting
    float reversingSpeed = 0;    // below it the reverse force acts
    platform::Vec3 centerOfMassOffset;
    bool isReversing = false;
    bool isAirborne = false;
    bool stuntMode = false;
    float oscillationAmount = 0;
    float oscillationAffectSteerRatio = 0;
    float cycleOscillation = 0;
    platform::Ref<platform::Rigidbody> rb, fWheelRb, rWheelRb;
    float crankSpeed = 0;  // crank angle in [0, 360)
    float crankCurrentQuat = 0, crankLastQuat = 0;
    float restingCrank = 0;
    PedalAdjustments pedalAdjustments;
    float turnLeanAmount = 0;
    float customSteerAxis = 0, customLeanAxis = 0, customAccelerationAxis = 0;
    float rawCustomAccelerationAxis = 0;
    bool wheelieInput = false;
    float wheeliePower = 0;
    bool wheelieToggle = false;
    int bunnyHopInputState = 0;
    float currentTopSpeed = 0;
    float pickUpSpeed = 0;
    bool groundConformity = false;
    bool inelasticCollision = false;
    platform::Vec3 lastVelocity, deceleration, lastDeceleration;
    float bunnyHopAmount = 0;
    float bunnyHopStrength = 0;
    AirTimeSettings airTimeSettings;
    bool forceStopCycle = false;
    float lerpSpeed = 1;
    bool useMobileInput = false;  // must be on for the router's commands to reach the axes
    float steer = 0;              // steering command: -1 left, 1 right
    bool useWheelie = false;
    WayPointSystem wayPointSystem;
    MobileControls mobileControls;

    // Commands of the input router; each only stores, the effect follows in the next frame and step.
    void SetAcceleration(float value) {
        race_ = value;
        forceStopCycle = false;
    }
    void StopVehicle() { race_ = 0; }
    void StopVehicleOnReverse() {
        race_ = 0;
        forceStopCycle = true;
    }
    void SetSteering(float value) { steer = value; }
    /// Sprinting is not part of the ride: the bicycle always aims at topSpeed * relaxedSpeed.
    void SetSprint(bool) {}
    void SetWheelie(bool active) { useWheelie = active; }
    /// 1 charges the hop, -1 releases it (one impulse per charge, however long -1 is held; the bicycle
    /// itself goes back to 0 the frame after), 0 is idle.
    void SetBhopState(int state) { bunnyHopInputState = state; }
    bool isBunnyHopping() const { return isBunnyHopping_; }
    float race() const { return race_; }
    bool sprinting() const { return sprint_; }

    /// Out of stamina: the frame stops where it is (kinematic) until refilled.
    void OnStaminaOut();
    /// Refilled: the frame rides again and the HUD's low panel goes.
    void OnStaminaRefulled();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// A crash of the frame into anything but the courier sounds the crash clip, at full sound only.
    void OnCollisionEnter(const platform::Collision& collision) override;

private:
    void StartRecording();
    void InputLayer(float u);
    void RecordFrame();
    void PlaybackFrame(float dt);
    void BunnyHop(float dt);
    platform::Routine EndBunnyHop();
    bool References();
    void SteerFrontWheel(float v);
    void Drive(float v);
    void PlaceSteeringVisuals(float v);
    void TurnCrank();
    void SwayAndLean(float v);
    void DampSideSlip(platform::Rigidbody& wheel, const float friction[2]);
    void DetectLanding(float dt);
    void TestGround();
    void Orient(float dt);
    void Wheelie();
    float RollTerm();

    float race_ = 0;
    bool sprint_ = false;
    float oscillationSteerEffect_ = 0;
    float xQuat_ = 0, zQuat_ = 0;
    platform::RaycastHit hit_;
    platform::Quat initialLowerForkLocalRotaion_, initialHandlesRotation_;
    platform::Ref<platform::ConfigurableJoint> fPhysicsWheelConfigJoint_, rPhysicsWheelConfigJoint_;
    float groundZ_ = 0;
    int impactFrames_ = 0;
    bool isBunnyHopping_ = false;
    bool hopCharged_ = false;   // a charge came since the last release: the next release may push
    bool releaseShown_ = false;  // a release was taken last frame: it is cleared to idle now
    std::int64_t inputFrames_ = 0;  // frames of this bicycle's input layer since it started
    bool setUpErrorLogged_ = false;
};

}  // namespace courier
