/*
 * Puts the player's parcel in his hands and away again, keeping the model, the animator's carry
 * layer, the camera button and the global in-hand flag in step. Bag buttons reach ParclePickedUp
 * and ParcleDropOff through HUD events, and the order manager's events reach the two handlers at
 * the end. Both pick-up paths call DecideParclePick before AttachParcel, because the first sets
 * canPickInHand and the second chooses the anchor by it. Work that takes time runs as a task while
 * the controller is enabled and is done at once otherwise.
 */
#include "progression/player_pickup_controller.h"

#include "progression/character_helpers.h"

#include <string>

#include "core/hud.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/tween.h"
#include "platform/walker.h"
#include "progression/delivery_boy.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/tutorial_manager.h"
#include "vehicles/camera_manager.h"
#include "vehicles/skin_manager.h"
#include "world/draw_map_path.h"

namespace courier {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

namespace {

// The animator layer with the carry poses: blended to weight 1 on a pick-up and back to 0 on a
// drop-off.
constexpr int kCarryLayer = 1;

using platform::SetActive;

GameObject* VehicleBagObject() {
    return GameManager::instance ? GameManager::instance->_vhicleBag.get() : nullptr;
}

/// Turns the player over 0.25 s to face the vehicle bag (at his own height) and calls `then` when the turn
/// ends, or at once when there is no player or no bag to turn to. `then` runs only while `self` lives.
void TurnPlayerToBag(const Ref<PlayerPickupController>& self, std::function<void()> then) {
    GameObject* bag = VehicleBagObject();
    if (!bag) {
        then();
        return;
    }
    characters::TurnPlayerToward(bag->transform().position(), 0.25f, [self, then = std::move(then)] {
        if (self) then();
    });
}

void SetCameraButton(bool interactable) {
    if (Hud::instance && Hud::instance->cameraButton)
        Hud::instance->cameraButton->interactable = interactable;
}

}  // namespace

void PlayerPickupController::Awake() {
    instance = this;
}

void PlayerPickupController::OnEnable() {
    // Joined here rather than once at start: OnDisable leaves them, and a controller switched off and on
    // again (the player object toggled) must still hear the bag buttons. Remove first so a listener is
    // never doubled.
    Hud::BagPickup.Remove(this);
    Hud::BagDropOff.Remove(this);
    Hud::BagPickup.Add(this, [this] { ParclePickedUp(); });
    Hud::BagDropOff.Add(this, [this] { ParcleDropOff(); });

    // Leaves the manager joined earlier, which need not be the present instance.
    if (subscribedOrders_) {
        subscribedOrders_->OnOrderCompleted.Remove(this);
        subscribedOrders_->OnOrderFailed.Remove(this);
    }
    subscribedOrders_ = OrderManager::instance;
    if (subscribedOrders_) {
        subscribedOrders_->OnOrderCompleted.Add(this, [this](OrderData* record) { OnOrderComplete(record); });
        subscribedOrders_->OnOrderFailed.Add(this, [this](OrderData* record) { OnOrderFailed(record); });
    } else {
        platform::Log::Error(
            "PlayerPickupController: no order manager when enabled; a completed or failed order will not "
            "reset the carried parcel");
    }
    // Each enable returns to turning the player towards the bag on a drop-off, whatever was set
    // before.
    RotatePlayer = true;
}

void PlayerPickupController::OnDisable() {
    Hud::BagPickup.Remove(this);
    Hud::BagDropOff.Remove(this);
    if (subscribedOrders_) {
        subscribedOrders_->OnOrderCompleted.Remove(this);
        subscribedOrders_->OnOrderFailed.Remove(this);
    }
    subscribedOrders_ = nullptr;
}

GameObject* PlayerPickupController::HandAnchor() const {
    return GlobalConstant::isBikerActive ? _bikerHandPosition.get() : _cycleHandPosition.get();
}

// Relies on canPickInHand being up to date. Without a parcel or an anchor the parcel stays where
// it is.
void PlayerPickupController::AttachParcel() {
    if (!_parcle) return;
    GameObject* anchor = canPickInHand ? HandAnchor() : furniturePickPoint.get();
    if (!anchor) return;
    platform::Transform& parcel = _parcle->transform();
    parcel.SetParent(&anchor->transform(), true);
    // Only position and rotation are zeroed, so the parcel sits on the anchor; its scale is left
    // as SetParent leaves it.
    parcel.localPosition = Vec3::Zero();
    parcel.localRotation = platform::Quat::Identity();
}

void PlayerPickupController::DecideParclePick() {
    OrderManager* orders = OrderManager::instance.get();
    if (!orders || !orders->currentOrderData) return;
    const PickupType type = orders->currentOrderData->_pickupType;
    const int value = static_cast<int>(type);
    // Kinds 0 to 6 go to the furniture point and lock the camera button, so the view cannot be
    // switched from it while carrying. Kinds 7 to 10 go in the hand and leave the button usable.
    // Any other value changes nothing, and canPickInHand keeps its last setting.
    if (value >= 0 && value <= 6) {
        if (animator) animator->Play("pickbox", kCarryLayer);
        if (type == PickupType::sofa) {
            // A sofa in first person would fill the screen.
            platform::ThirdPersonCamera* camera =
                CameraManager::instance ? CameraManager::instance->playerCamera.get() : nullptr;
            if (camera && camera->firstPerson()) camera->ForceThirdPerson();
        }
        canPickInHand = false;
        SetCameraButton(false);
    } else if (value >= 7 && value <= 10) {
        if (animator) animator->Play("parcle", kCarryLayer);
        canPickInHand = true;
        SetCameraButton(true);
    }
}

// Takes a parcel over from a delivery boy: the pose and the anchor are set at once, but the
// visible models swap later, in ShowParcelAsync. The in-hand flag is not changed here.
void PlayerPickupController::ParclePickedUpOnDeliveryBoy(GameObject* tempParcle) {
    if (animator) platform::tweens::LayerWeight(*animator, kCarryLayer, 1.0f, 0.3f);
    DecideParclePick();
    AttachParcel();
    if (isActiveAndEnabled()) {
        StartAsync(ShowParcelAsync(tempParcle));
    } else {
        // No task runs on a switched-off controller; the models still have to swap.
        if (tempParcle) tempParcle->SetActive(false);
        SetActive(_parcle, true);
    }
    if (Hud::instance) Hud::instance->HidePickUpHand();
}

// Takes the temporary parcel as a Ref by value, so the task has its own handle to use after the
// wait.
platform::Routine PlayerPickupController::ShowParcelAsync(Ref<GameObject> tempParcle) {
    // Just longer than the 0.3 s blend of the carry layer, so the models swap once the arms are in
    // place.
    co_await platform::Delay{310};
    SetActive(tempParcle, false);
    SetActive(_parcle, true);
}

void PlayerPickupController::ParclePickedUp() {
    // The delivery boy the player stands at serves this press.
    if (DeliveryBoy::canPickItem) return;
    bool fromBag;
    // The bag is asked first, so it wins when both flags are set.
    if (GlobalConstant::isAnythingInBag) {
        fromBag = true;
    } else if (GlobalConstant::isItemInHand) {
        fromBag = false;
    } else {
        if (Hud::instance) Hud::instance->ShowToast(ToastType::donthaveiteminhand);
        if (SkinManager::instance) SkinManager::instance->HideFpsHands();
        return;
    }
    Ref<PlayerPickupController> self = this;
    TurnPlayerToBag(self, [this, fromBag] { TakeFromBag(fromBag); });
    // Hidden at once, while the turn towards the bag may still be running.
    if (Hud::instance) Hud::instance->HidePickUpHand();
}

// Runs when the turn has ended, or at once when there is no bag to turn to.
void PlayerPickupController::TakeFromBag(bool fromBag) {
    if (animator) platform::tweens::LayerWeight(*animator, kCarryLayer, 1.0f, 0.3f);
    DecideParclePick();
    AttachParcel();
    // In the other case the flag was already set, which is how ParclePickedUp came to choose the
    // hand. The flag for the bag is not changed here.
    if (fromBag) GlobalConstant::isItemInHand = true;
    SetActive(_parcle, true);
    if (!fromBag && Hud::instance) Hud::instance->HidePickUpHand();
}

void PlayerPickupController::ParcleDropOff() {
    if (isActiveAndEnabled()) {
        StartAsync(DropOffAsync());
        return;
    }
    // No task runs on a switched-off controller: put the parcel away at once rather than leave it in hand.
    if (SkinManager::instance) SkinManager::instance->HideFpsHands();
    SetActive(_parcle, false);
    // Set directly, where the task blends it over 0.3 s.
    if (animator) animator->SetLayerWeight(kCarryLayer, 0.0f);
    GlobalConstant::isItemInHand = false;
    SetCameraButton(true);
    if (TutorialManager::instance) SetActive(TutorialManager::instance->VehicleBagArrow, false);
}

// Hides the parcel after the turn, or at once when RotatePlayer is off, and clears the in-hand
// flag after delayTime.
platform::Routine PlayerPickupController::DropOffAsync() {
    if (SkinManager::instance) SkinManager::instance->HideFpsHands();
    platform::Debug::Log(std::string("dontRotatePlayer = ") + (RotatePlayer ? "True" : "False"));
    // The raw this is covered by the Ref given to TurnPlayerToBag, which skips the call once the
    // controller is gone.
    auto putAway = [this] {
        SetActive(_parcle, false);
        if (animator) platform::tweens::LayerWeight(*animator, kCarryLayer, 0.0f, 0.3f);
    };
    if (RotatePlayer)
        TurnPlayerToBag(Ref<PlayerPickupController>(this), putAway);
    else
        putAway();

    int wait = delayTime;
    if (wait < 0) {
        platform::Log::Error("PlayerPickupController: delayTime " + std::to_string(wait) +
                             " ms is negative; clearing the in-hand flag at once");
        wait = 0;
    }
    // This wait starts with the turn rather than after it, so the two overlap. Until it ends,
    // isItemInHand still reads true and the camera button keeps its state.
    co_await platform::Delay{wait};
    GlobalConstant::isItemInHand = false;
    SetCameraButton(true);
    if (TutorialManager::instance) SetActive(TutorialManager::instance->VehicleBagArrow, false);
}

void PlayerPickupController::OnOrderComplete(OrderData*) {
    if (Hud::instance) Hud::instance->OrderDeliverSuccefully();
    if (DrawMapPath::_instance) DrawMapPath::_instance->ResetTarget();
    // Making the player his own destination leaves the route nowhere to lead.
    if (GameManager::instance && GameManager::instance->routes)
        GameManager::instance->routes->SetDestination(&transform());
}

// Empties hand and bag, puts the parcel away and ends the guidance. The order manager lowers its
// active flag before raising this event.
void PlayerPickupController::OnOrderFailed(OrderData*) {
    GlobalConstant::playerOnDropPoint = false;
    // Cleared here as well because DropOffAsync does so only after delayTime; until then a pick-up
    // press would still find a parcel in hand.
    GlobalConstant::isItemInHand = false;
    GlobalConstant::isAnythingInBag = false;
    ParcleDropOff();
    if (GameManager::instance && GameManager::instance->routes)
        GameManager::instance->routes->SetDestination(&transform());
    if (DrawMapPath::_instance) DrawMapPath::_instance->ResetTarget();
    if (Hud::instance) Hud::instance->OrderFailToDeliver();
}

}  // namespace courier
