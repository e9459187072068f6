/*
 * Hands a parcel to the on-foot player and then sends the boy on his way. Entering the trigger
 * sets the static canPickItem and records this boy as its owner, so that of the boys who hear the
 * HUD press the right one answers. An accepted press starts two things side by side: a short turn
 * of the player, whose end calls TakeParcel, and HandOverAsync, which waits, walks the boy off and
 * reports the pick-up. The flag is given back on leaving the trigger, on disable or destroy, or at
 * the 1500 ms step.
 */
#include "progression/delivery_boy.h"

#include "progression/character_helpers.h"

#include <cmath>
#include <string>

#include "core/hud.h"
#include "platform/engine.h"
#include "platform/minimap.h"
#include "platform/tween.h"
#include "platform/walker.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_manager.h"
#include "progression/player_pickup_controller.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "vehicles/camera_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

namespace {

using characters::FacePlayer;
using characters::Player;
using platform::SetActive;
using characters::SetColliderEnabled;

}  // namespace

// Removing first keeps a single registration if this runs twice. The handler captures a bare this,
// so OnDisable has to take it out again.
void DeliveryBoy::OnEnable() {
    Hud::BagPickupDeliveryBoy.Remove(this);
    Hud::BagPickupDeliveryBoy.Add(this, [this] { GiveBagToPlayer(); });
}

void DeliveryBoy::OnDisable() {
    Hud::BagPickupDeliveryBoy.Remove(this);
    // A boy switched off or destroyed (a template replaced, restart, home) with the player in his trigger
    // may never see the exit; the flag must not outlive him, or the next bag pick-up is swallowed.
    if (OwnsPickFlag()) ReleasePickFlag();
}

// Does nothing when OnDisable has already released the flag, since the owner is then null and no
// longer this boy.
void DeliveryBoy::OnDestroy() {
    if (OwnsPickFlag()) ReleasePickFlag();
}

void DeliveryBoy::Update() {
    FacePlayer(_person.get());
}

void DeliveryBoy::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    GlobalConstant::showPickupItemHand = true;
    if (PrefsManager::GetTutorialStatus() == 0) TutorialManager::SetHint(&TutorialManager::PickItemHand, true);
    if (Hud::instance) {
        Hud::instance->ShowPickUpHand();
        Hud::instance->PlayPickhandAnim();
    }
    canPickItem = true;
    // The latest boy entered becomes the owner. If the player enters A, then B, then leaves A, A's
    // release is refused and the flag stays with B.
    pickFlagOwner_ = this;
    SetActive(SimpleZoneEffect, false);
}

void DeliveryBoy::OnTriggerExit(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // Once the hand-over switched the trigger off, the physics layer reports the player as leaving; he
    // has not walked away, and the hand-over's 1500 ms step ends his stay.
    if (parcelTaken_) return;
    if (Hud::instance) Hud::instance->HidePickUpHand();
    TutorialManager::SetHint(&TutorialManager::PickItemHand, false);
    TutorialManager::SetHint(&TutorialManager::ExitFromVehicleHand, false);
    ReleasePickFlag();
    // Not reached after a hand-over, because of the early return above, so the zone effect stays
    // off for a boy who has given his parcel away.
    SetActive(SimpleZoneEffect, true);
}

// A null owner also passes, which clears a flag that no boy has claimed; another boy's claim is
// left alone.
void DeliveryBoy::ReleasePickFlag() {
    if (pickFlagOwner_ != nullptr && pickFlagOwner_ != this) return;
    canPickItem = false;
    pickFlagOwner_ = nullptr;
}

void DeliveryBoy::GiveBagToPlayer() {
    if (!canPickItem) return;
    // Every enabled boy hears the press; only the one the player stands at serves it.
    if (pickFlagOwner_ != nullptr && !OwnsPickFlag()) return;
    // One hand-over per press sequence: a second tap before it ends would report the pick-up twice.
    if (handingOver_ || parcelTaken_) return;
    handingOver_ = true;

    SetActive(pickupPoint, false);
    // The turn may outlast this boy, so the callback tests the reference before using it.
    Ref<DeliveryBoy> self = this;
    characters::TurnPlayerToward(transform().position(), 0.25f, [self] {
        if (self) self->TakeParcel();
    });
    StartAsync(HandOverAsync());
}

