/*
 * Turns the get-in and get-out presses into the static request driving, which DriveVehicle polls
 * to seat the walker or set it down. slowDownVehicle travels the other way: the seated step writes
 * it and GetOutVehicle refuses while it is set. A press asks for its interstitial first, then
 * checks its refusal, then updates the HUD and tutorial, and changes the request last.
 */
#include "vehicles/game_control.h"

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/analytics_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "vehicles/camera_manager.h"
#include "vehicles/drive_vehicle.h"

namespace courier {

using platform::GameObject;

namespace {

void DetachMainCamera() {
    if (CameraManager::instance && CameraManager::instance->cam)
        CameraManager::instance->cam->transform().SetParent(nullptr, true);
}

void Design(const char* name) {
    if (AnalyticsManager::instance) AnalyticsManager::instance->SentNewDesignEvent(name);
}

void Interstitial(const char* placement) {
    if (GARemoteconfig::bikein_out_int && MaxAdsManager::instance) MaxAdsManager::instance->ShowInterstitial(placement);
}

}  // namespace

void GameControl::Awake() {
    manager = this;
}

void GameControl::SetDriving(bool value) {
    // A change arriving while drivingTimer is not zero is dropped, not kept for later.
    if (drivingTimer == 0) driving = value;
}

void GameControl::GetInVehicle() {
    Interstitial("getin_vehicle");
    Hud* hud = Hud::instance.get();
    // A carried parcel blocks the mount; returning here leaves the request as it was.
    if (GlobalConstant::isItemInHand) {
        if (hud) hud->ShowToast(ToastType::dropItemFirst);
        return;
    }
    if (hud) {
        hud->HideAllHands();
        hud->CarEnterExitFading();
        platform::SetActive(hud->storeBtn, false);
    }
    Design("get_inVehicle");
    if (GlobalConstant::canActiveTutorialLine) GlobalConstant::showPickupItemHand = true;
    if (hud && PrefsManager::tutorialStatus() == 0) hud->SetHint(HudHint::EnterVehicleHand, false);
    if (hud) hud->HideEnterVehicleOutline();
    SetDriving(true);
}

void GameControl::GetOutVehicle() {
    Interstitial("getout_vehicle");
    Hud* hud = Hud::instance.get();
    if (slowDownVehicle) {
        if (hud) hud->ShowToast(ToastType::slowDownVehicle);
        return;
    }
    // Raised after the speed test, so a refused press does not reach the listeners.
    checkPointEvent.Invoke();
    if (PrefsManager::tutorialStatus() == 0) {
        GlobalConstant::showGetinVehicleButton = false;
        // The first get-out of the first run brings the joystick back; later ones in that run
        // point at the bag and turn the player.
        if (!isTut) {
            if (hud && hud->joystick) hud->joystick->gameObject()->SetActive(true);
        } else {
            if (hud) {
                hud->SetHint(HudHint::TakeItemFromBag, true);
                hud->PlayPickhandAnim();
            }
            if (GameHub::instance && GameHub::instance->_Player)
                platform::tweens::RotateYaw(GameHub::instance->_Player->transform(), 270.0f, 1.0f);
        }
        isTut = true;
    }
    if (hud) hud->CarEnterExitFading();
    DetachMainCamera();
    if (hud && PrefsManager::FirstLevelComplete() == 1) platform::SetActive(hud->storeBtn, true);
    Design("get_outVehicle");
    SetDriving(false);
}

// Unlike the button, this path shows no interstitial and raises no checkPointEvent.
void GameControl::GetOutVehicleForcefully() {
    if (GlobalConstant::isPlayerOnVehicle) {
        DetachMainCamera();
        if (CameraManager::instance) CameraManager::instance->ForceThirdPersonMode();
        GameObject* player = GameHub::instance ? GameHub::instance->_Player.get() : nullptr;
        if (player) {
            player->transform().SetParent(nullptr, true);
            if (auto* rider = player->GetComponent<DriveVehicle>()) rider->HandleBikeSitting();
        }
        if (Hud::instance) Hud::instance->ActivePlayerControls();
    }
    SetDriving(false);
}

void GameControl::CameraSwitch() {
    if (vehicleCameraViews <= 0) return;
    // With three views the index runs 0, 1, 2, 0; the test above keeps the modulo from dividing by
    // zero.
    vehicleCameraIndex = (vehicleCameraIndex + 1) % vehicleCameraViews;
}

}  // namespace courier
