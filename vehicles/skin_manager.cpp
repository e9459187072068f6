/*
 * Switches the rider's look by setting a global flag and swapping one material's texture, and
 * toggles the hands object; absent objects are skipped.
 */
#include "vehicles/skin_manager.h"

#include "core/global_constant.h"
#include "platform/render.h"

namespace courier {

void SkinManager::Awake() {
    instance = this;
}

void SkinManager::SelectCycleCharacter() {
    // Set outside the material check, so the choice is recorded even without a material.
    GlobalConstant::isBikerActive = false;
    if (_playerMat) _playerMat->SetMainTexture(redTexture);
}

void SkinManager::SelectBikeCharacter() {
    GlobalConstant::isBikerActive = true;
    if (_playerMat) _playerMat->SetMainTexture(yellowTexture);
}

void SkinManager::ActiveFpsHands() {
    if (GlobalConstant::isItemInHand && FpsHandCylist) FpsHandCylist->SetActive(true);
}

void SkinManager::HideFpsHandsCam() {
    if (FpsHandCylist) FpsHandCylist->SetActive(false);
}

}  // namespace courier
