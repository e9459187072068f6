// The autoplayer's riding: getting on and off through the HUD's buttons, steering with the riding stick,
// braking at the place, and the refill dialogs.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/global_constant.h"
#include "game/autoplay.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progression/game_manager.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/vehicle_point.h"
#include "vehicles/bike_components.h"
#include "vehicles/game_control.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Button;
using platform::GameObject;
using platform::Vec3;

namespace {

constexpr float kDegrees = 57.29577951308232f;
/// Off the heading by more than this, the stick turns.
constexpr float kAimDegrees = 6.0f;

GameObject* CurrentVehicle() {
    return VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
}

std::string VehicleName() {
    GameObject* v = CurrentVehicle();
    return v ? v->name : std::string("vehicle");
}

/// The control named `name` in the riding controls shown now (the car's or the bicycle's and motorbike's).
GameObject* RidingControl(const char* name) {
    UiManager* ui = UiManager::instance.get();
    if (!ui) return nullptr;
    for (const auto* set : {&ui->carControls, &ui->vehicleControls})
        if (*set && (*set)->activeInHierarchy())
            if (platform::Transform* t = (*set)->transform().Find(name)) return t->gameObject();
    return nullptr;
}

template <class T>
T* ControlOf(const char* name) {
    GameObject* o = RidingControl(name);
    return o ? o->GetComponent<T>() : nullptr;
}

bool ShownObject(const platform::Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace

Vec3 AutoPlayer::ParkingNear(const Vec3& goal) const {
    LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    if (!levels || !levels->currentLevel) return goal;
    Vec3 best = goal;
    float bestDistance = 1e9f;
    for (VehiclePoint* point : levels->currentLevel->gameObject()->GetComponentsInChildren<VehiclePoint>()) {
        const Vec3 at = point->transform().position();
        const float d = Vec3::Distance(at, goal);
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

void AutoPlayer::GoToBag() {
    GameManager* hub = GameManager::instance.get();
    GameObject* vehicle = CurrentVehicle();
    if (!hub || !hub->_vhicleBag || !hub->_Player || !vehicle) return;
    const Vec3 bag = hub->_vhicleBag->transform().position();
    if (leavingBag_) {
        auto* parts = vehicle->GetComponent<BikeComponents>();
        GameObject* side = parts && parts->handleTrigger ? parts->handleTrigger.get() : vehicle;
        const Vec3 away = side->transform().position() + (side->transform().position() - bag) * 0.5f;
        const Vec3 p = hub->_Player->transform().position();
        if (Vec3{away.x - p.x, 0, away.z - p.z}.Magnitude() <= 0.3f) leavingBag_ = false;
        WalkTowards(away, 0.2f, "the vehicle's side");
        return;
    }
    const Vec3 p = hub->_Player->transform().position();
    const float now = platform::Time::unscaledTime();
    if (Vec3{bag.x - p.x, 0, bag.z - p.z}.Magnitude() <= 0.35f) {
        if (atBagSince_ < 0) atBagSince_ = now;
        if (now - atBagSince_ > 1.5f) {
            atBagSince_ = -1;
            leavingBag_ = true;
        }
    } else {
        atBagSince_ = -1;
    }
    WalkTowards(bag, 0.3f, "the vehicle's bag");
}

void AutoPlayer::GetOn() {
    UiManager* ui = UiManager::instance.get();
    GameObject* vehicle = CurrentVehicle();
    if (!ui || !vehicle) return;
    if (ShownObject(ui->EnterExitBtn)) {
        StopWalking();
        if (auto* button = ui->EnterExitBtn->GetComponent<Button>(); button && button->Press()) {
            busyUntil_ = platform::Time::unscaledTime() + 1.5f;
            Stepped();
            Note("pressed get-in at the " + VehicleName());
        }
        return;
    }
    auto* parts = vehicle->GetComponent<BikeComponents>();
    GameObject* side = parts && parts->handleTrigger ? parts->handleTrigger.get() : vehicle;
    WalkTowards(side->transform().position(), 0.2f, "the vehicle");
}

void AutoPlayer::ReleaseDrive() {
    if (auto* stick = ControlOf<platform::Joystick>("DriveStick")) stick->Recenter();
    if (auto* wheel = ControlOf<platform::Joystick>("Wheel")) wheel->Recenter();
    for (const char* held : {"Brake", "Gas", "CarBrake"})
        if (auto* button = ControlOf<Button>(held); button && button->isHeld()) button->PointerUp();
}

void AutoPlayer::RideTowards(const Vec3& target, const char* what) {
    GameObject* vehicle = CurrentVehicle();
    if (!vehicle) return;
    const Vec3 at = vehicle->transform().position();
    const float distance = Track(target, at, what);
    auto* rb = vehicle->GetComponent<platform::Rigidbody>();
    const float speed = rb ? rb->velocity.Magnitude() : 0.0f;
    auto* stick = ControlOf<platform::Joystick>("DriveStick");
    auto* wheel = ControlOf<platform::Joystick>("Wheel");
    auto* gas = ControlOf<Button>("Gas");
    Button* brake = ControlOf<Button>(gas ? "CarBrake" : "Brake");

    if (distance <= kParkAt) {
        // There: let go, brake to rest, then get off.
        if (stick) stick->Recenter();
        if (wheel) wheel->Recenter();
        if (gas && gas->isHeld()) gas->PointerUp();
        if (speed > 0.1f) {
            if (brake && !brake->isHeld()) brake->PointerDown();
            return;
        }
        if (brake && brake->isHeld()) brake->PointerUp();
        if (GameControl::slowDownVehicle) return;
        if (auto* out = ControlOf<Button>("GetOutButton"); out && out->Press()) {
            busyUntil_ = platform::Time::unscaledTime() + 1.5f;
            Stepped();
            Note("pressed get-out at " + std::string(what));
        }
        return;
    }
    if (brake && brake->isHeld()) brake->PointerUp();
    const Vec3 forward = vehicle->transform().forward();
    const float heading = std::atan2(forward.x, forward.z) * kDegrees;
    const float wanted = std::atan2(target.x - at.x, target.z - at.z) * kDegrees;
    float off = std::fmod(wanted - heading + 540.0f, 360.0f) - 180.0f;
    const float steer = off > kAimDegrees ? 1.0f : off < -kAimDegrees ? -1.0f : 0.0f;
    // Slower into a sharp turn and near the place, so the turn is tight and the stop short.
    const float throttle = std::fabs(off) > 60.0f || distance < 6.0f ? 0.5f : 1.0f;
    if (stick) stick->SetInput(steer * 0.8f, throttle > 0.75f || speed < 2.0f ? 1.0f : 0.0f);
    if (wheel) wheel->SetInput(steer, 0);
    if (gas && !gas->isHeld()) gas->PointerDown();
}

bool AutoPlayer::RefillIfAsked() {
    UiManager* ui = UiManager::instance.get();
    if (!ui) return false;
    for (const auto* dialog : {&ui->OutOffStamina, &ui->OutOffFuelDialouge}) {
        if (!ShownObject(*dialog)) continue;
        ReleaseDrive();
        // Cash first; with too little cash, a rewarded video.
        const bool video = ShownObject(ui->NoCashDialouge);
        if (video) ui->NoCashDialouge->SetActive(false);
        if (platform::Transform* t = (*dialog)->transform().Find(video ? "WatchButton" : "PayButton"))
            PressAndWait(t->gameObject(), video ? 4.0f : 1.0f,
                         std::string(video ? "watched a video for " : "paid for ") +
                             (dialog == &ui->OutOffStamina ? "stamina" : "fuel"));
        return true;
    }
    return false;
}

void AutoPlayer::NoteRiding() {
    const bool riding = GlobalConstant::isPlayerOnVehicle;
    if (riding != wasRiding_) {
        wasRiding_ = riding;
        Stepped();
        Note((riding ? "gets on the " : "gets off the ") + VehicleName());
    }
    const bool cycle = VehicleManager::instance && VehicleManager::instance->isCycle;
    float fraction = -1;
    if (cycle && SimpleCycleStamina::Instance) fraction = SimpleCycleStamina::Instance->StaminaPercentage();
    if (!cycle && SharedFuelManager::Instance && SharedFuelManager::Instance->maxFuel > 0)
        fraction = SharedFuelManager::Instance->currentFuel / SharedFuelManager::Instance->maxFuel;
    if (!(fraction >= 0)) return;
    const int tenth = static_cast<int>(std::ceil(std::clamp(fraction, 0.0f, 1.0f) * 10.0f - 1e-4f));
    if (tenth == meterTenth_ && meterIsFuel_ == !cycle) return;
    meterTenth_ = tenth;
    meterIsFuel_ = !cycle;
    Note(std::string(cycle ? "the stamina bar shows " : "the fuel bar shows ") + std::to_string(tenth * 10) + "%");
}

}  // namespace courier
