#include "vehicles/bicycle_sounds.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/physics.h"
#include "vehicles/bicycle_controller.h"

namespace courier {

using platform::AudioSource;
namespace mathf = platform::mathf;

namespace {

// A source set in the scene stands for its object: the object's first source is the one that plays.
void TakeOwnObjectsSource(platform::Ref<AudioSource>& source) {
    if (source) source = source->gameObject()->GetComponent<AudioSource>();
}

// A missing wheel or joint reads as 0, which is below every hit threshold.
float JointForce(const platform::Ref<platform::GameObject>& wheel) {
    if (!wheel) return 0;
    auto* joint = wheel->GetComponent<platform::ConfigurableJoint>();
    return joint ? joint->currentForce().Magnitude() : 0.0f;
}

}  // namespace

void BicycleSounds::Start() {
    TakeOwnObjectsSource(pedallingAudioSource);
    TakeOwnObjectsSource(freeWheelAudioSource);
    TakeOwnObjectsSource(tyreHitFAudioSource);
    bicycleController = platform::Engine::current().FindObjectOfType<BicycleController>();
    // The rolling sounds loop for as long as the bicycle is out; their volumes say how loud.
    for (AudioSource* loop : {pedallingAudioSource.get(), freeWheelAudioSource.get()})
        if (loop && !loop->isPlaying()) {
            // Muted before playing, so nothing is heard until the first update sets a volume from
            // the speed.
            loop->loop = true;
            loop->volume = 0;
            loop->Play();
        }
}

void BicycleSounds::Update() {
    BicycleController* bike = bicycleController.get();
    if (!bike || !bike->rb) return;
    const float dt = platform::Time::deltaTime();
    const float v = bike->rb->velocity.Magnitude();
    const float pitch = mathf::Clamp(1 + 0.05f * v, 1, 3);
    AudioSource* pedal = pedallingAudioSource.get();
    AudioSource* freeWheel = freeWheelAudioSource.get();
    if (v > 2) {
        if (pedal) {
            // Pedalling, the chain follows the axis, from silence when it is still turning back from a
            // brake; only a chain left to fade keeps a floor of 0.2 while the bicycle rolls.
            if (bike->rawCustomAccelerationAxis > 0 && !bike->isAirborne) {
                pedal->pitch = pitch;
                pedal->volume = mathf::Clamp01(bike->customAccelerationAxis + 0.5f);
            } else {
                pedal->volume = mathf::Clamp(pedal->volume - dt, 0.2f, 1);
            }
        }
        if (freeWheel) {
            if (bike->rawCustomAccelerationAxis < 1 || bike->isAirborne) {
                freeWheel->pitch = pitch;
                freeWheel->volume += 2 * dt;
            } else {
                freeWheel->volume -= 2 * dt;
            }
            freeWheel->volume = mathf::Clamp01(freeWheel->volume);
        }
    } else {
        if (pedal) pedal->volume = 0.25f * v;
        if (freeWheel) freeWheel->volume = 0.25f * v;
    }

    if (bike->bunnyHopInputState == 1) hopCoolDown = 1;
    hopCoolDown = mathf::Clamp01(hopCoolDown - 5 * dt);

    const float front = JointForce(bike->fPhysicsWheel);
    TyreHit(tyreHitFAudioSource.get(), front, fHitCoolDown, dt);
    TyreHit(tyreHitRAudioSource.get(), JointForce(bike->rPhysicsWheel), rHitCoolDown, dt);
    if (front > 1000 && bHitCoolDown == 0) {
        if (AudioSource* body = bodyHitAudioSource.get()) {
            body->pitch = front / 1000;
            body->volume = mathf::Clamp01(front / 1000);
            body->Play();
        }
        bHitCoolDown = 1;
    }
    bHitCoolDown = mathf::Clamp01(bHitCoolDown - dt);
}

void BicycleSounds::TyreHit(AudioSource* source, float force, float& coolDown, float dt) {
    // A force of 600 plays at pitch 0.75 and volume 0.12; from 1000 up the volume stays at 0.2.
    // The clamp below brings the cool-down to exactly 0, so the equality test holds again after
    // about a second.
    if (force > 500 && coolDown == 0 && hopCoolDown == 0) {
        if (source) {
            source->pitch = mathf::Clamp(force / 1000, 0.75f, 1.5f);
            source->volume = std::min(force / 5000, 0.2f);
            source->Play();
        }
        coolDown = 1;
    }
    coolDown = mathf::Clamp01(coolDown - dt);
}

}  // namespace courier
