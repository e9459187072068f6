/*
 * Turns player input into vehicle motion on a physics body. Each fixed step a controller derives a
 * throttle and a steer, lets the shared drive take over any speed lost in the physics step, then
 * has it write heading and velocity back. The drive's signed speed carries over between steps, so
 * the read-back must come before the write, which overwrites the velocity it measures.
 */
#include "platform/ride_controllers.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace platform {

namespace {

// Infinity also reads as 0, not as the nearer limit; NaN is caught first because std::clamp would
// pass it through.
float Finite01(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

// Lands exactly on the target instead of overshooting: with step 0.07, going from 0 to 1 takes 15
// calls, the last covering only about 0.02.
float Toward(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

// An empty callback answers false; calling it directly would throw std::bad_function_call.
bool Ask(const std::function<bool()>& f) {
    return f && f();
}

}  // namespace

void RideDrive::Step(Rigidbody& rb, float throttle, float steer, float dt) {
    throttle = Finite01(throttle, -1, 1);
    steer = Finite01(steer, -1, 1);
    // Written as a negation so that a NaN dt stops here too.
    if (rb.isKinematic() || !(dt > 0)) {
        speed = 0;
        return;
    }
    // Throttle against the motion brakes at the full rate however small it is, and stops at 0; the
    // opposite direction starts on the next step.
    if (throttle > 0) {
        speed = speed < 0 ? Toward(speed, 0, braking * dt) : std::min(maxSpeed, speed + acceleration * throttle * dt);
    } else if (throttle < 0) {
        speed = speed > 0 ? Toward(speed, 0, braking * dt)
                          : std::max(-maxReverseSpeed, speed + acceleration * throttle * dt);
    } else {
        speed = Toward(speed, 0, rolling * dt);
    }
    Transform& t = rb.transform();
    float yaw = t.rotation().Yaw();
    // A vehicle at rest does not turn on the spot; backwards it turns the other way, as a car does.
    const float grip = turnFullSpeed > 0 ? std::min(1.0f, std::fabs(speed) / turnFullSpeed) : 1.0f;
    // At speed 2 with turnFullSpeed 4 the grip is 0.5, so full steer turns 35 of the 70 degrees
    // per second.
    yaw += steer * turnRate * grip * dt * (speed < 0 ? -1.0f : 1.0f);
    const Quat heading = Quat::Euler(0, yaw, 0);
    // Built from yaw alone, which discards pitch and roll and keeps the body upright.
    t.SetRotation(heading);
    const Vec3 planar = heading * Vec3::Forward() * speed;
    rb.velocity = Vec3{planar.x, std::isfinite(rb.velocity.y) ? rb.velocity.y : 0.0f, planar.z};
    // The heading is the drive's alone: a spin left by a knock would go on turning the body between
    // steps, against the steer, and the vehicle would no longer answer its wheel.
    rb.angularVelocity = Vec3{};
}

void RideDrive::ReadBack(const Rigidbody& rb) {
    if (rb.isKinematic()) {
        speed = 0;
        return;
    }
    const float along = Vec3::Dot(rb.velocity, rb.transform().forward());
    // Only a blow that slowed the vehicle is taken: the drive itself builds the speed up.
    if (std::isfinite(along) && std::fabs(along) < std::fabs(speed)) speed = along;
}

void MotorcycleController::Awake() {
    if (!body) body = GetComponent<Rigidbody>();
}

void MotorcycleController::FixedUpdate() {
    const bool input = controlMode == ControlMode::touch && Ask(playerDriving);
    float throttle = 0, target = 0;
    if (input) {
        throttle = accelFwd != 0 ? accelFwd : accelBack;
        // Bounded here because steer follows this target and would otherwise leave [-1, 1].
        target = Finite01(steerAmount, -1, 1);
    } else {
        shift = false;
    }
    steer = Toward(steer, target, kSteerStep);
    engineVolume = Ask(engineAudible) ? std::min(1.0f, 0.3f + std::fabs(throttle) * 0.7f) : 0.0f;
    if (Rigidbody* rb = body.get()) {
        drive.ReadBack(*rb);
        drive.Step(*rb, throttle, steer, Time::fixedDeltaTime());
    }
}

void MotorcycleController::OnCollisionEnter(const Collision& collision) {
    const Collider* other = collision.collider;
    if (!other || other->CompareTag("Player")) return;
    AudioSource* crash = crashSound.get();
    if (!crash) return;
    crash->volume = kCrashVolume;
    if (Ask(effectsFull) && other->gameObject()->layer != deliveryPointLayer) crash->Play();
}

float CarController::GasInput() const {
    float gas = 0;
    if (gasPedal && gasPedal->isHeld()) gas += 1;
    if (gasPedal2 && gasPedal2->isHeld()) gas += 1;
    return gas;
}

float CarController::BrakeInput() const {
    return brakePedal && brakePedal->isHeld() ? 1.0f : 0.0f;
}

void CarController::Awake() {
    if (!body) body = GetComponent<Rigidbody>();
}

void CarController::Update() {
    if ((GasInput() != 0 || BrakeInput() != 0) && Ask(tankEmpty) && outOfFuel) outOfFuel();
}

void CarController::FixedUpdate() {
    float throttle = 0, steer = 0;
    if (Ask(playerDriving)) {
        // Two gas pedals count as one, and gas with brake cancels to 0, so the car coasts. Brake
        // alone gives -1: it slows the car, then reverses it.
        throttle = std::min(1.0f, GasInput()) - BrakeInput();
        steer = wheel ? wheel->Horizontal() : 0.0f;
    }
    engineVolume = Ask(engineAudible) ? std::min(1.0f, 0.3f + std::fabs(throttle) * 0.7f) : 0.0f;
    if (Rigidbody* rb = body.get()) {
        drive.ReadBack(*rb);
        drive.Step(*rb, throttle, steer, Time::fixedDeltaTime());
    }
}

}  // namespace platform
