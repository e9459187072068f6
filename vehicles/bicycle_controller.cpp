/*
 * Rides a bicycle built from a frame body and two wheel bodies, turning the input axes into
 * forces, steering, lean and the motion of its visible parts. Start collects the bodies, joints
 * and rest rotations, and each physics step then runs in a fixed order: steer and drive, place the
 * visuals, work out sway and lean, damp the wheels, test landing and ground, and finally set the
 * frame's rotation. Some results cross into the next step: the airborne and stunt flags set by the
 * ground test, and the steering wobble from the sway, are read by the earlier stages one step
 * later. A missing required part skips the whole step.
 */
#include "vehicles/bicycle_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/hud.h"
#include "core/prefs_manager.h"
#include "vehicles/drive_vehicle.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace courier {

using platform::Quat;
using platform::Rigidbody;
using platform::Vec3;
namespace mathf = platform::mathf;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

using mathf::DeltaAngle;

Vec3 EulerOf(const Quat& q) {
    return q.EulerAngles();
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    return Quat::Nlerp(a, b, t);
}

// The shortest rotation taking direction `from` onto `to`.
Quat FromTo(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    Vec3 axis = Vec3::Cross(a, b);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    float dot = mathf::Clamp(Vec3::Dot(a, b), -1.0f, 1.0f);
    // For nearly parallel directions the cross product is too short to serve as an axis.
    if (axis.SqrMagnitude() < 1e-12f) return Quat::Identity();
    return Quat::AngleAxis(std::acos(dot) / kDeg, axis);
}

// A top speed over the current speed, held to [1, 1.5]. At rest the ratio is unbounded and takes 1.5,
// also when the top speed is 0 too, which would otherwise give 0 / 0 and a NaN roll.
float SpeedRatio(float top, float v) {
    if (!(v > 0)) return 1.5f;
    // For a top speed of 10, a speed of 8 gives 1.25, while 4 gives 2.5 and is held to 1.5.
    float ratio = top / v;
    return std::isfinite(ratio) ? mathf::Clamp(ratio, 1.0f, 1.5f) : 1.5f;
}

}  // namespace

// Straight lines between keys, the end values outside them, and 0 without keys. The keys must be
// sorted by time. With keys (0, 30) and (10, 10), time 4 gives 30 - 20 * 4 / 10 = 22.
float KeyCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

// Keeps the heading and drops pitch and roll, so the bicycle starts upright however it was placed.
void BicycleController::Awake() {
    Vec3 e = EulerOf(transform().rotation());
    transform().SetRotation(Quat::Euler(0, e.y, 0));
}

void BicycleController::Start() {
    rb = gameObject()->GetComponent<Rigidbody>();
    if (fPhysicsWheel) fWheelRb = fPhysicsWheel->GetComponent<Rigidbody>();
    if (rPhysicsWheel) rWheelRb = rPhysicsWheel->GetComponent<Rigidbody>();
    // Lifts the cap on spin so the wheels can turn as fast as the torque drives them. A missing
    // body is passed over here and reported later by References.
    for (Rigidbody* body : {rb.get(), fWheelRb.get(), rWheelRb.get()})
        if (body) body->maxAngularVelocity = std::numeric_limits<float>::infinity();
    currentTopSpeed = topSpeed;
    // The rest rotations have to be read before the first physics step, because
    // PlaceSteeringVisuals overwrites them and builds each new pose on these stored values.
    if (cycleGeometry.handles) initialHandlesRotation_ = cycleGeometry.handles->transform().localRotation;
    if (cycleGeometry.lowerFork)
        initialLowerForkLocalRotaion_ = cycleGeometry.lowerFork->transform().localRotation;
    if (fPhysicsWheel) fPhysicsWheelConfigJoint_ = fPhysicsWheel->GetComponent<platform::ConfigurableJoint>();
    if (rPhysicsWheel) rPhysicsWheelConfigJoint_ = rPhysicsWheel->GetComponent<platform::ConfigurableJoint>();
    useWheelie = false;
    race_ = 0;
    steer = 0;
    StartRecording();
}

