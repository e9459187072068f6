/*
 * Seats the on-foot player on a vehicle and sets them down again, as a state machine that Update
 * moves by at most one state a frame while the vehicle exists: Idle, GettingOn, Sit, GettingOff,
 * Idle. The trigger callbacks run the prompts and the outline; staying in a handle trigger with an
 * accepted request picks the vehicle and arms the machine through gettingOnBike, which stays true
 * until the exit completes. Requests come as the shared GameControl::driving flag, true to mount
 * and false to dismount. LeaveVehicleNow runs the same exit steps in one call, without waiting for
 * speed, a request or the next frame.
 */
#include "vehicles/drive_vehicle.h"

#include <cmath>
#include <string>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ride_controllers.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "vehicles/camera_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_props.h"

namespace courier {

using platform::GameObject;

namespace {

constexpr std::string_view kLeftTag = "HandleTrigger Left";
constexpr std::string_view kRightTag = "HandleTrigger Right";

bool FirstRun() {
    return PrefsManager::tutorialStatus() == 0;
}

// Climbs to the topmost parent, because BikeComponents sits on a vehicle's root and the triggers
// below it. If a vehicle were parented under another object, its parts would be looked up on that
// object instead.
GameObject* RootOf(platform::Collider& c) {
    platform::Transform* t = &c.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject();
}

}  // namespace

void DriveVehicle::Start() {
    gettingOnBike = false;
}

// True from GettingOn through GettingOff. Between StartMount and the next Update the state is
// still Idle, so a vehicle just chosen does not count as ridden yet.
bool DriveVehicle::Rides(const GameObject* vehicle) const {
    return vehicle && bikeComponents && playerBikeStatus != PlayerBikeStatus::Idle &&
           bikeComponents->gameObject() == vehicle;
}

// Compares the driving flag without clearing it, so a refused request is tested again on the next
// call for as long as the flag holds. A refusal leaves the time stamp alone: after an acceptance
// at 10 s the wait counts from 10 s, however many calls fail meanwhile. Call it after every other
// condition, since a true result restarts the cool-down.
bool DriveVehicle::AcceptRequest(bool wanted) {
    if (GameControl::driving != wanted) return false;
    if (!GameControl::manager || GameControl::manager->controlMode != GameControl::ControlMode::touch) return false;
    const float now = platform::Time::time();
    if (now - lastInteractionTime < INTERACTION_COOLDOWN) return false;
    lastInteractionTime = now;
    return true;
}

// Acts on the manager's current vehicle, not on the one whose trigger was touched.
void DriveVehicle::OutlineStatus(bool status) {
    GameObject* current = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    if (!current) return;
    if (auto* props = current->GetComponent<VehicleProps>()) props->OutlineStatus(status);
}

void DriveVehicle::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    const bool left = other->CompareTag(kLeftTag);
    const bool right = other->CompareTag(kRightTag);
    if (!left && !right) return;
    // The first run's handle-trigger step: the right trigger, or the left before the step was taken. The
    // whole test is of the first run; a returning player walking into the left trigger takes no step.
    if (FirstRun() && (right || (left && !isTutorialChanged))) {
        // Takes the step once; a right trigger entered later in the first run passes the outer
        // test, stops here and goes on to the outline.
        if (!isTutorialChanged) {
            isTutorialChanged = true;
            Hud* hud = Hud::instance.get();
            if (hud) hud->NextTutorial();
            if (auto* parts = RootOf(*other)->GetComponent<BikeComponents>()) platform::SetActive(parts->ArrowData, false);
            if (hud) {
                hud->HidePlayerControls();
                platform::SetActive(hud->enterBikeTutorialButton, true);
                hud->SetHint(HudHint::EnterVehicleHand, true);
            }
            platform::Debug::Log(std::string("HandleTrigger Left ") + (isTutorialChanged ? "True" : "False"));
            platform::Debug::Log("Active Tutorial Hand");
        }
    }
    OutlineStatus(true);
}

void DriveVehicle::OnTriggerStay(platform::Collider* other) {
    // The state is still Idle just after StartMount, so gettingOnBike is what keeps another
    // physics step from starting the mount again before Update runs.
    if (!other || gettingOnBike || playerBikeStatus != PlayerBikeStatus::Idle) return;
    const bool left = other->CompareTag(kLeftTag);
    if (!left && !other->CompareTag(kRightTag)) return;
    if (Hud* hud = Hud::instance.get()) {
        hud->ShowEnterExitSprites();
        if (!FirstRun() || GlobalConstant::showGetinVehicleButton) hud->ShowEnterExitBtn();
    }
    // A get-in pressed elsewhere stays set; it must not seat a walker who picked a parcel up since.
    if (GlobalConstant::isItemInHand) return;
    auto* parts = RootOf(*other)->GetComponent<BikeComponents>();
    if (!parts || !GameControl::driving) return;
    // Asked last, so a trigger without vehicle parts or a walker with a parcel in hand does not
    // use up the cool-down.
    if (!AcceptRequest(true)) return;
    StartMount(*parts, left);
    parts->PlayStartVehicleSound();
}

