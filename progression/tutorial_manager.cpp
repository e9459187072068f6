/*
 * Steps a new player through a list of panels and lets other code switch single hint objects
 * through the shared `instance`. Start shows the first panel, and each later NextTutorial call
 * shows the one at `currentTutIndex` and advances it. The saved tutorial status gates the panels,
 * but not SetHint.
 */
#include "progression/tutorial_manager.h"

#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "services/analytics_manager.h"

namespace courier {

namespace {

bool FirstRun() {
    return PrefsManager::GetTutorialStatus() == 0;
}

}  // namespace

void TutorialManager::Awake() {
    instance = this;
}

void TutorialManager::Start() {
    currentTutIndex = 0;
    NextTutorial();
    if (!FirstRun() && vehicleBagCollider) vehicleBagCollider->SetEnabled(true);
}

void TutorialManager::Update() {
    if (isJoyStickMove || !FirstRun()) return;
    platform::Joystick* stick = Hud::instance ? Hud::instance->joystick.get() : nullptr;
    // Only a push forward counts: pulling back is not the move the first panel asks for.
    if (!stick || stick->Vertical() <= 0.0f) return;
    // Set before the delayed call, so a stick held forward over many frames advances the tutorial
    // once.
    isJoyStickMove = true;
    Invoke("NextTutorial", 1.0f, [this] { NextTutorial(); });
    if (AnalyticsManager::instance) AnalyticsManager::instance->SentNewDesignEvent("ft_joystick");
}

void TutorialManager::NextTutorial() {
    if (!FirstRun()) return;
    hideAllPanels();
    // Past the last panel nothing new appears: with 3 panels and index 3, the call just hides them
    // all and the index stays 3.
    if (currentTutIndex >= 0 && currentTutIndex < static_cast<int>(tutorialPanels.size())) {
        if (auto& panel = tutorialPanels[static_cast<std::size_t>(currentTutIndex)]) panel->SetActive(true);
        ++currentTutIndex;
    }
}

// The hint is a pointer to member, so callers name the field, as in
// `&TutorialManager::PickItemHand`, without testing `instance` themselves.
void TutorialManager::SetHint(platform::Ref<platform::GameObject> TutorialManager::*hint, bool on) {
    if (instance) platform::SetActive(instance.get()->*hint, on);
}

void TutorialManager::hideAllPanels() {
    for (auto& panel : tutorialPanels)
        if (panel) panel->SetActive(false);
    platform::SetActive(PickItemHand, false);
    platform::SetActive(DropItemInBag, false);
}

void ActiveTutorialLine::OnEnable() {
    GlobalConstant::canActiveTutorialLine = true;
    GlobalConstant::showPickupItemHand = false;
}

void ActiveTutorialLine::OnDisable() {
    GlobalConstant::canActiveTutorialLine = false;
}

}  // namespace courier
