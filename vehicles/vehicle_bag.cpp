/*
 * Reacts to three sources: HUD events that open or close the bag after a short delay, the hub's
 * failed-order event that clears it, and the player's trigger contact that shows or hides hints
 * and hand prompts. OnEnable subscribes and OnDisable unsubscribes, with the bag itself as the
 * listener key. The container and the item layout are worked out only when the bag is enabled or
 * BoxStatus or DecideVehicleType is called, so a change of vehicle or order shows after the next
 * such call.
 */
#include "vehicles/vehicle_bag.h"

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Quat;
using platform::SetActive;
using platform::Vec3;

namespace {

// False while no manager exists, so the bag then falls back to the cycle layout.
bool OnCar() {
    return VehicleManager::instance && VehicleManager::instance->isCar;
}

void Hint(BagHint hint, bool on) {
    if (GameHub::instance) GameHub::instance->SetBagHint(hint, on);
}

void Pose(const platform::Ref<platform::GameObject>& item, const Vec3& position, const Vec3& euler) {
    if (!item) return;
    item->transform().localPosition = position;
    item->transform().localRotation = Quat::Euler(euler.x, euler.y, euler.z);
}

}  // namespace

void VehicleBag::OnEnable() {
    // The container the order needs, not merely "the box unless on a car": the roster chooses it just
    // before it switches the bag on again, and a carrier order must not come back with the box showing.
    ApplyContainer();
    Hud::BagPickup.Add(this, [this] { OpenTheBag(); });
    Hud::BagDropOff.Add(this, [this] { CloseBagWithParcle(); });
    ListenForFailedOrders();
    // The car poses are the items' own poses in the parcel: taken once, before any layout moved them.
    if (!posesRecorded_ && (fridge || rack1)) {
        // Set only once an item is assigned, so enabling a bag without items does not use up the
        // one recording. On later enables the items may lie in the cycle pose, which would
        // otherwise be stored as the car pose.
        posesRecorded_ = true;
        if (fridge) {
            origional_fridgePosition = fridge->transform().localPosition;
            origional_fridgeRotation = fridge->transform().localRotation.EulerAngles();
        }
        if (rack1) {
            origional_rackPosition = rack1->transform().localPosition;
            origional_rackRotation = rack1->transform().localRotation.EulerAngles();
        }
    }
    // Has to follow the recording, because it overwrites the local poses read there.
    DecideVehicleType();
}

void VehicleBag::Start() {
    // The scene's order desk may wake after the bag: listen now if the first enable found none.
    ListenForFailedOrders();
}

void VehicleBag::ListenForFailedOrders() {
    if (!GameHub::instance) return;
    auto* failed = GameHub::instance->OrderFailedEvent();
    // OnEnable and Start both come here; the Has test keeps a failed order from being handled
    // twice.
    if (failed && !failed->Has(this))
        failed->Add(this, [this](OrderData* order) { HideParcleOnOrderFailed(order); });
}

void VehicleBag::OnDisable() {
    Hud::BagPickup.Remove(this);
    Hud::BagDropOff.Remove(this);
    if (GameHub::instance)
        if (auto* failed = GameHub::instance->OrderFailedEvent()) failed->Remove(this);
}

void VehicleBag::BoxStatus() {
    ++boxStatusCalls;
    ApplyContainer();
}

void VehicleBag::ApplyContainer() {
    // On a car neither container shows, whatever the order is.
    if (OnCar()) {
        ShowBoxRender(false);
        SetActive(Carrier, false);
        return;
    }
    // Type 8 gives the box and no carrier; type 3, or -1 when there is no hub, gives the carrier
    // and no box.
    const int type = GameHub::instance ? GameHub::instance->CurrentPickupType() : -1;
    const bool boxed = type >= 7 && type <= 10;  // pizza, ice cream, premium, general item
    ShowBoxRender(boxed);
    SetActive(Carrier, !boxed);
}

void VehicleBag::ShowBoxRender(bool show) {
    if (boxRender) boxRender->enabled = show;
    if (boxCapRender) boxCapRender->enabled = show;
}

