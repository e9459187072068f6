#pragma once

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

class BicycleController;

/// The bicycle's rolling sounds and knocks: the chain while pedalled and the free-wheel while coasting,
/// both rising in pitch with speed and fading out toward a standstill, and the tyres and the frame
/// knocking when a wheel's joint takes a hard jolt (each at most once a second, the tyres quiet while a
/// hop charges). It reads the bicycle and writes only its own sources. None of these sounds checks the
/// sound setting.
class BicycleSounds : public platform::Behaviour {
public:
    platform::Ref<platform::AudioSource> pedallingAudioSource, freeWheelAudioSource, bodyHitAudioSource,
        tyreHitFAudioSource, tyreHitRAudioSource;
    float fHitCoolDown = 0, rHitCoolDown = 0, bHitCoolDown = 0, hopCoolDown = 0;
    platform::Ref<BicycleController> bicycleController;  // the first active bicycle, taken at start

    void Start() override;
    void Update() override;

private:
    /// Plays `source`'s knock when `force` is strictly above 500 N and both its cool-down and the hop
    /// guard have run out; then runs its cool-down down.
    void TyreHit(platform::AudioSource* source, float force, float& coolDown, float dt);
};

}  // namespace courier
