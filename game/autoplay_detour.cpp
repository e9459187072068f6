// The autoplayer's detours for stamina and fuel: over an energy pick-up on the bicycle, into a fuel
// station on a motorbike or car, as a player watching the bars would.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/global_constant.h"
#include "game/autoplay.h"
#include "game/autoplay_util.h"
#include "interface/increase_energy.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progression/enhanced_store_manager.h"
#include "progression/order_manager.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::GameObject;
using autoplay::Planar;
using autoplay::Shown;
using autoplay::Where;
using platform::Vec3;

namespace {

/// A pick-up is on the way ahead when the way to it leaves within this cosine (about 25 degrees) both of
/// the bicycle's heading and of its way to the target: a bicycle turns wide, and turning off for a
/// pick-up costs more than it gives.
constexpr float kAheadCos = 0.9f;
/// A station stands this near its centre (metres), and has been left this far from it.
constexpr float kInStation = 1.0f;
constexpr float kOutOfStation = 2.5f;
/// Backed out this far from a station's centre (metres), the vehicle has left its zone.
constexpr float kLeftStation = 3.8f;
constexpr float kBackOutSeconds = 6.0f;
/// At a station it fills the tank to this fraction, with at most this many refills: clear of the low
/// mark, without the many comings and goings that a fuller tank would cost the order's clock.
constexpr float kFillTo = 0.35f;
constexpr int kMostRefills = 4;
/// Standing in a station this long (seconds) without its dialog, it rides on.
constexpr float kStationAnswerSeconds = 3.0f;
/// A station's video still not come this long (seconds) after it was asked for, it rides on.
constexpr float kStationVideoSeconds = 10.0f;
/// Riding this long (seconds) without coming a metre nearer a pick-up or a station, it goes on without.
constexpr float kDetourStallSeconds = 5.0f;
/// A motorbike or car may need longer to turn round toward a station.
constexpr float kStationStallSeconds = 8.0f;
/// Seconds the order's clock must show for a stop at a station on the way.
constexpr float kStationTimeLeft = 40.0f;
/// Left a station with the tank still low, it tries one again only this long (seconds) later.
constexpr float kStationRetrySeconds = 20.0f;
/// The price of a refill on the dialog, which the player reads against the cash counter.
constexpr int kRefillPrice = 10;

std::string Percent(float fraction) {
    return std::to_string(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f)) + "%";
}

/// A pick-up a player would ride for: shown, not used, and an energy one.
bool Available(const IncreaseEnergy* pickUp) {
    return pickUp && pickUp->isEnergy && !pickUp->used() && pickUp->gameObject()->activeInHierarchy();
}

GameObject* RiddenVehicle() {
    return VehicleManager::instance && GlobalConstant::isPlayerOnVehicle
               ? VehicleManager::instance->currentVehicle.get()
               : nullptr;
}

}  // namespace

void AutoPlayer::FindRefuelPoints() {
    pickUps_.clear();
    stations_.clear();
    pickUp_ = {};
    passedBy_.clear();
    station_ = {};
    auto* points = engine().FindObjectOfType<EnergyAndFuelManager>(true);
    if (!points) return;
    for (IncreaseEnergy* p : points->gameObject()->GetComponentsInChildren<IncreaseEnergy>(true))
        pickUps_.push_back(p);
    for (FuelStation* s : points->gameObject()->GetComponentsInChildren<FuelStation>(true)) stations_.push_back(s);
}

