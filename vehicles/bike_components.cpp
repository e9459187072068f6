/*
 * Turns the rider's approach into mount state: a side trigger shows or hides the HUD's button and
 * records its side in the shared GlobalConstant::bikeEnteranceKey, while the vehicle's root holds
 * or frees its rigidbody and plays its start sound.
 */
#include "vehicles/bike_components.h"

#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "core/sound_board.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace courier {

void BikeComponents::Start() {
    rb = GetComponent<platform::Rigidbody>();
}

void BikeComponents::OnEnable() {
    if (PrefsManager::tutorialStatus() == 1) platform::SetActive(ArrowData, false);
}

void BikeComponents::OnDisable() {
    if (rb) rb->SetKinematic(false);
}

void BikeComponents::PlayStartVehicleSound() {
    // Effects at any volume above zero play, as every gated effect of the game does.
    if (StartVehicleSound && SoundBoard::EffectsOn()) StartVehicleSound->Play();
}

void BikeComponents::ActiveRigidBody() {
    // A kinematic body ignores forces and gravity, so the vehicle stays where it stands; OnDisable
    // makes it dynamic again.
    if (rb) rb->SetKinematic(true);
}

void BikeEnterance::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag(GlobalConstant::player)) return;
    if (Hud::instance) Hud::instance->ShowEnterExitBtn();
    // Leaving the trigger does not clear this key, so it keeps the last side entered. With both
    // flags set, the right side wins.
    if (leftSide) GlobalConstant::bikeEnteranceKey = "OnBike";
    if (rightSide) GlobalConstant::bikeEnteranceKey = "OnBikeFlipped";
}

void BikeEnterance::OnTriggerExit(platform::Collider* other) {
    if (!other || !other->CompareTag(GlobalConstant::player)) return;
    if (Hud::instance) Hud::instance->HideEnterExitBtn();
}

}  // namespace courier