void BicycleController::OnCollisionEnter(const platform::Collision& collision) {
    // A collision without a collider still counts as a crash, while touching the walker does not.
    const platform::GameObject* other = collision.collider ? collision.collider->gameObject() : nullptr;
    if (other && other->CompareTag("Player")) return;
    // Only at the full effects volume: the crash is loud, so a player who turned sounds down is spared it.
    if (PrefsManager::GetSoundVolume() != 1.0f) return;
    if (platform::AudioSource* crash = cycleSounds.lowCrash.get()) crash->Play();
}

// A kinematic frame no longer answers to the forces Drive adds, so it stays held until
// OnStaminaRefulled releases it.
void BicycleController::OnStaminaOut() {
    if (rb) rb->SetKinematic(true);
}

void BicycleController::OnStaminaRefulled() {
    // A refill can come while the bicycle stands parked (the walker touched an energy pick-up): a parked
    // frame stays held until its rider is back on it.
    const DriveVehicle* rider = engine().FindObjectOfType<DriveVehicle>();
    // With no DriveVehicle in the scene the bicycle does not count as parked and is released.
    const bool parked = rider && !rider->Rides(gameObject());
    if (rb && !parked) rb->SetKinematic(false);
    if (Hud* hud = Hud::instance.get()) hud->HideLowFuelPanel();
}

bool BicycleController::References() {
    const CycleGeometry& g = cycleGeometry;
    // Everything the step uses without a further check is listed here, including the first child
    // that PlaceSteeringVisuals turns. The two gears are left out because TurnCrank tests them
    // itself.
    bool ok = rb && fWheelRb && rWheelRb && fPhysicsWheelConfigJoint_ && rPhysicsWheelConfigJoint_ &&
              g.handles && g.lowerFork && g.fWheelVisual && g.fWheelVisual->transform().childCount() > 0 &&
              g.RWheel && g.crank && g.lPedal && g.rPedal && wheelFrictionSettings.fPhysicMaterial &&
              wheelFrictionSettings.rPhysicMaterial;
    if (!ok && !setUpErrorLogged_)
        platform::Log::Error("BicycleController on '" + name() +
                             "': a wheel, its body or joint, a visual part or a wheel material is missing; "
                             "the bicycle does not ride");
    // Remembers the failure so the message is not repeated every step. Once all parts are present
    // the flag clears, and a later loss is reported again.
    setUpErrorLogged_ = !ok;
    return ok;
}

void BicycleController::FixedUpdate() {
    if (!References()) return;
    float dt = platform::Time::fixedDeltaTime();
    float v = rb->velocity.Magnitude();

    SteerFrontWheel(v);
    float target = sprint_ ? topSpeed : topSpeed * relaxedSpeed;
    // Closes a fraction dt of the gap each step. With a 0.02 s step, a limit of 10 heading for 5
    // becomes 9.9, so ending a sprint slows the bicycle gradually.
    currentTopSpeed = mathf::Lerp(currentTopSpeed, target, mathf::Clamp01(dt));
    Drive(v);
    if (stuntMode) {
        auto* box = gameObject()->GetComponent<platform::BoxCollider>();
        if (!box) {
            if (!setUpErrorLogged_)
                platform::Log::Error("BicycleController on '" + name() + "': no box collider on the frame");
            setUpErrorLogged_ = true;
            return;
        }
        rb->centerOfMass = box->center;
    } else {
        rb->centerOfMass = centerOfMassOffset;
    }
    PlaceSteeringVisuals(v);
    TurnCrank();
    SwayAndLean(v);

    WheelFrictionSettings& f = wheelFrictionSettings;
    // Written every step, so a friction setting changed during the ride takes effect on the next
    // one.
    f.fPhysicMaterial->staticFriction = f.fFriction[0];
    f.fPhysicMaterial->dynamicFriction = f.fFriction[1];
    f.rPhysicMaterial->staticFriction = f.rFriction[0];
    f.rPhysicMaterial->dynamicFriction = f.rFriction[1];
    DampSideSlip(*fWheelRb, f.fFriction);
    DampSideSlip(*rWheelRb, f.rFriction);

    // Has to run before TestGround, which reads the impact counter, and TestGround before Orient,
    // which picks its branch from the flags set there.
    DetectLanding(dt);
    TestGround();
    Orient(dt);
    Wheelie();
}