bool AutoPlayer::RideOverPickUp(const Vec3& target, const char* what) {
    SimpleCycleStamina* stamina = SimpleCycleStamina::Instance.get();
    GameObject* vehicle = RiddenVehicle();
    const bool cycle = VehicleManager::instance && VehicleManager::instance->isCycle;
    if (pickUp_ && !Available(pickUp_.get())) {
        Note(std::string(pickUp_->used() ? "rode over " : "lost sight of ") + pickUp_->name() + "; on to " + what);
        pickUp_ = {};
    }
    if (pickUp_ && stamina && stamina->IsEmpty()) {
        Note("out of stamina before " + pickUp_->name());
        pickUp_ = {};
    }
    // Out of stamina the refill dialog deals with it; over the low mark the bar asks for nothing.
    if (!cycle || !stamina || !vehicle || restartRide_ || !stamina->IsLow() || stamina->IsEmpty()) {
        if (stamina && !stamina->IsLow()) noPickUpNoted_ = false;
        pickUp_ = {};
        return false;
    }
    const float now = platform::Time::unscaledTime();
    const Vec3 at = vehicle->transform().position();
    if (!pickUp_) {
        // The way changes as it rides and the target moves on: look again each second.
        if (pickUpLookedAt_ >= 0 && now - pickUpLookedAt_ < 1.0f) return false;
        pickUpLookedAt_ = now;
        const float direct = WayLength(at, target);
        // The way the ride goes now: toward the first corner of its way to the target.
        std::vector<Vec3> onward;
        WayOver(at, target, &onward);
        const Vec3 next = onward.empty() ? target : onward.front();
        const Vec3 toNext{next.x - at.x, 0, next.z - at.z};
        const Vec3 along = toNext.Magnitude() > 0.01f ? toNext.Normalized() : Vec3{};
        const Vec3 forward = vehicle->transform().forward();
        const Vec3 heading = Vec3{forward.x, 0, forward.z}.Magnitude() > 0.01f ? Vec3{forward.x, 0, forward.z}.Normalized()
                                                                              : Vec3{0, 0, 1};
        // What is left takes it this far at a steady pace; a pick-up beyond is not reached before the bar empties.
        const float reach = stamina->movementConsumption > 0
                                ? stamina->currentStamina / stamina->movementConsumption * kPickUpPace
                                : 1e9f;
        IncreaseEnergy* best = nullptr;
        float bestExtra = kPickUpDetour, bestThere = 0;
        for (const auto& candidate : pickUps_) {
            IncreaseEnergy* p = candidate.get();
            if (!Available(p) || std::find(passedBy_.begin(), passedBy_.end(), candidate) != passedBy_.end())
                continue;
            const Vec3 over = p->transform().position();
            std::vector<Vec3> way;
            WayOver(at, over, &way);
            const Vec3 first = way.empty() ? over : way.front();
            const Vec3 toFirst{first.x - at.x, 0, first.z - at.z};
            if (toFirst.Magnitude() > 0.5f && (Vec3::Dot(toFirst.Normalized(), heading) < kAheadCos ||
                                               Vec3::Dot(toFirst.Normalized(), along) < kAheadCos))
                continue;
            const float there = WayLength(at, over);
            const float extra = there + WayLength(over, target) - direct;
            if (there <= reach && extra <= bestExtra) {
                bestExtra = extra;
                bestThere = there;
                best = p;
            }
        }
        const std::string low = "stamina low (" + Percent(stamina->StaminaPercentage()) + "): ";
        if (!best) {
            if (!noPickUpNoted_) Note(low + "no energy pick-up near the way to " + what + "; rides on");
            noPickUpNoted_ = true;
            return false;
        }
        pickUp_ = best;
        Stepped();
        Note(low + "turns off to " + best->name() + " at " + Where(best->transform().position()) + ", " +
             std::to_string(std::lround(bestThere)) + " m on, " +
             std::to_string(std::lround(std::max(0.0f, bestExtra))) + " m out of the way to " + what);
    }
    // A pick-up it comes no nearer to (a wall, a turn too tight) is left for the way on.
    if (now - lastStepAt_ > kDetourStallSeconds) {
        Note("gets no nearer to " + pickUp_->name() + "; on to " + what);
        passedBy_.push_back(pickUp_);
        pickUp_ = {};
        return false;
    }
    RideTowards(pickUp_->transform().position(), "the energy pick-up", Arrive::Over);
    return true;
}

void AutoPlayer::LeaveStation(const std::string& why) {
    if (station_ && !why.empty()) Note(why);
    station_ = {};
    stoppedAtStationSince_ = -1;
    stationVideoAt_ = -1;
    backingOutSince_ = -1;
    cashRefused_ = false;
    servedThisPass_ = false;
    refillsHere_ = 0;
}

