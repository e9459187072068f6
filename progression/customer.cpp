/*
 * Handles the hand-over of a parcel at the drop point, from the player entering the trigger to the
 * delivery being reported. GiveBagToCustomer starts two things side by side: a turn of the player
 * that ends in TakeParcel, and DropOffAsync, which plays the thanks, starts the walk and reports
 * the delivery on fixed delays. TakeParcel settles canWalk, which the later steps of DropOffAsync
 * read, so the turn has to finish before the first delay does. The flags droppingOff_ and
 * parcelTaken_ keep a parcel from being delivered twice, and parcelTaken_ is never cleared, so one
 * customer takes one parcel.
 */
#include "progression/customer.h"

#include "progression/character_helpers.h"

#include "core/sound_board.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/minimap.h"
#include "platform/tween.h"
#include "progression/game_manager.h"
#include "core/global_constant.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/player_pickup_controller.h"
#include "core/prefs_manager.h"
#include "progression/tutorial_manager.h"
#include "vehicles/skin_manager.h"

namespace courier {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

namespace {

using characters::FacePlayer;
using characters::Player;
using platform::SetActive;
using characters::SetColliderEnabled;

// The stick is recentred when it comes back, so a deflection from before it was hidden does not
// carry over into movement.
void ShowJoystick(bool on) {
    if (!Hud::instance || !Hud::instance->joystick) return;
    platform::Joystick* stick = Hud::instance->joystick.get();
    stick->gameObject()->SetActive(on);
    if (on) stick->Recenter();
}

}  // namespace

void Customer::OnEnable() {
    activeCustomer = this;
    if (OrderManager::instance) {
        subscribedOrders_ = OrderManager::instance;
        // Removing before adding keeps a single subscription even if this object is enabled again
        // while an old one is still registered.
        subscribedOrders_->OnOrderFailed.Remove(this);
        subscribedOrders_->OnOrderFailed.Add(this,
                                             [this](OrderData* record) { OrderFailedOnCustomer(record); });
    }
}

void Customer::OnDisable() {
    if (activeCustomer.get() == this) activeCustomer = nullptr;
    // The manager remembered in OnEnable is used instead of OrderManager::instance, which may by
    // now be empty or a different object.
    if (subscribedOrders_) subscribedOrders_->OnOrderFailed.Remove(this);
    subscribedOrders_ = nullptr;
}

void Customer::Update() {
    FacePlayer(_person.get());
}

void Customer::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (Hud::instance) {
        Hud::instance->ShowDropHandCustomer();
        Hud::instance->PlayDrophandCustomerAnim();
    }
    if (PrefsManager::GetTutorialStatus() == 0) {
        TutorialManager::SetHint(&TutorialManager::DeilverOrderToCustomer, true);
        ShowJoystick(false);
    }
    // The parking point is off while the player stands here; OnTriggerExit turns it and the zone
    // effect back on if the player leaves without handing over the parcel.
    SetColliderEnabled(_vehiclePointCollider, false);
    SetActive(SimpleZoneEffect, false);
}

// Repeats while the player stays inside, so the drop hand also appears when the item reaches the
// player's hand after entering, and it replaces any other hand shown meanwhile.
void Customer::OnTriggerStay(platform::Collider* other) {
    if (!other || !other->CompareTag("Player") || !GlobalConstant::isItemInHand) return;
    if (Hud::instance) {
        Hud::instance->HideAllHands();
        Hud::instance->ShowDropHandCustomer();
    }
}

void Customer::OnTriggerExit(platform::Collider* other) {
    if (!other) return;
    if (other->CompareTag("Player")) {
        // The drop-off switched the trigger off itself; the player did not walk away, so the parking
        // point and the zone effect stay as the drop-off left them.
        if (parcelTaken_) return;
        if (Hud::instance) Hud::instance->HideDropHandCustomer();
        SetActive(SimpleZoneEffect, true);
        SetColliderEnabled(_vehiclePointCollider, true);
    } else if (other->CompareTag("MyVehicle")) {
        TutorialManager::SetHint(&TutorialManager::ExitFromVehicleHand, false);
    }
}

void Customer::GiveBagToCustomer() {
    if (!GlobalConstant::isItemInHand) {
        if (Hud::instance) Hud::instance->ShowToast(ToastType::donthaveiteminhand);
        if (SkinManager::instance) SkinManager::instance->HideFpsHands();
        return;
    }
    // A second press before the parcel left the hand would deliver it, and complete the order, twice.
    if (droppingOff_ || parcelTaken_) return;
    droppingOff_ = true;

    // The turn ends later, when this customer may already be gone, so the callback holds a
    // reference it can test instead of a bare this.
    Ref<Customer> self = this;
    characters::TurnPlayerToward(transform().position(), 0.25f, [self] {
        if (self) self->TakeParcel();
    });
    StartAsync(DropOffAsync());
}