void DriveVehicle::OnTriggerExit(platform::Collider* other) {
    if (!other || (!other->CompareTag(kLeftTag) && !other->CompareTag(kRightTag))) return;
    Hud* hud = Hud::instance.get();
    if (hud) hud->HideEnterExitBtn();
    OutlineStatus(false);
    if (hud && FirstRun()) hud->SetHint(HudHint::EnterVehicleHand, false);
    if (hud && isTutorialChanged) hud->HideAllTutorialPanels();
}

// Records the vehicle and side and arms the machine; the state itself moves on in the next Update.
// The side kept here is also where CompleteExit sets the walker down.
void DriveVehicle::StartMount(BikeComponents& parts, bool left) {
    bikeComponents = &parts;
    currentVehicle = parts.GetComponent<CurrentVehicleStatus>();
    bikeControl = parts.GetComponent<platform::MotorcycleController>();
    isLeftSide = left;
    handleTrigger = left ? parts.handleTrigger : parts.handleTriggerRight;
    sitPoint = parts.sitPoint;
    if (Hud* hud = Hud::instance.get()) {
        hud->HidePlayerControls();
        hud->HideTouchZone();
        hud->HideEnterExitBtn();
    }
    gettingOnBike = true;
    animationStartTime = platform::Time::time();
    if (characterComponents.PlayerBody && characterComponents.PlayerBody->activeSelf()) {
        characterComponents.PlayerBody->SetActive(false);
        if (GameHub::instance && GameHub::instance->_vehicleBagOutline)
            GameHub::instance->_vehicleBagOutline->SetEnabled(false);
    }
}

void DriveVehicle::Update() {
    if (!gettingOnBike) return;
    // Tested before the switch because the GettingOn and Sit steps use the vehicle's parts. The
    // exit steps accept a null vehicle.
    if (!bikeComponents) {
        // The vehicle went away under the machine: stand where the walker is.
        platform::Log::Error("DriveVehicle: the ridden vehicle is gone; the walker gets off where it is");
        LeaveVehicleNow();
        return;
    }
    switch (playerBikeStatus) {
        case PlayerBikeStatus::Idle:
            if (characterComponents.PlayerBody && characterComponents.PlayerBody->activeSelf()) {
                characterComponents.PlayerBody->SetActive(false);
                if (GameHub::instance && GameHub::instance->_vehicleBagOutline)
                    GameHub::instance->_vehicleBagOutline->SetEnabled(false);
            }
            if (Hud::instance) Hud::instance->HideAllHands();
            playerBikeStatus = PlayerBikeStatus::GettingOn;
            break;
        case PlayerBikeStatus::GettingOn:
            bikeComponents->driving = false;
            if (characterComponents.myThirdPersonUserControl)
                characterComponents.myThirdPersonUserControl->SetEnabled(false);
            CompleteEntry();
            break;
        case PlayerBikeStatus::Sit:
            HandleBikeSitting();
            break;
        case PlayerBikeStatus::GettingOff:
            CompleteExit();
            break;
    }
}

void DriveVehicle::CompleteEntry() {
    platform::SetActive(bikeComponents->driver, true);
    playerBikeStatus = PlayerBikeStatus::Sit;
    Hud* hud = Hud::instance.get();
    if (FirstRun() && !isTut) {
        isTut = true;
        if (hud) {
            hud->NextTutorial();
            if (hud->mobileButton) hud->mobileButton->enabled = true;
            hud->PlayMobileAnim();
        }
    }
    OutlineStatus(false);
    if (sitPoint) transform().SetParent(&sitPoint->transform(), true);
    // The collider goes off before the walker is moved into the seat, where it could otherwise
    // push against the vehicle.
    SetWalkerPhysics(false);
    if (hud) hud->HideAllHands();
    if (sitPoint) {
        transform().SetPosition(sitPoint->transform().position());
        transform().SetRotation(sitPoint->transform().rotation());
    }
}

