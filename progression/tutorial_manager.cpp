#include "progression/tutorial_manager.h"

#include "platform/physics.h"
#include "core/prefs_manager.h"

namespace courier {

void TutorialManager::Awake() {
    instance = this;
}

void TutorialManager::Start() {
    currentTutIndex = 0;
    NextTutorial();
    if (PrefsManager::GetTutorialStatus() == 1 && vehicleBagCollider) vehicleBagCollider->SetEnabled(true);
}

void TutorialManager::NextTutorial() {
    if (PrefsManager::GetTutorialStatus() == 1) return;
    hideAllPanels();
    if (currentTutIndex >= 0 && currentTutIndex < static_cast<int>(tutorialPanels.size())) {
        if (auto& panel = tutorialPanels[static_cast<std::size_t>(currentTutIndex)]) panel->SetActive(true);
        ++currentTutIndex;
    }
}

void TutorialManager::SetHint(platform::Ref<platform::GameObject> TutorialManager::*hint, bool on) {
    if (instance) platform::SetActive(instance.get()->*hint, on);
}

void TutorialManager::hideAllPanels() {
    for (auto& panel : tutorialPanels)
        if (panel) panel->SetActive(false);
    platform::SetActive(PickItemHand, false);
    platform::SetActive(DropItemInBag, false);
}

}  // namespace courier