void VehicleBag::DecideVehicleType() {
    if (OnCar()) {
        Pose(fridge, origional_fridgePosition, origional_fridgeRotation);
        Pose(rack1, origional_rackPosition, origional_rackRotation);
    } else {
        Pose(fridge, cycle_fridgePosition, cycle_fridgeRotation);
        Pose(rack1, cycle_rackPosition, cycle_rackRotation);
    }
}

void VehicleBag::CloseLid() {
    if (animator) animator->SetTrigger("closeBag");
}

void VehicleBag::OpenTheBag() {
    StartAsync(OpenAfterDelay());
}

platform::Routine VehicleBag::OpenAfterDelay() {
    co_await platform::Delay{delayTimeOpenBag};
    // The flags are read after the wait, so the state at that moment decides, not the one when the
    // event fired.
    if (GlobalConstant::isItemInHand) {
        CloseLid();
        SetActive(_parcle, false);
    } else if (GlobalConstant::isAnythingInBag) {
        SetActive(_parcle, true);
    }
    // With nothing in hand or bag the lid still closes, and the parcel keeps its visibility. An
    // item in hand has already closed it above; an item only in the bag leaves it untriggered.
    if (!GlobalConstant::isItemInHand && !GlobalConstant::isAnythingInBag) CloseLid();
}

void VehicleBag::CloseBagWithParcle() {
    StartAsync(CloseAfterDelay());
}

platform::Routine VehicleBag::CloseAfterDelay() {
    co_await platform::Delay{delayTimeCloseBag};
    CloseLid();
    if (GlobalConstant::isItemInHand) SetActive(_parcle, true);
    if (Hud::instance) Hud::instance->HideDropOffHand();
}

void VehicleBag::HideParcleOnOrderFailed(OrderData*) {
    SetActive(_parcle, false);
    Hint(BagHint::VehicleBagArrow, false);
    // Clearing both latches lets the next approach with an item run the first-time steps in
    // OnTriggerEnter again.
    isReached = false;
    isDropOff = false;
}

void VehicleBag::OnTriggerEnter(platform::Collider* other) {
    if (!other->CompareTag(GlobalConstant::player)) return;
    if (GameHub::instance) GameHub::instance->SetBagOutline(true);
    Hud* hud = Hud::instance.get();
    if (GlobalConstant::isItemInHand && !GlobalConstant::playerOnDropPoint) {
        if (!isReached) {
            isReached = true;
            Hint(BagHint::PutItemInBag, false);
        }
        if (!isDropOff) {
            // Latched whatever the tutorial status is, so the extra guidance can appear on the
            // first approach only.
            isDropOff = true;
            if (PrefsManager::GetTutorialStatus() == 0) {
                Hint(BagHint::DropItemInBag, true);
                if (hud) hud->PlayDrophandAnim();
                if (hud && hud->joystick) hud->joystick->gameObject()->SetActive(false);
            }
        }
        if (hud) {
            hud->ShowDropOffHand();
            hud->PlayDrophandAnim();
            hud->HidePickhandOutline();
        }
    }
    // Needs empty hands, so it cannot apply together with the branch above; carrying an item at
    // the drop point shows neither hand.
    if (GlobalConstant::playerOnDropPoint && !GlobalConstant::isItemInHand && hud) {
        hud->ShowPickUpHand();
        hud->PlayPickhandAnim();
        hud->HideEnterExitBtn();
    }
}

// Hides everything an entry may have shown without checking which it was. The latches stay set, so
// walking back in does not repeat the first-time steps.
void VehicleBag::OnTriggerExit(platform::Collider* other) {
    if (!other->CompareTag(GlobalConstant::player)) return;
    if (GameHub::instance) GameHub::instance->SetBagOutline(false);
    Hint(BagHint::PutItemInBag, false);
    Hint(BagHint::DropItemInBag, false);
    if (Hud::instance) {
        Hud::instance->HidePickUpHand();
        Hud::instance->HideDropOffHand();
    }
}

}  // namespace courier
