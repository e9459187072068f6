#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "progression/pending_credits.h"

namespace platform {
class Engine;
}

namespace courier {

/// One flying icon (a coin or an energy symbol): flies to a point, then hides itself by shrinking to
/// nothing at the place it was enabled at, ready for the next flight.
class MoveCoins : public platform::Behaviour {
public:
    float Delay = 0.5f;                    // seconds of game time one flight takes (scene)
    std::function<float(float)> behavior;  // the flight's easing curve, 0..1 to 0..1; empty is linear
    platform::Vec3 _startPos;              // world position taken each time the behaviour is enabled

    void OnEnable() override;

    /// Tweens the world position to `pos` over `Delay` s of game time; at the end this behaviour is
    /// disabled (not its object), the icon returns to `_startPos` and its local scale becomes zero.
    void Move(platform::Vec3 pos);
    /// Kept for scene bindings; it starts nothing.
    void WaitingToMove() {}

private:
    platform::TweenPtr flight_;
};

/// The cash reward pipeline of the gameplay scene: coin burst, count-up of a cash label and the wallet
/// credit. Every payer writes `GlobalConstant::CoinsToAdd` and then hands it over (through the reward
/// panel or by calling `AddCash` / `AnimateCashText`); the amount is taken at that moment, so a later
/// payer cannot change what an earlier one is paid.
///
/// The credit lands when the count-up ends (1150 ms real time, then 0.2 s game time). A payment still
/// on its way when the pipeline is destroyed (scene change, going home from the pause menu) is credited
/// in `OnDestroy`, and one pending when the app goes to the background or quits is credited at once; the
/// count-up then only shows it. Either way each payment is credited exactly once.
class CoinsGenerator : public platform::Behaviour {
public:
    /// Builds one icon object (with a `MoveCoins`) in the engine; it is placed under the generator.
    using IconTemplate = std::function<platform::GameObject*(platform::Engine&)>;

    static inline platform::Ref<CoinsGenerator> instance;  // set each time it is enabled

    // ---- scene fields ----
    platform::Ref<platform::Text> Cashtext;  // the label that is counted up
    int textTime = 1150;                     // ms of real time before the count-up starts
    int cashCount = 2;                       // not read
    /// The coin burst (the interface's coin animation binds its `CountCoins` here); raised once per burst.
    platform::Event<> coinReward;
    const platform::WaitForSeconds wt{0.2f};  // between two generated icons, game time
    std::vector<IconTemplate> PollingArray, PollingArrayEnergy;
    platform::Ref<platform::GameObject> endingPosition, EnergyendingPosition;
    platform::Ref<platform::GameObject> cashParticles;
    std::vector<platform::Ref<MoveCoins>> cashParticlesList;

    static constexpr float kCountUpSeconds = 0.2f;

    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// Coin burst, then `AnimateCashText` with the pending amount as it stands now.
    void AddCash();
    /// As `AddCash` with an amount already taken from the pending amount (the reward panel's). With
    /// `alreadyCredited` the amount is in the wallet already (the panel credited it when the app went to
    /// the background or quit): the burst and count-up only show it. `deliveryPay` marks a delivery's pay,
    /// whose credit also pays off what the save says is owed (`DeliveryPay`).
    void AddCash(int amount, bool alreadyCredited = false, bool deliveryPay = false);
    /// Coin burst only.
    void ActiveCashParticles();
    /// Takes `GlobalConstant::CoinsToAdd` now; after `textTime` ms of real time counts `Cashtext` up from
    /// the saved balance to balance + amount over 0.2 s of game time and credits the wallet once at the
    /// end. Returns at once. A negative amount is refused with a logged error.
    void AnimateCashText();
    /// As `AnimateCashText` with an amount already taken; `alreadyCredited` and `deliveryPay` as in
    /// `AddCash`.
    void AnimateCashText(int amount, bool alreadyCredited = false, bool deliveryPay = false);
    /// The count-up tween: `Compnent` shows every value from `startvalue` to `EndValue` over `Time` s of
    /// game time; `onDone` runs when it reaches the end (never if this pipeline is destroyed first).
    /// `playsound` and `newCoins` are not used.
    platform::TweenPtr AnimateText(int startvalue, int EndValue, float Time,
                                   platform::Ref<platform::Text> Compnent, bool playsound, int newCoins,
                                   std::function<void()> onDone = nullptr);

    /// Puts `amount` into the wallet and saves it: through the scene's store when there is one, else
    /// (logged) straight into the saved "PlayerMoney", which the store loads when it starts. A delivery's
    /// pay (`deliveryPay`) leaves the saved amount owed in the same commit.
    static void CreditWallet(int amount, bool deliveryPay = false);

    // ---- bound in the scene or unused ----
    /// One icon per template i < `count`, each flown to `endingPosition`, 0.2 s of game time apart.
    /// `temp` is not used. The icons are never destroyed.
    void Generate(platform::Transform* temp, int count);
    /// One energy icon flown to `EnergyendingPosition`.
    void AddEnergyOrFuel();
    /// After 1000 ms real time: the cash sound, every icon of `cashParticlesList` shown and flown to
    /// `endingPosition`; 1500 ms later `cashParticles` hidden.
    void CashParticleActivation();
    void HideCashParticles();
    /// `SoundBoard::cashCounterSound` at volume scale 1 when the effects are on (`SoundBoard::EffectsOn`).
    void PlayCashSound();
    void PauseCashBarAnimation() {}

    int cashBursts = 0;  // coin bursts played, for tests
    /// Payments handed over whose credit has not landed yet.
    int pendingPayments() const { return payments_.outstanding(); }

private:
    platform::Routine CountUpAsync(PendingCredits::Id id);
    platform::Routine GenerateRoutine(const std::vector<IconTemplate>* icons, int count,
                                      platform::Ref<platform::GameObject> target);
    platform::Routine CashParticleActivationAsync();

    PendingCredits payments_{"CoinsGenerator", "its count-up ended"};
};

}  // namespace courier
