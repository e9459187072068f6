#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

class MainMenuScript;
class UiManager;
class OrderDeliveredPanel;
class IncreaseEnergy;
class FuelStation;

/// Plays by itself, as a player would: it reads only what the screen shows (the consent panel, the loading
/// bar, the intro video, the menu, the phone card, the hands, the panels, the route target) and acts only
/// through the buttons and the joystick a touch would use. It accepts the privacy policy, waits through
/// the loading bar and the intro, presses play in the menu, and then accepts every offer, walks to the
/// pick point, presses pick-up, walks to the customer, delivers and takes the result. A place farther than
/// a short walk it rides to: it walks to the vehicle, gets in through the get-in button, steers with the
/// riding controls' stick, brakes and gets out at the place; the parcel rides in the bag (stowed at the
/// pick point, taken out at the customer). With the stamina low it rides over an energy pick-up that lies a short
/// way off its way, and with the tank low it rides to the nearest fuel station and pays at its dialog; an
/// empty tank or stamina it refills through the dialog. Its object is kept
/// across scene loads. When it cannot get on (an order runs out of time in a run that only walks,
/// three in a row once it rides, or it stands still too long) it says why and calls `onGiveUp` instead of playing on forever.
class AutoPlayer : public platform::Behaviour {
public:
    /// Deliveries after which `onDone` is called once the last result has been paid; negative: never.
    int deliveriesWanted = -1;
    /// Seconds to wait, after the last result was taken, for the payout to reach the wallet.
    float settleSeconds = 4.0f;
    /// Game seconds without a step forward (a press that took, or a metre nearer where it walks) after
    /// which it gives up: game time, so a run on the fast clock ends after a bounded number of frames.
    float stallSeconds = 60.0f;
    std::function<void()> onDone;
    /// Called once, with the reason, when it gives up; it does nothing more afterwards.
    std::function<void(const std::string&)> onGiveUp;
    std::function<void(const std::string&)> note;

