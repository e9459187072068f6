/*
 * Turns the bicycle's JSON tuning into a checked BicycleTuning, and that tuning into a ridable
 * object. LoadBicycleTuning reads record by record through Record, and problems collect in one
 * DataFile, whose state decides at the end whether a tuning is returned. BuildBicycleRig checks no
 * values itself, so it relies on the ranges applied at loading. It builds in order of need: the
 * frame's body first, then the wheels jointed to it, then the visual parts, and last the settings
 * and sounds.
 */
#include "game/bicycle_rig.h"

#include <memory>
#include <string>

#include "game/data_file.h"
#include "game/data_record.h"
#include "game/scene_builder.h"
#include "platform/physics.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/bicycle_sounds.h"

namespace courier {

namespace {

using nlohmann::json;

// What a bicycle can be: a frame a person can ride, parts inside a few metres of it.
constexpr Range kMass{0.1, 1000};
// The lower end stays above zero because wheelRadius and crankRadius are read with this range.
constexpr Range kPart{0.001, 5};
constexpr Range kLocal{-5, 5};
constexpr Range kFactor{0, 1};
constexpr Range kSpeed{0, 50};
constexpr Range kAngle{-90, 90};
constexpr Range kForce{-1e5, 1e5};
constexpr Range kFriction{0, 10};
constexpr Range kRate{0, 1000};

// Reads one record; every field of the bicycle's tuning is required.
struct Record : RequiredRecord {
    // Hides the base Pair to fix its two messages. The second spells out 0..10, the numbers of
    // kFriction, so a change to that range has to be made here too. The base's result is dropped
    // because a failure stays recorded in data.
    void Pair(const char* field, Range range, float out[2]) {
        RequiredRecord::Pair(field, range, out, "expected [static, dynamic]", "each friction must lie in 0..10");
    }
    // Gives the checked keys, or an empty curve once a problem has been recorded. The empty result
    // never reaches a bicycle, because the loader refuses the whole tuning when data is not ok; a
    // curve that loads has at least one key.
    BicycleTuning::Curve Curve(const char* field, Range input, Range value) {
        BicycleTuning::Curve keys;
        if (!Has(field)) return keys;
        const json& v = obj[field];
        if (!v.is_array() || v.empty()) {
            data.Fail(where, field, "expected a list of [input, value] keys");
            return keys;
        }
        for (const json& key : v) {
            // The shape is tested before the values are read, since get<double>() throws on a
            // value that is not a number.
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
                data.Fail(where, field, "expected a list of [input, value] keys");
                return {};
            }
            double t = key[0].get<double>(), y = key[1].get<double>();
            // For steerAngle, the key [60, 5] fails on its input, which is over 50, and [10, 95]
            // on its value, which is over 90.
            if (!(t >= input.min && t <= input.max) || !(y >= value.min && y <= value.max)) {
                data.Fail(where, field, "a key is out of range");
                return {};
            }
            if (!keys.empty() && !(t > keys.back().first)) {
                data.Fail(where, field, "keys must rise in input");
                return {};
            }
            keys.emplace_back(static_cast<float>(t), static_cast<float>(y));
        }
        return keys;
    }
};

platform::Vec3 Offset(platform::Vec3 v, float y) {
    return {v.x, v.y + y, v.z};
}

// Keys are copied in their order, so the rising input checked in Record::Curve carries over.
KeyCurve ToCurve(const BicycleTuning::Curve& keys) {
    KeyCurve c;
    for (const auto& [t, v] : keys) c.keys.push_back({t, v});
    return c;
}

}  // namespace