void Customer::TakeParcel() {
    // Set before the collider is disabled below, because OnTriggerExit checks it to tell the
    // switched-off trigger from a player walking away.
    parcelTaken_ = true;
    // Must come before the canWalk test at the end of this method, since it is what decides
    // canWalk for this order.
    OrderSpecifics();
    SetActive(pickUpArrow, false);
    SetActive(pickupPoint, false);
    SetColliderEnabled(_collider, false);
    // The map marker sits on the customer's parent, and only that component is destroyed, not the
    // parent object.
    if (platform::Transform* parent = transform().parent())
        if (auto* marker = parent->gameObject()->GetComponent<platform::MapMarker>())
            platform::Destroy(marker);
    GlobalConstant::playerOnDropPoint = false;
    GlobalConstant::isItemInHand = false;
    GlobalConstant::isAnythingInBag = false;
    if (Hud::instance) Hud::instance->HideDropHandCustomer();
    GlobalConstant::showPickupItemHand = true;
    GlobalConstant::showDropoffHand = true;
    TutorialManager::SetHint(&TutorialManager::DeilverOrderToCustomer, false);
    ShowJoystick(true);
    if (PlayerPickupController* carrier = PlayerPickupController::instance.get()) {
        // Turning stays locked until DropOffAsync sets RotatePlayer back to true, after its second
        // delay.
        carrier->RotatePlayer = false;
        carrier->ParcleDropOff();
    }
    // A customer who stays put thanks and shows the parcel right away. One who walks has it
    // attached to the hand already, and DropOffAsync makes it visible at its 400 ms step.
    if (!canWalk) {
        if (animator) animator->SetTrigger("thanks");
        SetActive(_parcle, true);
    }
}

platform::Routine Customer::DropOffAsync() {
    // Longer than the 0.25 given to the player's turn, so TakeParcel should have set canWalk and
    // placed the parcel by the time it is read below.
    co_await platform::Delay{400};
    if (canWalk) SetActive(_parcle, true);
    Level* level =
        LevelSequenceManager::instance ? LevelSequenceManager::instance->currentLevel.get() : nullptr;
    if (level && SoundBoard::instance) {
        switch (static_cast<int>(level->genderType)) {
            case static_cast<int>(GenderType::male):
                SoundBoard::instance->PlayMaleThanks();
                break;
            case static_cast<int>(GenderType::female):
                SoundBoard::instance->PlayFemaleThanks();
                break;
            default:
                break;  // a voice the game has no clip for
        }
    }
    co_await platform::Delay{500};

    if (PlayerPickupController::instance) PlayerPickupController::instance->RotatePlayer = true;
    if (canWalk) {
        if (_person && endPoint)
            platform::tweens::LookAt(_person->transform(), endPoint->transform().position(), 1.0f);
        if (animator) animator->SetTrigger("walk");
        // The turn and the walk start together, and nothing waits for the walk: the delivery is
        // reported while the customer is still on the way.
        if (_person && endPoint)
            platform::tweens::Move(_person->transform(), endPoint->transform().position(), 10.0f);
    }
    if (LevelSequenceManager::instance) LevelSequenceManager::instance->OnItemDelivered();
    if (Hud::instance) {
        Hud::instance->UpdateOrderText("Order Delivered!");
        if (Hud::instance->waitingText_mobile)
            Hud::instance->waitingText_mobile->text = "Order Complete";
    }
    // From here on parcelTaken_ alone turns away further presses.
    droppingOff_ = false;
}

void Customer::OrderSpecifics() {
    OrderManager* orders = OrderManager::instance.get();
    // With no order manager or no current order the parcel counts as one not carried in one hand,
    // so the customer stays where he is.
    if (orders && orders->currentOrderData && IsCarriedInOneHand(orders->currentOrderData->_pickupType))
        PickUpBagInHand();
    else
        canWalk = false;
}

void Customer::PickUpBagInHand() {
    if (_parcle && inHandPoint) {
        platform::Transform& parcel = _parcle->transform();
        parcel.SetParent(&inHandPoint->transform(), false);
        // The parcel takes the anchor's pose exactly; any offset or size it had in the scene is
        // dropped, so its fit in the hand is adjusted on inHandPoint.
        parcel.localPosition = Vec3::Zero();
        parcel.localRotation = platform::Quat::Identity();
        parcel.localScale = Vec3::One();
    }
    if (animator) animator->SetTrigger("parclepicked");
    canWalk = true;
}

}  // namespace courier