void BicycleController::SteerFrontWheel(float v) {
    Vec3 e = EulerOf(transform().rotation());
    float turn = customSteerAxis * steerAngle.Evaluate(v) + oscillationSteerEffect_;
    // Pitch and heading come from the frame, but roll is set to 0, so the physical wheel stays
    // upright while the frame leans.
    fWheelRb->SetRotation(Quat::Euler(e.x, e.y + turn, 0));
    fPhysicsWheelConfigJoint_->SetAxis({1, 0, 0});
}

void BicycleController::Drive(float v) {
    const float a = customAccelerationAxis, r = rawCustomAccelerationAxis;
    const platform::Transform& t = transform();
    const Vec3 forward = t.forward();
    const bool grounded = !isAirborne && !isBunnyHopping_;
    // The raw axis decides the direction and the other axis sets the strength. Wheel torque is
    // applied in the air as well, but the push on the frame needs ground contact.
    if (v < currentTopSpeed && r > 0) {
        rWheelRb->AddTorque(t.right() * torque * a);
        if (grounded) rb->AddForce(forward * accelerationCurve.Evaluate(a));
    }
    if (v < reversingSpeed && r < 0 && grounded) rb->AddForce(forward * (-accelerationCurve.Evaluate(a) * 0.5f));
    float localForward = Vec3::Dot(rb->velocity, forward);
    isReversing = localForward < 0;
    // Braking: still rolling forward, the rider gets twice the curve's force backwards. Where the
    // curve gives 100, that is 200, plus the 50 of the reversing push once the speed is below
    // reversingSpeed.
    if (r < 0 && localForward >= 0 && grounded) rb->AddForce(forward * (-accelerationCurve.Evaluate(a) * 2));
}

void BicycleController::PlaceSteeringVisuals(float v) {
    const float s = customSteerAxis;
    const CycleGeometry& g = cycleGeometry;
    // The wobble is shown at five times the strength it has in SteerFrontWheel, so the bars sway
    // more than the wheel really turns.
    float psi = s * steerAngle.Evaluate(v) + 5 * oscillationSteerEffect_;
    g.handles->transform().localRotation = Quat::Euler(0, psi, 0) * initialHandlesRotation_;
    g.lowerFork->transform().localRotation = Quat::Euler(0, psi, -s * axisAngle) * initialLowerForkLocalRotaion_;
    float heading = EulerOf(transform().rotation()).y;
    // Sine and cosine of the heading share the wheel's lean between the x and z axes: at heading 0
    // it is all about z, at 90 degrees all about x.
    xQuat_ = std::sin(heading * kDeg);
    zQuat_ = std::cos(heading * kDeg);
    g.fWheelVisual->transform().SetRotation(Quat::Euler(xQuat_ * (-s * axisAngle), psi, zQuat_ * (-s * axisAngle)));
    g.fWheelVisual->transform().GetChild(0)->localRotation = g.RWheel->transform().rotation();
}