// A bad field does not stop the reading: the remaining records are still visited, and the check at
// the end throws the result away. Only an unreadable file or a root that is not an object returns
// early.
std::optional<BicycleTuning> LoadBicycleTuning(const std::filesystem::path& file) {
    DataFile data(file);
    if (!data.ok()) return std::nullopt;
    if (!data.root().is_object()) {
        data.Fail("", "", "expected an object of records");
        return std::nullopt;
    }
    BicycleTuning t;
    // A missing record fails the file and gives null, so its block below is skipped and the fields
    // it would fill keep their defaults.
    auto record = [&](const char* name) { return RecordOf(data, name); };
    if (const json* o = record("frame")) {
        Record r{data, *o, "frame"};
        t.frameMass = r.Float("mass", kMass);
        t.frameDrag = r.Float("drag", kRate);
        // Each side must be at least a centimetre, so the frame's box cannot be flat.
        t.frameBoxSize = r.Vec3("boxSize", {0.01, 5});
        t.frameBoxCenter = r.Vec3("boxCenter", kLocal);
        t.centerOfMassOffset = r.Vec3("centerOfMassOffset", kLocal);
    }
    if (const json* o = record("wheels")) {
        Record r{data, *o, "wheels"};
        t.wheelMass = r.Float("mass", kMass);
        t.wheelRadius = r.Float("radius", kPart);
        t.frontWheel = r.Vec3("front", kLocal);
        t.rearWheel = r.Vec3("rear", kLocal);
        r.Pair("frontFriction", kFriction, t.frontFriction);
        r.Pair("rearFriction", kFriction, t.rearFriction);
    }
    if (const json* o = record("drive")) {
        Record r{data, *o, "drive"};
        // The input runs from -1 to 1 here and for leanCurve, while steerAngle is keyed by a speed
        // from 0 to 50.
        t.accelerationCurve = r.Curve("accelerationCurve", {-1, 1}, kForce);
        t.torque = r.Float("torque", {0, 1e4});
        t.topSpeed = r.Float("topSpeed", kSpeed);
        // A factor from 0 to 1, unlike topSpeed and reversingSpeed, which may go up to 50.
        t.relaxedSpeed = r.Float("relaxedSpeed", kFactor);
        t.reversingSpeed = r.Float("reversingSpeed", kSpeed);
    }
    if (const json* o = record("steering")) {
        Record r{data, *o, "steering"};
        t.steerAngle = r.Curve("steerAngle", kSpeed, kAngle);
        t.axisAngle = r.Float("axisAngle", kAngle);
        t.leanCurve = r.Curve("leanCurve", {-1, 1}, kAngle);
        t.oscillationAmount = r.Float("oscillationAmount", {0, 45});
        t.oscillationAffectSteerRatio = r.Float("oscillationAffectSteerRatio", kFactor);
        t.groundConformity = r.Bool("groundConformity");
    }
    if (const json* o = record("pedals")) {
        Record r{data, *o, "pedals"};
        t.crankRadius = r.Float("crankRadius", kPart);
        t.lPedalOffset = r.Vec3("lPedalOffset", kLocal);
        t.rPedalOffset = r.Vec3("rPedalOffset", kLocal);
        t.pedalingSpeed = r.Float("pedalingSpeed", {0, 100});
    }
    if (const json* o = record("airTime")) {
        Record r{data, *o, "airTime"};
        t.freestyle = r.Bool("freestyle");
        t.airTimeRotationSensitivity = r.Float("airTimeRotationSensitivity", {0, 100});
        t.heightThreshold = r.Float("heightThreshold", {0, 100});
        t.groundSnapSensitivity = r.Float("groundSnapSensitivity", {0, 100});
        t.inelasticCollision = r.Bool("inelasticCollision");
    }
    if (const json* o = record("tricks")) {
        Record r{data, *o, "tricks"};
        t.wheelieToggle = r.Bool("wheelieToggle");
        t.bunnyHopStrength = r.Float("bunnyHopStrength", {0, 100});
    }
    if (const json* o = record("input")) {
        Record r{data, *o, "input"};
        t.useMobileInput = r.Bool("useMobileInput");
    }
    if (const json* o = record("recording")) {
        Record r{data, *o, "recording"};
        // Record has no reader for enums or whole numbers, and DataFile's own readers accept an
        // absent field by giving the default. Asking Has first is what makes these two fields
        // required.
        if (r.Has("recordingState"))
            t.recordingState = data.Enum(*o, "recording", "recordingState", {"DoNothing", "Record", "Playback"}, 0);
        // Playback and recording step by whole frames: below 1 there is no n-th frame to take.
        if (r.Has("frameIncrement")) t.frameIncrement = data.Int(*o, "recording", "frameIncrement", 1, {1, 10000});
    }
    // Works on the same DataFile, so a failure it records there is caught by the check below.
    ReadRiderRig(data, t.rider, t.followCamera);
    // Until this check t may hold zeros and empty curves left by failed reads, so it must not be
    // used earlier.
    if (!data.ok()) return std::nullopt;
    return t;
}

