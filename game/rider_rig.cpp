/*
 * Turns the bicycle's tuning file into a rider that moves on it. ReadRiderRig checks the numbers
 * and copies them into two plain tuning structs; BuildRiderRig then hangs constraints and targets
 * under the rider and wires them to the animation, crash and body motion components.
 * BuildBicycleCameras adds the follow camera and, if asked, the switch to the chase camera. It
 * looks up the crash companion that BuildRiderRig puts on the bicycle, so the rig has to be built
 * first.
 */
#include "game/rider_rig.h"

#include "game/data_file.h"
#include "game/data_record.h"
#include "game/scene_builder.h"
#include "platform/animator.h"
#include "platform/render.h"
#include "vehicles/bicycle_camera.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/cyclist_anim_controller.h"
#include "vehicles/procedural_ik_handler.h"
#include "vehicles/vehicle_camera_controller.h"

namespace courier {

using platform::GameObject;
using nlohmann::json;

namespace {

// A rider's targets sit within a body's reach of the seat; the gains stay small, or one jolt flings the
// body off the bicycle.
constexpr Range kReach{-3, 3};
// The message in Weights spells these bounds out as 0..1, so the two have to change together.
constexpr Range kWeight{0, 1};
// Both signs pass, so a tuning can turn a motion's direction around.
constexpr Range kGain{-100, 100};
// Unlike kSeconds, this range admits zero.
constexpr Range kRate{0, 1000};
// The lower end keeps zero out: the shortest span a file can ask for is 10 ms.
constexpr Range kSeconds{0.01, 10};

// Reads a constraint's [min, max] weights into `out`. Equal ends pass, which pins the weight:
// [0.4, 0.4] is accepted, while [0.7, 0.3] is reported against the same field.
void Weights(RequiredRecord& r, const char* field, float out[2]) {
    // The order is compared only once both numbers have passed, so a bad pair is reported for its
    // own fault and not for its order as well.
    if (!r.Pair(field, kWeight, out, "expected [min, max]", "a weight is out of range 0..1")) return;
    if (out[0] > out[1]) r.data.Fail(r.where, field, "expected [min, max] with min at most max");
}

}  // namespace

// A record that is not found leaves its struct as the caller passed it. Reading does not stop at
// the first failure, so `t` and `c` can end up partly filled; check `data` before building from
// them.
void ReadRiderRig(DataFile& data, RiderRigTuning& t, FollowCameraTuning& c) {
    auto record = [&](const char* name) { return RecordOf(data, name); };
    if (const json* o = record("rider")) {
        RequiredRecord r{data, *o, "rider"};
        t.hipTarget = r.Vec3("hipTarget", kReach);
        t.chestTarget = r.Vec3("chestTarget", kReach);
        t.headTarget = r.Vec3("headTarget", kReach);
        t.leftFootTarget = r.Vec3("leftFootTarget", kReach);
        t.rightFootTarget = r.Vec3("rightFootTarget", kReach);
        Weights(r, "chestIKRange", t.chestIKRange);
        Weights(r, "hipIKRange", t.hipIKRange);
        Weights(r, "headIKRange", t.headIKRange);
        t.hipVerticalOscillation = r.Float("hipVerticalOscillation", kGain);
        t.hipMovementAggression = r.Float("hipMovementAggression", kGain);
        t.hipHorizontalCounterRotation = r.Float("hipHorizontalCounterRotation", kGain);
        t.chestVerticalOscillation = r.Float("chestVerticalOscillation", kGain);
        t.chestHorizontalCounterRotation = r.Float("chestHorizontalCounterRotation", kGain);
        t.chestMovementAggression = r.Float("chestMovementAggression", kGain);
        t.centered = r.Float("centered", kGain);
        t.footBlendSeconds = r.Float("footBlendSeconds", kSeconds);
        if (const json* n = r.Object("noise")) {
            // The label carries the parent's name, so a failure in a nested object points to its
            // place in the file.
            RequiredRecord w{data, *n, "rider: noise"};
            t.useNoise = w.Bool("useNoise");
            t.noiseRange = w.Float("noiseRange", {0, 10});
            // The wander changes every 1 / speedScale to 1.1 s: a scale below 1 / 1.1 has no such span.
            t.speedScale = w.Float("speedScale", {1 / 1.1, 100});
        }
        if (const json* k = r.Object("crash")) {
            RequiredRecord w{data, *k, "rider: crash"};
            t.crashSpeedLoss = w.Float("speedLoss", {0, 100});
            t.crashStandUpSeconds = w.Float("standUpSeconds", kSeconds);
        }
        if (const json* d = r.Object("bodyDamping")) {
            RequiredRecord w{data, *d, "rider: bodyDamping"};
            t.useBodyDamping = w.Bool("useBodyDamping");
            t.chestDampAmount = w.Float("chestDampAmount", kGain);
            t.chestDampTime = w.Float("chestDampTime", kRate);
            t.hipDampAmount = w.Float("hipDampAmount", kGain);
            t.hipDampTime = w.Float("hipDampTime", kRate);
            // The bounds here are a hundred times wider than kGain, which the other amounts in
            // this record use.
            t.chestCurveIn = w.Float("chestCurveIn", {-10000, 10000});
            t.impactIntensity = w.Float("impactIntensity", kGain);
            t.impactDamping = w.Float("impactDamping", kSeconds);
        }
    }
    if (const json* o = record("followCamera")) {
        RequiredRecord r{data, *o, "followCamera"};
        c.stuntCamera = r.Bool("stuntCamera");
        c.distance = r.Float("distance", {0, 180});  // its smoothing reads the distance as an angle
        c.height = r.Float("height", {-100, 100});
        c.heightDamping = r.Float("heightDamping", kRate);
        c.lookAtHeight = r.Float("lookAtHeight", {-100, 100});
        c.rotationSnapTime = r.Float("rotationSnapTime", kSeconds);
        c.rigCameraSwitch = r.Bool("rigCameraSwitch");
    }
}

// The constraints go under "Rig", but their targets are direct children of the rider, so the tuned
// positions count from the rider's own origin.
void BuildRiderRig(platform::Engine& engine, GameObject& rider, BicycleController& bike, const RiderRigTuning& t) {
    SceneBuilder b{engine};
    GameObject* rig = b.Obj("Rig", &rider);
    auto target = [&](const char* name, platform::Vec3 at) {
        GameObject* o = b.Obj(name, &rider);
        o->transform().localPosition = at;
        return o;
    };
    // Returns the constraint rather than its object, because the left foot needs the component
    // itself while the other limbs keep only the object.
    auto twoBone = [&](const char* name, GameObject* goal) {
        auto* c = b.Obj(name, rig)->AddComponent<platform::TwoBoneIKConstraint>();
        c->target = goal;
        return c;
    };
    auto* anim = rider.AddComponent<CyclistAnimController>();
    anim->bicycleController = &bike;
    // Looked up once, here, which is why the Animator has to be on the rider beforehand.
    anim->anim = rider.GetComponent<platform::Animator>();
    anim->blendSeconds = t.footBlendSeconds;
    anim->hipIK = b.Obj("HipIK", rig);
    anim->hipIK->AddComponent<platform::MultiParentConstraint>()->sourceObjects = {target("HipTarget", t.hipTarget)};
    anim->chestIK = twoBone("ChestIK", target("ChestTarget", t.chestTarget))->gameObject();
    anim->headIK = b.Obj("HeadIK", rig);
    anim->headIK->AddComponent<platform::MultiAimConstraint>()->sourceObjects = {target("HeadTarget", t.headTarget)};
    // One pedal constraint serves two fields: leftFootIK takes its object and leftFootPedal the
    // component.
    GameObject* leftFoot = target("LeftFootTarget", t.leftFootTarget);
    auto* pedal = twoBone("LeftFootIK", leftFoot);
    anim->leftFootIK = pedal->gameObject();
    anim->rightFootIK = twoBone("RightFootIK", target("RightFootTarget", t.rightFootTarget))->gameObject();
    // The left foot reaches for the pedal while riding, and for the ground beside the bicycle at a stand.
    anim->leftFootPedal = pedal;
    // The ground hold is derived from the pedal target, not read from the file: a left foot at
    // (-0.1, 0.2, 0) gets its ground target at (-0.4, 0.2, 0), at the same height. Moving the
    // pedal target moves both.
    anim->leftFootIdle = twoBone("LeftFootIdleIK", target("LeftFootGround", t.leftFootTarget + platform::Vec3{-0.3f, 0, 0}));

    // The rider's own object is the body a crash hides.
    auto* crash = bike.gameObject()->AddComponent<BicycleCrashCompanion>();
    // The crash companion and the animation component point at each other, so both must exist
    // before either link is set.
    crash->rider = anim;
    crash->thrownOffSpeedLoss = t.crashSpeedLoss;
    crash->standUpSeconds = t.crashStandUpSeconds;
    anim->crash = crash;
    anim->cyclist = &rider;

    auto* ik = rider.AddComponent<ProceduralIKHandler>();
    // Index 0 is the minimum and index 1 the maximum, the order Weights enforces on reading.
    ik->chestIKRange = {t.chestIKRange[0], t.chestIKRange[1]};
    ik->hipIKRange = {t.hipIKRange[0], t.hipIKRange[1]};
    ik->headIKRange = {t.headIKRange[0], t.headIKRange[1]};
    ik->hipVerticalOscillation = t.hipVerticalOscillation;
    ik->hipMovementAggression = t.hipMovementAggression;
    ik->hipHorizontalCounterRotation = t.hipHorizontalCounterRotation;
    ik->chestVerticalOscillation = t.chestVerticalOscillation;
    ik->chestHorizontalCounterRotation = t.chestHorizontalCounterRotation;
    ik->chestMovementAggression = t.chestMovementAggression;
    ik->centered = t.centered;
    // Filled by position, so the values must follow the field order of the target struct.
    ik->noiseProperties = {t.useNoise, t.noiseRange, t.speedScale};
    // Also by position: swapping two neighbouring floats would still compile and quietly mix up
    // chest and hip damping.
    ik->bodyDampingProperties = {t.useBodyDamping, t.chestDampAmount, t.chestDampTime, t.hipDampAmount,
                                 t.hipDampTime,    t.chestCurveIn,    t.impactIntensity, t.impactDamping};
}

void BuildBicycleCameras(platform::Engine& engine, VehicleCameraController& chase, BicycleController& bike,
                         GameObject* rider, GameObject* courier, const FollowCameraTuning& t) {
    SceneBuilder b{engine};
    // A viewpoint of its own that draws nothing: the player looks through the main camera, which the chase
    // camera drives while riding.
    GameObject* follow = b.Obj(bike.gameObject()->name + " FollowCamera");
    follow->AddComponent<platform::Camera>()->enabled = false;
    follow->AddComponent<MouseLook>();
    auto* camera = follow->AddComponent<BicycleCamera>();
    camera->stuntCamera = t.stuntCamera;
    camera->distance = t.distance;
    camera->height = t.height;
    camera->heightDamping = t.heightDamping;
    camera->lookAtHeight = t.lookAtHeight;
    camera->rotationSnapTime = t.rotationSnapTime;
    camera->target = rider;
    // Without the switch the follow camera still exists with its tuning and target; only the link
    // to the chase camera is left out.
    if (!t.rigCameraSwitch) return;
    // Each call adds another switch to the chase camera's object, tied to that call's bicycle.
    auto* cameraSwitch = chase.gameObject()->AddComponent<RigCameraSwitch>();
    cameraSwitch->bicycleCamera = camera;
    cameraSwitch->chaseCamera = &chase;
    cameraSwitch->bicycle = &bike;
    // Finds the companion BuildRiderRig added to this bicycle's object.
    cameraSwitch->crash = bike.gameObject()->GetComponent<BicycleCrashCompanion>();
    cameraSwitch->externalCharacter = courier;
    cameraSwitch->cyclistRoot = rider;
}

}  // namespace courier