void DriveVehicle::HandleBikeSitting() {
    if (!bikeComponents) return;
    if (sitPoint) {
        transform().SetPosition(sitPoint->transform().position());
        transform().SetRotation(sitPoint->transform().rotation());
    }
    auto* rb = bikeComponents->GetComponent<platform::Rigidbody>();
    // The flag is still false on the first seated frame, so this set-up runs once for a ride. It
    // frees the body that CompleteExit holds kinematic.
    if (!GlobalConstant::isPlayerOnVehicle) {
        SetCameras(true);
        Hud* hud = Hud::instance.get();
        // In the first run the controls stay hidden while activeVehicleControls is false; it is
        // set just below, so a later ride shows them.
        if (hud && (!FirstRun() || activeVehicleControls)) hud->ActiveVehicleControls();
        activeVehicleControls = true;
        if (rb) rb->SetKinematic(false);
        if (currentVehicle) currentVehicle->vehicleStatus = VehicleStatus::Player;
        GlobalConstant::isPlayerOnVehicle = true;
    }
    // Slow enough either way: a rider reversing fast is as unsafe to set down as one rolling forward.
    const platform::Vec3 v = rb ? rb->velocity : platform::Vec3{};
    // Signed speed along the seat's heading, which the walker has just copied. Facing (0, 0, 1) at
    // velocity (4, 0, -3) gives -3, compared as 3; the sideways 4 does not count. A vehicle
    // without a body reads 0 and can be left at once.
    const float along = platform::Vec3::Dot(v, transform().forward());
    if (std::fabs(along) <= kSlowEnough) {
        GameControl::slowDownVehicle = false;
        // Asked only when slow, so a get-off pressed at speed is not used up: it is taken once the
        // speed drops, if driving is still false.
        if (AcceptRequest(false)) {
            GlobalConstant::isPlayerOnVehicle = false;
            StartExit();
        }
    } else {
        GameControl::slowDownVehicle = true;
    }
}

// First half of the exit, which must also work when the vehicle is gone. The walker is detached
// here so that the vehicle no longer carries it when CompleteExit places it.
void DriveVehicle::StartExit() {
    if (Hud::instance) Hud::instance->HideVehicleControls();
    if (bikeComponents) {
        platform::SetActive(bikeComponents->driver, false);
        if (bikeComponents->_mobilePhonePickUp) bikeComponents->_mobilePhonePickUp->DropOffPhoneOnVehicleExit();
    }
    if (currentVehicle) currentVehicle->vehicleStatus = VehicleStatus::EmptyOn;
    transform().SetParent(nullptr, true);
    if (CameraManager::instance) CameraManager::instance->ForceThirdPersonMode();
    playerBikeStatus = PlayerBikeStatus::GettingOff;
}

// Second half of the exit. Without a vehicle or a trigger on the mounted side, the walker stays
// where the seat last held it.
void DriveVehicle::CompleteExit() {
    GameObject* side = nullptr;
    if (bikeComponents) side = (isLeftSide ? bikeComponents->handleTrigger : bikeComponents->handleTriggerRight).get();
    if (side) {
        transform().SetPosition(side->transform().position());
        transform().SetRotation(side->transform().rotation());
    }
    platform::SetActive(characterComponents.PlayerBody, true);
    gettingOnBike = false;
    SetWalkerPhysics(true);
    // Drops any tilt taken over from the trigger or the seat: a heading of 90 degrees on a leaning
    // vehicle becomes an upright 90.
    transform().SetRotation(platform::Quat::Euler(0, transform().rotation().Yaw(), 0));
    playerBikeStatus = PlayerBikeStatus::Idle;
    if (Hud* hud = Hud::instance.get()) {
        hud->ActivePlayerControls();
        hud->ActiveTouchZone();
    }
    // Holds the vehicle still while nobody rides it, until the next rider's first seated frame.
    if (bikeComponents)
        if (auto* rb = bikeComponents->GetComponent<platform::Rigidbody>()) rb->SetKinematic(true);
    GameControl::slowDownVehicle = false;
    SetCameras(false);
    if (characterComponents.myThirdPersonUserControl)
        characterComponents.myThirdPersonUserControl->SetEnabled(true);
}

// On foot it returns at once and leaves the driving flag and the cool-down untouched. In
// GettingOff the first half has already run, so it is skipped and the phone is not dropped off
// twice.
void DriveVehicle::LeaveVehicleNow() {
    if (playerBikeStatus == PlayerBikeStatus::Idle && !gettingOnBike) return;
    if (playerBikeStatus != PlayerBikeStatus::GettingOff) {
        GlobalConstant::isPlayerOnVehicle = false;
        StartExit();
    }
    CompleteExit();
    // The rider is walking now: a get-in still set would seat him on the next vehicle he stands at.
    GameControl::driving = false;
    // Makes the next get-in wait out the full cool-down, as after an accepted request.
    lastInteractionTime = platform::Time::time();
}

void DriveVehicle::SetWalkerPhysics(bool on) {
    // The walker's body is kinematic on foot as well: the walker moves it itself, and a dynamic body
    // would fall and be pushed about under it. Only its collider goes off while seated and on again.
    if (characterComponents.myRigidbody) characterComponents.myRigidbody->SetKinematic(true);
    if (characterComponents.myCollider) characterComponents.myCollider->SetEnabled(on);
}

// Switches the two cameras in opposite directions, so riding and walking do not both drive the
// view.
void DriveVehicle::SetCameras(bool riding) {
    CameraManager* cams = CameraManager::instance.get();
    if (!cams) return;
    if (cams->vehicleCamera) cams->vehicleCamera->SetEnabled(riding);
    if (cams->playerCamera) cams->playerCamera->SetEnabled(!riding);
}

}  // namespace courier
