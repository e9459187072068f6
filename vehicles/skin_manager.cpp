/*
 * Records the rider's look as one shared flag and switches the first-person hands object; showing
 * it needs an item in hand, while hiding it has no such condition.
 */
#include "vehicles/skin_manager.h"

#include "core/global_constant.h"

namespace courier {

void SkinManager::Awake() {
    instance = this;
}

void SkinManager::SelectCycleCharacter() {
    GlobalConstant::isBikerActive = false;
}

void SkinManager::SelectBikeCharacter() {
    GlobalConstant::isBikerActive = true;
}

void SkinManager::ActiveFpsHands() {
    if (GlobalConstant::isItemInHand && FpsHandCylist) FpsHandCylist->SetActive(true);
}

void SkinManager::HideFpsHandsCam() {
    if (FpsHandCylist) FpsHandCylist->SetActive(false);
}

}  // namespace courier
