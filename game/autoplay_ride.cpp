// The autoplayer's riding: getting on and off through the HUD's buttons, steering with the riding stick,
// braking at the place, and the refill dialogs.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/global_constant.h"
#include "game/autoplay.h"
#include "game/autoplay_util.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progression/customer.h"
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
using autoplay::Planar;
using autoplay::Shown;
using platform::Vec3;

namespace {

constexpr float kDegrees = 57.29577951308232f;
/// Off the heading by more than this, the stick turns.
constexpr float kAimDegrees = 6.0f;
/// A corner of the way this near is passed: the next one is aimed at.
constexpr float kCornerReached = 1.5f;
/// Slower than this with the pedals down for `kStuckSeconds`, the vehicle pushes against something.
constexpr float kStuckSpeed = 0.3f;
constexpr float kStuckSeconds = 1.0f;
constexpr float kBackingSeconds = 2.0f;
/// Off the way by more than this with a wall within `kWallAhead` metres ahead, it backs off first.
constexpr float kSharpDegrees = 45.0f;
constexpr float kWallAhead = 2.5f;
/// How far ahead (metres) it looks for the ground under the way.
constexpr float kEdgeAhead = 4.0f;
/// Nearer than this (metres) and off by more than this, the place is inside the vehicle's turning circle.
constexpr float kTurnRoom = 6.0f;
constexpr float kOutOfReachDegrees = 70.0f;
/// Speeds (m/s) it keeps into a sharp turn and over the last `kSlowFrom` metres to the place.
constexpr float kTurnPace = 2.0f;
constexpr float kArrivePace = 1.5f;
constexpr float kSlowFrom = 8.0f;
/// A refill dialog still open this long (seconds) after a video was asked for: the video did not come.
constexpr float kVideoAnswerSeconds = 10.0f;
/// Riding this long (seconds) without coming a metre nearer, it gets off and on again.
constexpr float kRideStallSeconds = 10.0f;
/// The customer's reach (their trigger and the walker's width), and how far behind the bag, seen from
/// the customer, the player steps back to come at it again.
constexpr float kCustomerReach = 2.3f;
constexpr float kBackFromBag = 2.0f;
/// A bag this near the customer is parked at their drop point.
constexpr float kCustomerNear = 8.0f;
/// The bag is come at from this far behind it; nearer its side than `kBesideBag` the player goes round.
constexpr float kBehindBag = 0.45f;
constexpr float kBesideBag = 0.9f;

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

/// The riding controls on screen: the bicycle's and the motorbike's stick and brake, or the car's wheel,
/// gas and brake pedal (the car is the one with a gas pedal).
struct DriveControls {
    platform::Joystick* stick = nullptr;
    platform::Joystick* wheel = nullptr;
    Button* gas = nullptr;
    Button* brake = nullptr;
};

DriveControls Drive() {
    DriveControls c;
    c.stick = ControlOf<platform::Joystick>("DriveStick");
    c.wheel = ControlOf<platform::Joystick>("Wheel");
    c.gas = ControlOf<Button>("Gas");
    c.brake = ControlOf<Button>(c.gas ? "CarBrake" : "Brake");
    return c;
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

bool AutoPlayer::InParkingPoint(const Vec3& park) {
    LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    if (!levels || !levels->currentLevel) return false;
    for (VehiclePoint* point : levels->currentLevel->gameObject()->GetComponentsInChildren<VehiclePoint>())
        if (point->canActive && Planar(point->transform().position(), park) < 0.01f) return true;
    return false;
}

bool AutoPlayer::ParkedIn(const Vec3& park) const {
    if (InParkingPoint(park)) return true;
    GameObject* vehicle = CurrentVehicle();
    return leftInSpot_ && vehicle && Planar(leftSpot_, park) < 0.01f &&
           Planar(leftVehicleAt_, vehicle->transform().position()) < 0.5f;
}

void AutoPlayer::GoToBag() {
    GameManager* hub = GameManager::instance.get();
    GameObject* vehicle = CurrentVehicle();
    if (!hub || !hub->_vhicleBag || !hub->_Player || !vehicle) return;
    const Vec3 bag = hub->_vhicleBag->transform().position();
    const Vec3 p = hub->_Player->transform().position();
    // Where it steps back to when the bag does not answer. At the customer that is away from them: a step
    // into the customer's reach switches the drop point's parking off, and the bag, entered then, gives
    // nothing out; so is the first step, while the player still stands that near the customer.
    Vec3 away;
    LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    Level* level = levels ? levels->currentLevel.get() : nullptr;
    const Vec3 customer = level && level->customer && !levels->isPickPhase
                              ? level->customer->transform().position()
                              : Vec3{1e9f, 0, 1e9f};
    const Vec3 fromCustomer{bag.x - customer.x, 0, bag.z - customer.z};
    Vec3 fwd = vehicle->transform().forward();
    fwd = Vec3{fwd.x, 0, fwd.z}.Magnitude() > 0.01f ? Vec3{fwd.x, 0, fwd.z}.Normalized() : Vec3{0, 0, 1};
    if (fromCustomer.Magnitude() < kCustomerNear && fromCustomer.Magnitude() > 0.01f) {
        away = bag + fromCustomer.Normalized() * kBackFromBag;
        if (!leavingBag_ && atBagSince_ < 0 && Planar(p, customer) < kCustomerReach) leavingBag_ = true;
    } else {
        away = bag - fwd * kBackFromBag;
    }
    if (leavingBag_) {
        if (Planar(away, p) <= 0.3f) leavingBag_ = false;
        WalkTowards(away, 0.2f, "the vehicle's side");
        return;
    }
    const float now = platform::Time::unscaledTime();
    const Vec3 rear = bag - fwd * kBehindBag;
    if (Planar(rear, p) <= 0.35f) {
        if (atBagSince_ < 0) atBagSince_ = now;
        if (now - atBagSince_ > 1.5f) {
            atBagSince_ = -1;
            leavingBag_ = true;
        }
    } else {
        atBagSince_ = -1;
    }
    // The bag rides on the rack behind the seat: it is come at from behind, round the vehicle's side
    // when the player stands beside or ahead of it, since walking into the vehicle would push it away.
    const Vec3 side{fwd.z, 0, -fwd.x};
    const Vec3 rel{p.x - bag.x, 0, p.z - bag.z};
    const float along = rel.x * fwd.x + rel.z * fwd.z;
    const float across = rel.x * side.x + rel.z * side.z;
    if (along > -0.5f * kBehindBag && std::fabs(across) < kBesideBag) {
        const float out = kBesideBag + 0.4f;
        WalkTowards(bag + side * (across >= 0 ? out : -out) - fwd * (kBehindBag + 0.3f), 0.3f,
                    "the vehicle's bag");
        return;
    }
    WalkTowards(rear, 0.3f, "the vehicle's bag");
}

void AutoPlayer::GetOn() {
    UiManager* ui = UiManager::instance.get();
    GameObject* vehicle = CurrentVehicle();
    if (!ui || !vehicle) return;
    if (Shown(ui->EnterExitBtn)) {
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

bool AutoPlayer::WayOver(const Vec3& from, const Vec3& to, std::vector<Vec3>* corners) {
    corners->clear();
    const platform::NavMesh& mesh = platform::Navigation::mesh();
    const int ground = platform::NavMesh::kAllAreas & ~(1 << platform::NavMesh::kNotWalkable);
    Vec3 a, b;
    if (!mesh.SamplePosition(from, 3.0f, ground, &a) || !mesh.SamplePosition(to, 3.0f, ground, &b) ||
        !mesh.CalculatePath(a, b, ground, corners) || corners->empty()) {
        corners->clear();
        return false;
    }
    corners->erase(corners->begin());  // where it stands
    return true;
}

float AutoPlayer::WayLength(const Vec3& from, const Vec3& to) {
    std::vector<Vec3> corners;
    if (!WayOver(from, to, &corners) || corners.empty()) return Planar(from, to);
    corners.back() = to;
    float length = 0;
    Vec3 at = from;
    for (const Vec3& corner : corners) {
        length += Planar(at, corner);
        at = corner;
    }
    return length;
}

Vec3 AutoPlayer::NextCorner(const Vec3& from, const Vec3& target) {
    const float now = platform::Time::unscaledTime();
    if (route_.empty() || Vec3::Distance(routeTo_, target) > 0.5f || now - routedAt_ > 1.0f) {
        routeTo_ = target;
        routedAt_ = now;
        WayOver(from, target, &route_);
        if (route_.empty())
            route_.push_back(target);
        else
            route_.back() = target;
    }
    while (route_.size() > 1 && Planar(from, route_.front()) < kCornerReached) route_.erase(route_.begin());
    return route_.front();
}

bool AutoPlayer::BrakeToRest() {
    GameObject* vehicle = CurrentVehicle();
    if (!vehicle) return true;
    auto* rb = vehicle->GetComponent<platform::Rigidbody>();
    const float speed = rb ? rb->velocity.Magnitude() : 0.0f;
    const auto [stick, wheel, gas, brake] = Drive();
    stuckSince_ = -1;
    // Let go and brake. The brake holds only forward motion: rolling backwards, a push forward stops it.
    const float backwards = rb ? -Vec3::Dot(rb->velocity, vehicle->transform().forward()) : 0.0f;
    if (stick) backwards > 0.1f ? stick->SetInput(0, 1) : stick->Recenter();
    if (wheel) wheel->Recenter();
    if (gas && gas->isHeld() != (backwards > 0.1f)) gas->isHeld() ? gas->PointerUp() : gas->PointerDown();
    if (backwards > 0.1f) {
        if (brake && brake->isHeld()) brake->PointerUp();
        return false;
    }
    if (speed > 0.1f) {
        if (brake && !brake->isHeld()) brake->PointerDown();
        return false;
    }
    if (brake && brake->isHeld()) brake->PointerUp();
    return true;
}

void AutoPlayer::Reverse(float steer) {
    const auto [stick, wheel, gas, brake] = Drive();
    if (gas) {
        // The car has no reverse of its own: its brake pedal, held on past a stop, drives it backwards.
        if (gas->isHeld()) gas->PointerUp();
        if (brake && !brake->isHeld()) brake->PointerDown();
        if (wheel) wheel->SetInput(steer, 0);
        return;
    }
    if (brake && brake->isHeld()) brake->PointerUp();
    if (stick) stick->SetInput(steer, -1.0f);
}

void AutoPlayer::RideTowards(const Vec3& target, const char* what, Arrive arrive) {
    GameObject* vehicle = CurrentVehicle();
    if (!vehicle) return;
    const Vec3 at = vehicle->transform().position();
    const float distance = Track(target, at, what);
    auto* rb = vehicle->GetComponent<platform::Rigidbody>();
    const float speed = rb ? rb->velocity.Magnitude() : 0.0f;
    const auto [stick, wheel, gas, brake] = Drive();

    // Braked by the parking point as it rolls in, the vehicle is there: it gets off where it stops
    // rather than riding on against the brake toward the spot's centre.
    const bool there = distance <= kParkAt || (arrive == Arrive::GetOut && InParkingPoint(target));
    // No nearer for a while (circling the place, or a ride that will not answer the stick): stop, get
    // off and on again, as a player starts over.
    if (!restartRide_ && !there && platform::Time::unscaledTime() - lastStepAt_ > kRideStallSeconds) {
        restartRide_ = true;
        Note("gets no nearer to " + std::string(what) + " riding; stops to get on again");
    }
    if ((there && arrive != Arrive::Over) || restartRide_) {
        // There: brake to rest, then get off.
        if (!BrakeToRest()) return;
        if (GameControl::slowDownVehicle || (arrive == Arrive::Stop && !restartRide_)) return;
        if (auto* out = ControlOf<Button>("GetOutButton"); out && out->Press()) {
            leftInSpot_ = arrive == Arrive::GetOut && InParkingPoint(target);
            leftSpot_ = target;
            leftVehicleAt_ = at;
            busyUntil_ = platform::Time::unscaledTime() + 1.5f;
            Stepped();
            Note("pressed get-out at " + std::string(what));
        }
        return;
    }
    const float now = platform::Time::unscaledTime();
    if (now < backingUntil_) {
        // Backing off what it ran into, turned the other way, then on again.
        Reverse(backingSteer_);
        return;
    }
    const Vec3 aim = NextCorner(at, target);
    const Vec3 forward = vehicle->transform().forward();
    const float heading = std::atan2(forward.x, forward.z) * kDegrees;
    const float wanted = std::atan2(aim.x - at.x, aim.z - at.z) * kDegrees;
    float off = std::fmod(wanted - heading + 540.0f, 360.0f) - 180.0f;
    float steer = off > kAimDegrees ? 1.0f : off < -kAimDegrees ? -1.0f : 0.0f;
    // A place this near and this far round lies inside the tightest circle the vehicle can ride: it
    // would circle it for ever. Straight on first, to come at it again from farther out.
    if (route_.size() == 1 && distance < kTurnRoom && std::fabs(off) > kOutOfReachDegrees) steer = 0;
    if (speed >= kStuckSpeed || stuckSince_ < 0) stuckSince_ = speed >= kStuckSpeed ? -1.0f : now;
    // A wall close ahead while the way turns off sharply: the turn would not clear it, so back off first
    // and come round, as a rider does in a narrow street.
    platform::RaycastHit ahead;
    const Vec3 flatForward = Vec3{forward.x, 0, forward.z}.Magnitude() > 0.01f
                                 ? Vec3{forward.x, 0, forward.z}.Normalized()
                                 : Vec3{0, 0, 1};
    const bool wall = std::fabs(off) > kSharpDegrees &&
                      platform::Physics::RaycastIgnoring(vehicle, at + Vec3{0, 0.5f, 0}, flatForward, ahead, kWallAhead);
    // The city's edge ahead (no ground a few metres on): off it the vehicle would fall for ever.
    const bool edge = speed > kStuckSpeed &&
                      !platform::Physics::RaycastIgnoring(vehicle, at + flatForward * kEdgeAhead + Vec3{0, 2, 0},
                                                          Vec3{0, -1, 0}, ahead, 6.0f);
    const bool blocked = wall || edge;
    if (blocked || (stuckSince_ >= 0 && now - stuckSince_ > kStuckSeconds)) {
        stuckSince_ = -1;
        backingUntil_ = now + kBackingSeconds;
        backingSteer_ = steer == 0 ? 0.8f : -steer * 0.8f;
        routedAt_ = -1;  // plan again from where it backs off to
    }
    // Slower into a sharp turn and near the place, so the turn is tight and the stop short: brakes down
    // to a walking pace on the last metres, pedals only below the pace it wants.
    // Over a pick-up it only slows to turn tightly enough to hit it, not to stop on it.
    const bool slowIn = arrive == Arrive::Over ? distance < kSlowFrom && std::fabs(off) > kSharpDegrees : distance < kSlowFrom;
    const float pace = slowIn ? (arrive == Arrive::Over ? kTurnPace : kArrivePace) : std::fabs(off) > 60.0f ? kTurnPace : 1e9f;
    const bool braking = speed > pace + 1.0f;
    if (brake && braking != brake->isHeld()) braking ? brake->PointerDown() : brake->PointerUp();
    if (stick) stick->SetInput(steer * 0.8f, !braking && speed < pace ? 1.0f : 0.0f);
    if (wheel) wheel->SetInput(steer, 0);
    if (gas && gas->isHeld() == braking) braking ? gas->PointerUp() : gas->PointerDown();
}

bool AutoPlayer::RefillIfAsked() {
    UiManager* ui = UiManager::instance.get();
    if (!ui) return false;
    for (const auto* dialog : {&ui->OutOffStamina, &ui->OutOffFuelDialouge}) {
        if (!Shown(*dialog)) continue;
        // With fuel left the fuel dialog is a station's, opened as the vehicle rolls in: the stop at the
        // station deals with it, and a vehicle only passing through rides on, which closes it.
        if (dialog == &ui->OutOffFuelDialouge && SharedFuelManager::Instance &&
            SharedFuelManager::Instance->currentFuel > 0 && GlobalConstant::isPlayerOnVehicle)
            continue;
        ReleaseDrive();
        // A rewarded video first: it costs nothing. When the video did not come (the dialog is still
        // open a moment after asking), cash.
        const float now = platform::Time::unscaledTime();
        const bool video = !(videoAskedAt_ >= 0 && now - videoAskedAt_ < kVideoAnswerSeconds);
        if (Shown(ui->NoCashDialouge)) ui->NoCashDialouge->SetActive(false);
        if (platform::Transform* t = (*dialog)->transform().Find(video ? "WatchButton" : "PayButton")) {
            if (PressAndWait(t->gameObject(), video ? 4.0f : 1.0f,
                             std::string(video ? "watched a video for " : "paid for ") +
                                 (dialog == &ui->OutOffStamina ? "stamina" : "fuel")) &&
                video)
                videoAskedAt_ = now;
        }
        return true;
    }
    return false;
}

void AutoPlayer::NoteRiding() {
    const bool riding = GlobalConstant::isPlayerOnVehicle;
    if (riding) rode_ = true;
    if (riding != wasRiding_) {
        wasRiding_ = riding;
        stuckSince_ = backingUntil_ = routedAt_ = -1;
        restartRide_ = false;
        route_.clear();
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