bool AutoPlayer::RefuelAtStation(const char* what) {
    SharedFuelManager* tank = SharedFuelManager::Instance.get();
    GameObject* vehicle = RiddenVehicle();
    const bool cycle = VehicleManager::instance && VehicleManager::instance->isCycle;
    UiManager* ui = UiManager::instance.get();
    if (!tank || cycle || !vehicle || !ui) {
        LeaveStation("");
        return false;
    }
    if (!tank->IsLow()) stationTriedAt_ = -1;
    const std::string level = " (" + Percent(tank->FuelPercentage()) + ")";
    const float now = platform::Time::unscaledTime();
    const Vec3 at = vehicle->transform().position();
    if (!station_) {
        // An empty tank brings up the refill dialog of its own, wherever the vehicle stands.
        const bool triedLately = stationTriedAt_ >= 0 && now - stationTriedAt_ < kStationRetrySeconds;
        if (!tank->IsLow() || triedLately || restartRide_ || tank->IsEmpty()) return false;
        // The stop takes a while: with the order's clock short it rides on, and goes at the next order.
        if (OrderManager* orders = OrderManager::instance.get();
            orders && orders->isOrderActive && orders->GetRemainingTime() < kStationTimeLeft)
            return false;
        // The nearest as the crow flies, as the marker over the stations shows it.
        FuelStation* nearest = nullptr;
        for (const auto& s : stations_)
            if (s && s->gameObject()->activeInHierarchy() &&
                (!nearest || Planar(at, s->transform().position()) < Planar(at, nearest->transform().position())))
                nearest = s.get();
        if (!nearest) return false;
        LeaveStation("");
        station_ = nearest;
        Stepped();  // a new place to go: the stall clock starts again
        Note("fuel low" + level + ": rides to " + nearest->name() + " at " + Where(nearest->transform().position()) +
             " before " + what);
    }
    if (tank->IsEmpty()) return false;
    const std::string name = station_->name();
    // Done here: the tank is filled far enough, or the station has given what it will.
    auto leave = [&](const std::string& why) {
        stationTriedAt_ = tank->IsLow() ? now : -1.0f;
        LeaveStation(why);
        return false;
    };
    const Vec3 centre = station_->transform().position();
    const float away = Planar(at, centre);
    if (backingOutSince_ >= 0) {
        // Out of the zone, then in again: the station opens its dialog at every entry.
        if (away >= kLeftStation) {
            backingOutSince_ = -1;
            stoppedAtStationSince_ = -1;
            servedThisPass_ = false;
            Stepped();
        } else if (now - backingOutSince_ > kBackOutSeconds) {
            return leave("cannot back out of " + name + level + "; on to " + what);
        } else {
            Reverse(0);
            return true;
        }
    }
    if (stoppedAtStationSince_ < 0) {
        if (away > kInStation) {
            if (now - lastStepAt_ > kStationStallSeconds) return leave("gets no nearer to " + name + "; on to " + what);
            RideTowards(centre, "the fuel station", Arrive::Stop);
            return true;
        }
        stoppedAtStationSince_ = now;
    } else if (away > kOutOfStation) {
        // Pushed out of the zone before it was served: come in again.
        stoppedAtStationSince_ = -1;
        return true;
    }
    // Braking to rest in the zone; the dialog is answered as soon as it shows.
    const bool atRest = BrakeToRest();
    if (!atRest) stoppedAtStationSince_ = now;
    if (!Shown(ui->OutOffFuelDialouge)) {
        if (!atRest) return true;
        if (servedThisPass_) {
            // One refill per entry: for more, out of the zone and in again, until the tank is clear of its low.
            if (tank->FuelPercentage() >= kFillTo || refillsHere_ >= kMostRefills || !(tank->currentFuel < tank->maxFuel))
                return leave("refuelled at " + name + level + "; on to " + what);
            backingOutSince_ = now;
            Note("backs out of " + name + level + " to come in for another refill");
            return true;
        }
        if (now - stoppedAtStationSince_ > kStationAnswerSeconds)
            return leave("no refuel dialog at " + name + level + "; on to " + what);
        return true;
    }
    // Cash first, as the station's button offers; a video when the cash counter shows too little.
    EnhancedStoreManager* wallet = EnhancedStoreManager::instance.get();
    if (Shown(ui->NoCashDialouge)) {
        ui->NoCashDialouge->SetActive(false);
        cashRefused_ = true;
    }
    if (wallet && wallet->playerMoney < kRefillPrice) cashRefused_ = true;
    if (cashRefused_ && stationVideoAt_ >= 0) {
        if (now - stationVideoAt_ < kStationVideoSeconds) return true;
        return leave("no video came at " + name + level + "; on to " + what);
    }
    platform::Transform* button = ui->OutOffFuelDialouge->transform().Find(cashRefused_ ? "WatchButton" : "PayButton");
    if (button && PressAndWait(button->gameObject(), cashRefused_ ? 4.0f : 1.0f,
                               (cashRefused_ ? "watched a video for fuel at " : "paid for fuel at ") + name)) {
        if (cashRefused_) stationVideoAt_ = now;
        servedThisPass_ = true;
        ++refillsHere_;
        stoppedAtStationSince_ = now;
    }
    return true;
}

}  // namespace courier