void DeliveryBoy::TakeParcel() {
    // Set before the collider goes off: switching it off can bring an exit report, and
    // OnTriggerExit tells that from a real departure by this field. It is not reset afterwards, so
    // this boy refuses further presses even when handingOver_ is false again.
    parcelTaken_ = true;
    if (_collider) _collider->SetEnabled(false);
    if (PlayerPickupController::instance)
        PlayerPickupController::instance->ParclePickedUpOnDeliveryBoy(_parcle.get());
    // The map marker sits on the parent object; only that component is destroyed, not the parent.
    if (platform::Transform* parent = transform().parent())
        if (auto* marker = parent->gameObject()->GetComponent<platform::MapMarker>())
            platform::Destroy(marker);
    GlobalConstant::isItemInHand = true;
    GlobalConstant::isAnythingInBag = true;
}

platform::Routine DeliveryBoy::HandOverAsync() {
    co_await platform::Delay{500};
    if (animator) animator->SetBool("parcle", false);
    // Adds to the first wait, so the rest runs 1500 ms after the press.
    co_await platform::Delay{1000};

    if (animator) animator->SetTrigger("walk");
    // Without a body or an end point the walk animation still plays, but he stays where he is.
    if (_person && endPoint) {
        const Vec3 end = endPoint->transform().position();
        platform::tweens::Move(_person->transform(), end, 5.0f);
        platform::tweens::LookAt(_person->transform(), end, 1.0f);
    }
    GameObject* vehicle = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    if (vehicle) characters::TurnPlayerToward(vehicle->transform().position(), 0.5f);
    ChangeCamRotation(-20.0f);
    // Needed here because OnTriggerExit ignores the player once the parcel is taken; without it
    // the flag would stay set after the pick-up.
    ReleasePickFlag();
    if (AnalyticsManager::instance)
        AnalyticsManager::instance->SentNewDesignEvent("received_order_" +
                                                       std::to_string(PrefsManager::TaskNumber()));
    AdjustTrackingManager::received_order_count += 1;
    if (LevelSequenceManager::instance) LevelSequenceManager::instance->OnItemPickedUp();
    if (TutorialManager::instance && TutorialManager::instance->vehicleBagCollider)
        TutorialManager::instance->vehicleBagCollider->SetEnabled(true);
    if (Hud::instance && Hud::instance->waitingText_mobile)
        Hud::instance->waitingText_mobile->text = "Delivering";
    DecideParclePick();
    if (Hud::instance) Hud::instance->HideAllHands();
    // Cleared last, so isHandingOver stays true until the pick-up has been reported and the HUD
    // updated.
    handingOver_ = false;
}

void DeliveryBoy::DecideParclePick() {
    OrderManager* orders = OrderManager::instance.get();
    if (!orders || !orders->currentOrderData || !Hud::instance) return;
    platform::Button* button = Hud::instance->cameraButton.get();
    if (!button) return;
    // Type 6 disables the button and type 7 enables it; a value outside 0 to 10 leaves it as it
    // was.
    const int type = static_cast<int>(orders->currentOrderData->_pickupType);
    if (type >= 7 && type <= 10)
        button->interactable = true;
    else if (type >= 0 && type <= 6)
        button->interactable = false;
}

// The subtraction runs from player to target; swapped, the heading would point the opposite way.
float DeliveryBoy::RotateTowardsTarget(const platform::Transform& player, Vec3 target) {
    return platform::mathf::HeadingDegrees(target - player.position());
}

// Needs the camera, the player and a current vehicle, or nothing turns. A heading of 90 with
// offset.y 10 and value -20 gives a yaw of 80; the sum is passed on without wrapping, so it can
// fall below 0 or exceed 360.
void DeliveryBoy::ChangeCamRotation(float value) {
    platform::ThirdPersonCamera* camera =
        CameraManager::instance ? CameraManager::instance->playerCamera.get() : nullptr;
    GameObject* player = Player();
    GameObject* vehicle = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    if (!camera || !player || !vehicle) return;
    camera->TweenYaw(
        RotateTowardsTarget(player->transform(), vehicle->transform().position()) + offset.y + value, 0.5f);
}

}  // namespace courier