    int deliveries() const { return deliveries_; }
    int resultsTaken() const { return resultsTaken_; }
    bool gaveUp() const { return gaveUp_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// Listens to the current scene's order desk (each gameplay scene brings a new one).
    void FollowOrders();
    /// The start-up scene and the menu: consent, loading bar, intro, play.
    void BeforePlay();
    /// True once `screen` has been on screen for a moment, as a player takes in a panel before tapping it.
    bool Looked(platform::GameObject* screen);
    static constexpr float kLookSeconds = 1.0f;
    /// Farther than this (metres) from where it goes, the player rides; a vehicle this near is parked there.
    static constexpr float kRideFrom = 10.0f;
    static constexpr float kParkAt = 1.0f;
    /// A vehicle this near a parking point stands in it.
    static constexpr float kParkedWithin = 2.0f;
    void WalkTowards(const platform::Vec3& target, float stopDistance, const char* what);
    /// Something moved on: the stall clock starts again.
    void Stepped();
    void GiveUp(const std::string& why);
    /// "the pick point at (8, 0, 10), 3 m away": where it last walked to, for the give-up line.
    std::string WalkingTo() const;
    void StopWalking();
    /// Counts a metre nearer `target` (or a new target) as a step forward; returns the planar distance.
    float Track(const platform::Vec3& target, const platform::Vec3& from, const char* what);

    // ---- the first run ----
    /// Before the first offer of a first run: pushes the joystick forward while the first panel asks for
    /// it, gets on the vehicle and raises the phone, which brings the offer. True while it deals with them.
    bool PlayFirstRunSteps(UiManager& ui);
    float pushingSince_ = -1;

    // ---- riding ----
    /// Walks to the current vehicle's handle trigger and presses get-in once it shows.
    void GetOn();
    /// Walks to the vehicle's bag; standing at it with no hand shown (it was reached before the parcel
    /// came into hand), steps back to the vehicle's side and comes again, as a player would.
    void GoToBag();
    float atBagSince_ = -1;
    bool leavingBag_ = false;
    /// The parking point of the place at `goal` (the nearest in the live level), or `goal` without one.
    platform::Vec3 ParkingNear(const platform::Vec3& goal) const;
    /// True while the ridden vehicle stands inside the trigger of the parking point at `park`: one that
    /// brakes the vehicle as it rolls in holds it wherever in the spot it came to rest.
    static bool InParkingPoint(const platform::Vec3& park);
    /// Inside it now, or left standing where it was got off inside it: getting off within the customer's
    /// reach switches the spot's trigger off until the walker steps away, with the vehicle still there.
    bool ParkedIn(const platform::Vec3& park) const;
    bool leftInSpot_ = false;
    platform::Vec3 leftSpot_;
    platform::Vec3 leftVehicleAt_;
    /// What the ride does at its target: brake and get out, brake and stay on, or ride on over it.
    enum class Arrive { GetOut, Stop, Over };
    /// Steers the ridden vehicle toward `target`; near it, brakes to rest and presses get-out (or does
    /// what `arrive` says).
    void RideTowards(const platform::Vec3& target, const char* what, Arrive arrive = Arrive::GetOut);
    /// Backs the ridden vehicle up with the stick turned to `steer` (-1 to 1).
    void Reverse(float steer);
    /// Lets go and brakes the ridden vehicle; true once it stands still (the brake let go again).
    bool BrakeToRest();
    /// The corners of the way from `from` to `to` over the city's walkable ground and roads, without
    /// the start; false (and none) without a way.
    static bool WayOver(const platform::Vec3& from, const platform::Vec3& to, std::vector<platform::Vec3>* corners);
    /// The length (metres, planar) of that way, or the straight distance without one.
    static float WayLength(const platform::Vec3& from, const platform::Vec3& to);
    /// The next corner of the way from `from` to `target` over the city's walkable ground and roads
    /// (around the buildings), planned again each second or when the target moves; `target` itself
    /// without a way.
    platform::Vec3 NextCorner(const platform::Vec3& from, const platform::Vec3& target);
    std::vector<platform::Vec3> route_;
    platform::Vec3 routeTo_;
    float routedAt_ = -1;
    /// Pushing against something, it backs off for a moment with the stick turned the other way.
    float stuckSince_ = -1;
    float backingUntil_ = -1;
    float backingSteer_ = 0;
    /// Lets go of the riding controls (stick centred, brake and pedals released).
    void ReleaseDrive();
    /// Taps the refill dialog's buttons while one is open; true while it deals with one.
    bool RefillIfAsked();
    float videoAskedAt_ = -1;
    bool restartRide_ = false;
    /// Orders run out one after another without a delivery between; at `kFailuresToGiveUp` it gives up.
    int failedInARow_ = 0;
    bool rode_ = false;  // the player has got on a vehicle in this run
    static constexpr int kFailuresToGiveUp = 3;
    float lastFailureAt_ = -1;
    static constexpr float kSameFailureSeconds = 5.0f;
    // ---- detours for stamina and fuel ----
    /// The current scene's energy pick-ups and fuel stations, found at each scene load.
    void FindRefuelPoints();
    std::vector<platform::Ref<IncreaseEnergy>> pickUps_;
    std::vector<platform::Ref<FuelStation>> stations_;
    /// On the bicycle with the stamina low, rides over an energy pick-up ahead that adds at most
    /// `kPickUpDetour` metres to the way to `target` (the shortest such detour) and that the stamina
    /// left reaches at `kPickUpPace` m/s (the pace of a ride with turns in it); true while it does.
    /// Farther out, the ride there would cost more stamina than the pick-up gives.
    bool RideOverPickUp(const platform::Vec3& target, const char* what);
    static constexpr float kPickUpDetour = 12.0f;
    static constexpr float kPickUpPace = 3.0f;
    platform::Ref<IncreaseEnergy> pickUp_;
    std::vector<platform::Ref<IncreaseEnergy>> passedBy_;  // ones it could not get to
    float pickUpLookedAt_ = -1;
    bool noPickUpNoted_ = false;
    /// On a fuelled vehicle with the tank low, rides into the nearest fuel station, stops there and pays
    /// at the refuel dialog the station opens (a video when the cash does not reach), backing out and
    /// coming in again for another refill until the tank is clear of its low mark; true while it does.
    /// It goes only while the order's clock shows 40 s or more.
    bool RefuelAtStation(const char* what);
    platform::Ref<FuelStation> station_;
    float stoppedAtStationSince_ = -1;
    float backingOutSince_ = -1;
    bool cashRefused_ = false;
    bool servedThisPass_ = false;  // refilled since it last came into the station
    int refillsHere_ = 0;
    float stationVideoAt_ = -1;
    /// When it last left a station with the tank still low (-1: not since the tank was out of it).
    float stationTriedAt_ = -1;
    /// Ends the visit of a station, noting `why` unless it is empty.
    void LeaveStation(const std::string& why);
    /// Notes getting on and off, and the stamina or fuel bar at each tenth.
    void NoteRiding();
    bool wasRiding_ = false;
    int meterTenth_ = -1;
    bool meterIsFuel_ = false;
    void Note(const std::string& line);
    /// Presses a hand or button and then waits `seconds` before doing anything else.
    bool PressAndWait(platform::GameObject* object, float seconds, const std::string& what);

    // The gameplay scene's result panel, found once per scene load rather than looked up every frame.
    platform::Ref<OrderDeliveredPanel> resultPanel_;
    int deliveries_ = 0;
    int resultsTaken_ = 0;
    float doneAt_ = -1.0f;
    float busyUntil_ = -1.0f;  // after a press the player waits for the screen to answer
    bool doneCalled_ = false;
    bool gaveUp_ = false;
    float lastStepAt_ = 0.0f;
    // The place walked to, how near it the player has come, and what it is ("the pick point").
    platform::Vec3 walkTarget_;
    float nearest_ = -1.0f;
    std::string walkingTo_;
    int loadingNoted_ = 0;  // the last tenth of the loading bar noted
    bool introNoted_ = false;
    platform::Ref<MainMenuScript> pressedMenu_;
    platform::Ref<platform::GameObject> lookingAt_;
    float lookingSince_ = 0;
};

}  // namespace courier
