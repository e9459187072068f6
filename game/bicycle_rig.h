#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "game/rider_rig.h"
#include "platform/engine.h"

namespace courier {

class BicycleController;

/// How a bicycle is built and how it rides, from data/bicycle.json. Lengths in metres, masses in
/// kilograms, speeds in metres per second, angles in degrees; positions are in the bicycle's space, whose
/// origin is on the wheels' axle line and whose forward is +z.
struct BicycleTuning {
    using Curve = std::vector<std::pair<float, float>>;  // (input, value) keys by rising input

    // The frame: one body and its box.
    float frameMass = 0;
    float frameDrag = 0;
    platform::Vec3 frameBoxSize;
    platform::Vec3 frameBoxCenter;
    platform::Vec3 centerOfMassOffset;
    // The two physics wheels: spheres hinged to the frame at their centres; static and dynamic friction.
    float wheelMass = 0;
    float wheelRadius = 0;
    platform::Vec3 frontWheel, rearWheel;
    float frontFriction[2] = {0, 0};
    float rearFriction[2] = {0, 0};
    // Drive.
    Curve accelerationCurve;
    float torque = 0;
    float topSpeed = 0;
    float relaxedSpeed = 0;
    float reversingSpeed = 0;
    // Steering, lean and the pedalling sway.
    Curve steerAngle;
    float axisAngle = 0;
    Curve leanCurve;
    float oscillationAmount = 0;
    float oscillationAffectSteerRatio = 0;
    bool groundConformity = false;
    // Pedals.
    float crankRadius = 0;
    platform::Vec3 lPedalOffset, rPedalOffset;
    float pedalingSpeed = 0;
    // Air time and landings.
    bool freestyle = false;
    float airTimeRotationSensitivity = 0;
    float heightThreshold = 0;
    float groundSnapSensitivity = 0;
    bool inelasticCollision = false;
    // Tricks.
    bool wheelieToggle = false;
    float bunnyHopStrength = 0;
    // Whether the on-screen controls' commands drive the axes (they must, for the game's controls).
    bool useMobileInput = false;
    // The ride recorder: 0 off, 1 record, 2 play back; record every n-th frame (n at least 1).
    int recordingState = 0;
    int frameIncrement = 1;
    // The rider's body on it, and its follow camera.
    RiderRigTuning rider;
    FollowCameraTuning followCamera;
};

/// Reads the tuning; nothing (with the file, record and field logged) when a value is missing, of the
/// wrong kind or out of its range.
std::optional<BicycleTuning> LoadBicycleTuning(const std::filesystem::path& file);

/// Makes `root` a ridable bicycle: its body and box, two wheel bodies on hinges, the visual parts
/// (handlebar, fork, visible wheels, crank, pedals) and the BicycleController that rides them, which it
/// returns. The bicycle's own colliders sit on the layer default-layer casts skip, so its ground rays see
/// the ground and not itself. Call inside a build scope, on a root placed where the bicycle stands (its
/// origin at axle height above the ground).
BicycleController* BuildBicycleRig(platform::Engine& engine, platform::GameObject* root, const BicycleTuning& tuning);

}  // namespace courier