void BicycleController::TurnCrank() {
    const CycleGeometry& g = cycleGeometry;
    crankCurrentQuat = EulerOf(g.RWheel->transform().rotation()).x;
    const float a = customAccelerationAxis;
    if (a > 0 && !isAirborne && !isBunnyHopping_) {
        // DeltaAngle takes the short way round, so passing from 359 to 1 degree counts as 2. The
        // square root flattens fast spins: full input, a turn of 4 and a pedalling speed of 1
        // advance the crank by 2 degrees.
        float delta = DeltaAngle(crankCurrentQuat, crankLastQuat);
        crankSpeed = std::fmod(crankSpeed + std::sqrt(a * std::fabs(delta * pedalAdjustments.pedalingSpeed)), 360.0f);
    } else if (std::floor(crankSpeed) > restingCrank) {
        // Coasting turns the crank back 6 degrees a step, and an overshoot is then eased up again.
        // Resting at 10, a crank at 15 goes to 9 and then, with a 0.02 s step, to 9.1.
        crankSpeed -= 6;
    } else if (std::floor(crankSpeed) < restingCrank) {
        crankSpeed = mathf::Lerp(crankSpeed, restingCrank, mathf::Clamp01(5 * platform::Time::fixedDeltaTime()));
    }
    crankLastQuat = crankCurrentQuat;

    g.crank->transform().localRotation = Quat::Euler(crankSpeed, 0, 0);
    const float radius = pedalAdjustments.crankRadius, c = crankSpeed * kDeg;
    const Vec3 l = pedalAdjustments.lPedalOffset, r = pedalAdjustments.rPedalOffset;
    // The added half turn puts the left pedal opposite the right: at crank angle 0 the right one
    // is at the top and the left at the bottom.
    g.lPedal->transform().localPosition = {l.x, l.y + radius * std::cos(c + kPi), l.z + radius * std::sin(c + kPi)};
    g.rPedal->transform().localPosition = {r.x, r.y + radius * std::cos(c), r.z + radius * std::sin(c)};
    if (g.fGear) g.fGear->transform().SetRotation(g.crank->transform().rotation());
    if (g.rGear) g.rGear->transform().SetRotation(rWheelRb->transform().rotation());
}

void BicycleController::SwayAndLean(float v) {
    float dt = platform::Time::fixedDeltaTime();
    bool pickUp = (v > 5 && sprint_ && !isReversing) || isAirborne || isBunnyHopping_;
    // Moves by 2 a second between 0.1 and 1, so the full sway takes 0.45 s to build up and a
    // little of it remains at the low end.
    pickUpSpeed = mathf::Clamp(pickUpSpeed + (pickUp ? 2 : -2) * dt, 0.1f, 1.0f);
    cycleOscillation =
        pickUpSpeed * oscillationAmount * SpeedRatio(currentTopSpeed, v) * std::sin(-(crankSpeed + 90) * kDeg);
    // The lean grows with speed and is complete at 10: at 5 the rider gets half of what the curve
    // gives.
    turnLeanAmount = std::min(0.1f * v, 1.0f) * -leanCurve.Evaluate(customLeanAxis);
    oscillationSteerEffect_ = cycleOscillation * mathf::Clamp01(customAccelerationAxis) * oscillationAffectSteerRatio *
                              SpeedRatio(topSpeed, v);
}

void BicycleController::DampSideSlip(Rigidbody& wheel, const float friction[2]) {
    Vec3 origin = wheel.transform().position();
    if (!platform::Physics::Raycast(origin, Vec3{0, -1, 0}, hit_, 1e6f, platform::kDefaultRaycastLayers)) return;
    if (hit_.distance >= 0.5f) return;
    Quat q = wheel.transform().rotation();
    Vec3 local = q.Inverse() * wheel.velocity;
    // Sideways speed shrinks by the sum of the two frictions each step: 1 and 1.5 leave 40
    // percent. A sum of 1 or less changes nothing, since the factor is held to 1.
    local.x *= mathf::Clamp01(1.0f / (friction[0] + friction[1]));
    wheel.velocity = q * local;
}

void BicycleController::DetectLanding(float dt) {
    Vec3 now = fWheelRb->velocity;
    deceleration = (now - lastVelocity) / dt;
    lastVelocity = now;
    // The counter is 30 on the landing step and is cut to 15 on the next, then falls by one a
    // step. A single landing is thus felt for 16 steps.
    impactFrames_ = std::clamp(impactFrames_ - 1, 0, 15);
    // A landing is a sharp upward jolt right after a step of downward acceleration. At 0.02 s a
    // step, 200 means the wheel's vertical speed changed by more than 4.
    bool landed = deceleration.y > 200 && lastDeceleration.y < -1;
    if (landed) impactFrames_ = 30;
    lastDeceleration = deceleration;
    // Turns any upward wheel speed downward for as long as the impact lasts, which keeps the
    // bicycle from bouncing.
    if ((landed || impactFrames_ >= 1) && inelasticCollision)
        for (Rigidbody* wheel : {fWheelRb.get(), rWheelRb.get()}) wheel->velocity.y = -std::fabs(wheel->velocity.y);
}

