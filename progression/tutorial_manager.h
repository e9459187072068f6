#pragma once

#include <vector>

#include "platform/object.h"

namespace platform {
class Collider;  // platform/physics.h
}

namespace courier {

/// The first-run tutorial: step panels shown one at a time and the hint objects other classes switch.
/// Until the first delivery saves "tutorial" 1 it shows panel 0 when the scene starts, and the next one
/// each time a first occurrence is reported (the joystick push it watches itself, the handle trigger,
/// the first mount, the first phone raise); afterwards it stays silent.
class TutorialManager : public platform::Behaviour {
public:
    static inline platform::Ref<TutorialManager> instance;

    std::vector<platform::Ref<platform::GameObject>> tutorialPanels;
    int currentTutIndex = 0;

    // ---- hint objects, switched directly by other classes ----
    platform::Ref<platform::GameObject> AcceptOrderHand;
    platform::Ref<platform::GameObject> VehicleBagArrow;
    platform::Ref<platform::GameObject> EnterVehicleAgainToDeliverOrder;
    platform::Ref<platform::GameObject> DeilverOrderToCustomer;
    platform::Ref<platform::GameObject> TakeitemFromBagAndDeliver;
    platform::Ref<platform::GameObject> StoreHand;
    platform::Ref<platform::GameObject> EnterehicleHand;
    platform::Ref<platform::GameObject> ExitFromVehicleHand;
    platform::Ref<platform::GameObject> PickItemHand;
    platform::Ref<platform::GameObject> PutItemInBag;
    platform::Ref<platform::GameObject> DropItemInBag;
    platform::Ref<platform::GameObject> BuyBagHand;
    platform::Ref<platform::Collider> vehicleBagCollider;  // the bag's trigger, off on the first run
    /// The first forward push of the on-screen joystick has been seen (per scene, never saved).
    bool isJoyStickMove = false;

    void Awake() override;
    void Start() override;
    /// First run: the first forward push of the HUD's joystick shows the next panel 1 s later.
    void Update() override;

    /// First run only: hides every panel, then shows the panel at `currentTutIndex` and moves on.
    void NextTutorial();
    /// Every panel off, and the `PickItemHand` and `DropItemInBag` hints.
    void hideAllPanels();

    /// Shows or hides one of the hint objects of the scene's tutorial, when there is one.
    static void SetHint(platform::Ref<platform::GameObject> TutorialManager::*hint, bool on);
};

/// Sits on the first-run guide line's object: while that object is enabled the flag board knows the
/// tutorial line is on (and the pick-up hand waits until the player gets into a vehicle).
class ActiveTutorialLine : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace courier
