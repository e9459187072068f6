/*
 * Handles what happens when the player or the player's vehicle enters or leaves the trigger of a
 * pick or drop point. A vehicle entering sets `canActive`, turns the camera and starts a brake
 * pulse; leaving clears the flag and lets the brake go. The shared check-point event reaches each
 * enabled point, and `canActive` makes the one holding the vehicle act on it. The managers are
 * looked up at each use, and a missing one just skips its step.
 */
#include "progression/vehicle_point.h"

#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/walker.h"
#include "progression/customer.h"
#include "progression/game_manager.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/tutorial_manager.h"
#include "vehicles/camera_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/input_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::SetActive;

namespace {

bool FirstRun() {
    return PrefsManager::GetTutorialStatus() == 0;
}

Level* LiveLevel() {
    return LevelSequenceManager::instance ? LevelSequenceManager::instance->currentLevel.get() : nullptr;
}

platform::GameObject* CurrentVehicle() {
    return VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
}

// Null when there is no manager, no current vehicle, or no brake component on it, so callers need
// a single test.
BrakeController* CurrentBrake() {
    platform::GameObject* vehicle = CurrentVehicle();
    return vehicle ? vehicle->GetComponent<BrakeController>() : nullptr;
}

}  // namespace

// The icon is picked only here: a vehicle change while the point stays enabled shows at the next
// enable. Without a manager it is the bike.
void VehiclePoint::OnEnable() {
    GameControl::checkPointEvent.Add(this, [this] { GetOutFromVehicle(); });
    const bool car = VehicleManager::instance && VehicleManager::instance->isCar;
    if (bike_renderer) bike_renderer->sprite = car ? car_spr : bike_spr;
}

void VehiclePoint::OnDisable() {
    GameControl::checkPointEvent.Remove(this);
}

void VehiclePoint::OnTriggerEnter(platform::Collider* other) {
    Hud* hud = Hud::instance.get();
    if (other->CompareTag(GlobalConstant::player) && !isPickPoint && hud) {
        hud->PlayPickhandAnim();
        hud->HideEnterVehicleOutline();
    }
    // The player on foot stops here, so walking in never sets `canActive` or brakes anything.
    if (!other->CompareTag(GlobalConstant::myVehicle)) return;
    if (isPickPoint) {
        ChangeCamRotation();
    } else {
        GlobalConstant::playerOnDropPoint = true;
        ChangeCamRotationDropPoint();
    }
    canActive = true;
    if (FirstRun()) {
        platform::PlayerPrefs::SetInt("ExitFromVehicleHand", 1);
        TutorialManager::SetHint(&TutorialManager::ExitFromVehicleHand, true);
        if (hud) {
            SetActive(hud->EnterExitBtnCycle, true);
            hud->ActiveOrHideVehicleButtons(false);
        }
        // The drive buttons are hidden under a held finger: forward must not stay held for the next ride.
        if (VehicleManager::instance && VehicleManager::instance->controller)
            VehicleManager::instance->controller->StopVehicle();
        // A kinematic body is not moved by forces, which holds the vehicle in place; OnTriggerExit
        // does not switch this back.
        if (platform::GameObject* vehicle = CurrentVehicle())
            if (auto* body = vehicle->GetComponent<platform::Rigidbody>()) body->SetKinematic(true);
        if (hud) hud->ActiveGetOutVehicleAnim(true);
    }
    BrakeOne();
}

void VehiclePoint::OnTriggerExit(platform::Collider* other) {
    if (!other->CompareTag(GlobalConstant::myVehicle)) return;
    canActive = false;
    if (BrakeController* brake = CurrentBrake()) brake->SetBrakeOnPoint(false, 2);
    // The vehicle is no longer on the drop point: left set, the bag would go on treating the player as
    // parked at the customer (pick-up hand instead of the drop hint) anywhere in the city.
    if (!isPickPoint) GlobalConstant::playerOnDropPoint = false;
    // Hidden in any run, so a hint shown before the tutorial status changed does not stay on.
    TutorialManager::SetHint(&TutorialManager::ExitFromVehicleHand, false);
    if (FirstRun() && Hud::instance) SetActive(Hud::instance->EnterExitBtnCycle, false);
}

// The markers swap at once, while the camera turn waits 1 s and reads the player's position only
// then.
void VehiclePoint::GetOutFromVehicle() {
    if (!canActive) return;
    SetActive(Parking_point, true);
    SetActive(checkpoint, false);
    if (isPickPoint)
        Invoke("ChangeCamRotation", 1.0f, [this] { ChangeCamRotation(); });
    else
        Invoke("ChangeCamRotationDropPoint", 1.0f, [this] { ChangeCamRotationDropPoint(); });
}

void VehiclePoint::ChangeCamRotation() {
    if (!isPickPoint) return;
    Level* level = LiveLevel();
    platform::GameObject* pick = level ? level->GetCurrentPickPoint() : nullptr;
    if (!pick) {
        platform::Debug::Log("Pick point Null");
        return;
    }
    TurnCameraToward(pick->transform().position());
}

void VehiclePoint::ChangeCamRotationDropPoint() {
    Level* level = LiveLevel();
    if (!level || !level->customer) return;
    TurnCameraToward(level->customer->transform().position());
}

void VehiclePoint::TurnCameraToward(platform::Vec3 target) {
    if (!CameraManager::instance || !CameraManager::instance->playerCamera) return;
    if (!GameManager::instance || !GameManager::instance->_Player) return;
    // The sum is not wrapped: heading 350 with an offset of 20 passes 370 to the tween.
    const float yaw = RotateTowardsTarget(GameManager::instance->_Player->transform(), target) + _offset.y;
    CameraManager::instance->playerCamera->TweenYaw(yaw, 0.5f);
}

float VehiclePoint::RotateTowardsTarget(const platform::Transform& player, platform::Vec3 target) {
    // The order of the subtraction matters: reversed, the camera would face directly away from the
    // target.
    return platform::mathf::HeadingDegrees(target - player.position());
}

void VehiclePoint::BrakeOne() {
    BrakeController* brake = CurrentBrake();
    if (!brake) return;
    brake->SetBrakeOnPoint(true, 4);
    // The routine gets this very brake, so a change of vehicle during the wait still releases the
    // one that was braked.
    StartAsync(ReleaseBrakeAfterPulse(brake));
}

platform::Routine VehiclePoint::ReleaseBrakeAfterPulse(platform::Ref<BrakeController> brake) {
    // Each pulse lets go 1.2 s after its own start, even when the vehicle rolled in again meanwhile.
    co_await platform::Delay{1200};
    // Checked again because the brake may be gone after the wait. If OnTriggerExit released it
    // earlier, this repeats the same call.
    if (brake) brake->SetBrakeOnPoint(false, 2);
}

}  // namespace courier