void BicycleController::TestGround() {
    Vec3 origin = transform().position() + Vec3{0, 1, 0};
    // The ray starts 1 m above the frame's position, so the distances below include that metre.
    // With no ground under it, the flags keep their last values.
    if (!platform::Physics::Raycast(origin, Vec3{0, -1, 0}, hit_, 1e6f, platform::kDefaultRaycastLayers)) return;
    // Just after a landing the bicycle still counts as airborne although the ground is near, so
    // Drive does not push the frame yet.
    if (hit_.distance > 1.5f || impactFrames_ > 0) {
        isAirborne = true;
        restingCrank = 100;
    } else if (isBunnyHopping_) {
        restingCrank = 100;
    } else {
        isAirborne = false;
        restingCrank = 10;
    }
    if (hit_.distance > airTimeSettings.heightThreshold && airTimeSettings.freestyle) {
        stuntMode = true;
        const float k = airTimeSettings.airTimeRotationSensitivity;
        rb->AddTorque(Vec3::Up() * customSteerAxis * 4 * k, Rigidbody::ForceMode::Impulse);
        rb->AddTorque(transform().right() * rawCustomAccelerationAxis * -3 * k, Rigidbody::ForceMode::Impulse);
    } else {
        stuntMode = false;
    }
}

float BicycleController::RollTerm() {
    // With ground conformity the frame's present roll is the base to which lean and sway are
    // added. Otherwise the stored value stays as it is.
    if (groundConformity) groundZ_ = EulerOf(transform().rotation()).z;
    return groundZ_;
}

void BicycleController::Orient(float dt) {
    Quat current = transform().rotation();
    Vec3 e = EulerOf(current);
    float roll = turnLeanAmount + cycleOscillation + RollTerm();
    if (!airTimeSettings.freestyle) {
        rb->SetRotation(Quat::Euler(e.x, e.y, roll));
    } else if (stuntMode) {
        // left to the simulation
    } else if (isAirborne) {
        // In the air the target pitch is 0, so the frame levels out slowly. On the ground it keeps
        // its pitch and turns ten times faster: at 0.02 s and a sensitivity of 2, by 40 percent a
        // step instead of 4.
        rb->SetRotation(Nlerp(current, Quat::Euler(0, e.y, roll),
                              mathf::Clamp01(dt * airTimeSettings.groundSnapSensitivity)));
    } else {
        rb->SetRotation(Nlerp(current, Quat::Euler(e.x, e.y, roll),
                              mathf::Clamp01(dt * 10 * airTimeSettings.groundSnapSensitivity)));
    }
}

void BicycleController::Wheelie() {
    if (!isAirborne && wheelieInput && rawCustomAccelerationAxis > 0) {
        // Strong drag keeps the lift from spinning the frame over. The other branch has to restore
        // it, or the bicycle would stay sluggish after the wheelie.
        rb->angularDrag = 15;
        wheeliePower = customAccelerationAxis * 150 * (wheelieToggle ? 1.0f : 0.0f);
        Vec3 forward = transform().forward();
        Quat lift = FromTo(forward, {forward.x, 0.75f, forward.z});
        // The vector part of the rotation is its axis times the sine of half the angle, so the
        // torque fades as the nose nears the wanted slope. From level the angle is about 37
        // degrees, which gives 0.316 * 150, or about 47, at full input.
        rb->AddTorque(Vec3{lift.x, lift.y, lift.z} * wheeliePower, Rigidbody::ForceMode::Acceleration);
    } else {
        rb->angularDrag = 1;
    }
}

}  // namespace courier