BicycleController* BuildBicycleRig(platform::Engine& engine, platform::GameObject* root, const BicycleTuning& t) {
    SceneBuilder b{engine};
    root->layer = platform::kIgnoreRaycastLayer;
    // The frame's body has to exist before the wheels are made, because each wheel's joint
    // connects to it.
    auto* frame = root->AddComponent<platform::Rigidbody>();
    frame->mass = t.frameMass;
    frame->drag = t.frameDrag;
    auto* box = root->AddComponent<platform::BoxCollider>();
    box->size = t.frameBoxSize;
    box->center = t.frameBoxCenter;

    auto* bike = root->AddComponent<BicycleController>();
    // friction points at two numbers, static first and dynamic second. The material is returned
    // with the wheel so that the controller's friction settings can refer to the very one on the
    // collider.
    auto wheel = [&](const char* name, platform::Vec3 at, const float friction[2]) {
        platform::GameObject* w = b.Obj(name, root);
        w->transform().localPosition = at;
        w->layer = platform::kIgnoreRaycastLayer;
        auto* body = w->AddComponent<platform::Rigidbody>();
        body->mass = t.wheelMass;
        auto* sphere = w->AddComponent<platform::SphereCollider>();
        sphere->radius = t.wheelRadius;
        // Each wheel gets a material of its own; with a shared one, the rear wheel's friction
        // would overwrite the front's.
        sphere->material = std::make_shared<platform::PhysicMaterial>();
        sphere->material->staticFriction = friction[0];
        sphere->material->dynamicFriction = friction[1];
        auto* joint = w->AddComponent<platform::ConfigurableJoint>();
        joint->connectedBody = frame;
        // Forward is +z, so the wheel's axle is the sideways x axis.
        joint->SetAxis({1, 0, 0});
        return std::pair{w, sphere->material};
    };
    auto [front, frontMaterial] = wheel("FrontWheel", t.frontWheel, t.frontFriction);
    auto [rear, rearMaterial] = wheel("RearWheel", t.rearWheel, t.rearFriction);
    bike->fPhysicsWheel = front;
    bike->rPhysicsWheel = rear;

    // Visual parts: they follow the ride and touch nothing.
    CycleGeometry& g = bike->cycleGeometry;
    // The top face of the frame's box: a centre at y 0.4 with a height of 0.6 gives 0.7. The
    // handlebar sits at that height, 0.1 m behind the front wheel's centre.
    float top = t.frameBoxCenter.y + t.frameBoxSize.y * 0.5f;
    g.handles = b.Obj("Handles", root);
    g.handles->transform().localPosition = {0, top, t.frontWheel.z - 0.1f};
    g.lowerFork = b.Obj("LowerFork", root);
    g.lowerFork->transform().localPosition = Offset(t.frontWheel, t.wheelRadius * 0.5f);
    g.fWheelVisual = b.Obj("FrontWheelPivot", root);
    g.fWheelVisual->transform().localPosition = t.frontWheel;
    // The controller is given the pivot, and the visible wheel hangs under it, so whatever moves
    // the pivot carries the wheel along.
    b.Obj("FrontWheelVisual", g.fWheelVisual.get());
    // The visible rear wheel turns with the physics wheel, so its pitch is the wheel's turn.
    g.RWheel = b.Obj("RearWheelVisual", rear);
    // Midway between the pedals: offsets of (-0.1, -0.1, 0.05) and (0.1, -0.1, 0.05) put the crank
    // at (0, -0.1, 0.05).
    platform::Vec3 bracket = (t.lPedalOffset + t.rPedalOffset) * 0.5f;
    // The rear chainring turns with the rear wheel; the rider's hip takes the road's jolts from its height.
    g.rGear = b.Obj("RearChainring", root);
    g.rGear->transform().localPosition = t.rearWheel;
    g.crank = b.Obj("Crank", root);
    g.crank->transform().localPosition = bracket;
    // The pedals get no position here; their offsets and the crank radius reach the controller
    // through pedalAdjustments.
    g.lPedal = b.Obj("LeftPedal", root);
    g.rPedal = b.Obj("RightPedal", root);

    WheelFrictionSettings& f = bike->wheelFrictionSettings;
    f.fPhysicMaterial = frontMaterial;
    f.rPhysicMaterial = rearMaterial;
    f.fFriction[0] = t.frontFriction[0];
    f.fFriction[1] = t.frontFriction[1];
    f.rFriction[0] = t.rearFriction[0];
    f.rFriction[1] = t.rearFriction[1];

    bike->accelerationCurve = ToCurve(t.accelerationCurve);
    bike->steerAngle = ToCurve(t.steerAngle);
    bike->leanCurve = ToCurve(t.leanCurve);
    bike->axisAngle = t.axisAngle;
    bike->torque = t.torque;
    bike->topSpeed = t.topSpeed;
    bike->relaxedSpeed = t.relaxedSpeed;
    bike->reversingSpeed = t.reversingSpeed;
    bike->centerOfMassOffset = t.centerOfMassOffset;
    bike->oscillationAmount = t.oscillationAmount;
    bike->oscillationAffectSteerRatio = t.oscillationAffectSteerRatio;
    bike->groundConformity = t.groundConformity;
    bike->pedalAdjustments = {t.crankRadius, t.lPedalOffset, t.rPedalOffset, t.pedalingSpeed};
    // These values are matched by position, as in the line above. Several neighbours are floats,
    // so two swapped values would still compile and only show in the ride.
    bike->airTimeSettings = {t.freestyle, t.airTimeRotationSensitivity, t.heightThreshold, t.groundSnapSensitivity};
    bike->inelasticCollision = t.inelasticCollision;
    bike->wheelieToggle = t.wheelieToggle;
    bike->bunnyHopStrength = t.bunnyHopStrength;
    bike->useMobileInput = t.useMobileInput;

    // Its sounds: the chain and the free-wheel loop, the knocks and the crash play once each.
    auto sound = [&](const char* name, const char* clip) {
        // Each sound has its own object and source, so the two tyre hits can overlap although they
        // use the same clip.
        auto* source = b.Obj(name, root)->AddComponent<platform::AudioSource>();
        source->clip = clip;
        return source;
    };
    auto* sounds = root->AddComponent<BicycleSounds>();
    sounds->pedallingAudioSource = sound("ChainSound", "BicycleChainLoop");
    sounds->freeWheelAudioSource = sound("FreeWheelSound", "BicycleFreeWheelLoop");
    sounds->tyreHitFAudioSource = sound("FrontTyreHit", "BicycleTyreHit");
    sounds->tyreHitRAudioSource = sound("RearTyreHit", "BicycleTyreHit");
    sounds->bodyHitAudioSource = sound("BodyHit", "BicycleBodyHit");
    // The crash sound goes to the controller's own cycleSounds, not to the BicycleSounds component
    // that holds the other five.
    bike->cycleSounds.lowCrash = sound("CrashSound", "BicycleCrash");
    // The number is the index into the loader's list of names, so that list and the enum must keep
    // the same order.
    bike->wayPointSystem.recordingState = static_cast<WayPointSystem::RecordingState>(t.recordingState);
    bike->wayPointSystem.frameIncrement = t.frameIncrement;
    return bike;
}

}  // namespace courier
