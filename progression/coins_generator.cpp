/*
 * Carries a reward from its payer to the wallet while a label counts it up. AddCash raises the
 * coin burst, AnimateCashText enters the amount in payments_, and CountUpAsync waits, works out
 * the label's range and starts the tween whose end settles the payment by its id. Pause, quit and
 * destruction credit what is still outstanding, so the money does not depend on the animation
 * finishing. The icon flights run beside this and carry no money.
 */
#include "progression/coins_generator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "core/sound_board.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "progression/delivery_pay.h"
#include "progression/enhanced_store_manager.h"

namespace courier {

namespace {
constexpr const char* kRewardRoad = "reward";
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// MoveCoins

void MoveCoins::OnEnable() {
    _startPos = transform().position();
}

void MoveCoins::Move(platform::Vec3 pos) {
    // A flight still under way would go on writing the position against the new one. The new
    // flight starts from wherever the icon is now, so a redirected icon does not jump back.
    if (flight_) flight_->Kill();
    const platform::Vec3 from = transform().position();
    flight_ = platform::tweens::To(
        this, [] { return 0.0f; },
        [this, from, pos](float t) {
            const float k = behavior ? behavior(t) : t;
            transform().SetPosition(platform::Vec3::Lerp(from, pos, k));
        },
        1.0f, Delay);
    // The curve is the easing; the tween's own one would bend it a second time.
    flight_->SetEase(platform::Ease::Linear).OnComplete([this] {
        SetEnabled(false);
        // The icon must be back before the next enable, because OnEnable records the position
        // afresh; left at the target, it would take that as its new start.
        transform().SetPosition(_startPos);
        transform().localScale = platform::Vec3::Zero();
    });
}

// ---------------------------------------------------------------------------------------------------------
// Credit

void CoinsGenerator::OnEnable() {
    instance = this;
}

void CoinsGenerator::CreditWallet(int amount, bool deliveryPay) {
    if (amount < 0) {
        platform::Log::Error("CoinsGenerator: refused a negative reward of " + std::to_string(amount));
        return;
    }
    // Before the wallet's save, which then carries both: the pay is in the wallet or still owed, never
    // both and never neither.
    if (deliveryPay) DeliveryPay::Paid(amount);
    if (EnhancedStoreManager* store = EnhancedStoreManager::instance.get()) {
        store->AddMoney(amount, kRewardRoad);
        return;
    }
    // Without a store the shown reward would vanish; the saved balance is what the next store loads.
    platform::Log::Error("CoinsGenerator: no store in the scene; " + std::to_string(amount) +
                         " credited to the saved balance");
    // Listeners are told the measured change of the balance rather than the requested amount, and
    // the subtraction is done in long long so it cannot overflow an int. The save comes before the
    // event, so they react to a balance already stored.
    const int before = PrefsManager::GetCash();
    PrefsManager::AddCash(amount);
    platform::PlayerPrefs::Save();
    EnhancedStoreManager::OnMoneyMoved.Invoke(EnhancedStoreManager::MoneyMove{
        static_cast<long long>(PrefsManager::GetCash()) - before, kRewardRoad});
}

void CoinsGenerator::OnDestroy() {
    // Pause and quit leave the payments on record, since a count-up under way still has to show
    // them; here the count-ups end with the object, so the records go too.
    payments_.CreditAndForgetAll("destroyed");
}

void CoinsGenerator::OnApplicationPause(bool paused) {
    if (paused) payments_.CreditOutstanding("app paused");
}

void CoinsGenerator::OnApplicationQuit() {
    payments_.CreditOutstanding("quit");
}

// ---------------------------------------------------------------------------------------------------------
// Pipeline

void CoinsGenerator::ActiveCashParticles() {
    ++cashBursts;
    coinReward.Invoke();
}

void CoinsGenerator::AddCash() {
    AddCash(GlobalConstant::CoinsToAdd);
}

void CoinsGenerator::AddCash(int amount, bool alreadyCredited, bool deliveryPay) {
    ActiveCashParticles();
    AnimateCashText(amount, alreadyCredited, deliveryPay);
}

void CoinsGenerator::AnimateCashText() {
    AnimateCashText(GlobalConstant::CoinsToAdd);
}

void CoinsGenerator::AnimateCashText(int amount, bool alreadyCredited, bool deliveryPay) {
    if (amount < 0) {
        platform::Log::Error("CoinsGenerator: refused a negative reward of " + std::to_string(amount));
        return;
    }
    // Entered before the routine starts, so a pause, quit or destruction during the first delay
    // already finds the payment. The routine gets only the id and must look the state up again
    // after its wait.
    const PendingCredits::Id id = payments_.Add(amount, alreadyCredited, deliveryPay);
    if (!StartAsync(CountUpAsync(id)).running()) {
        // Not awake yet or being destroyed: the count-up cannot run, the money must still arrive.
        platform::Log::Error("CoinsGenerator: count-up could not start; crediting " + std::to_string(amount) +
                             " at once");
        payments_.Settle(id);
    }
}

platform::Routine CoinsGenerator::CountUpAsync(PendingCredits::Id id) {
    co_await platform::Delay{textTime};
    // Looked up only after the wait, because a pause or quit meanwhile may have credited the
    // payment, which changes where the label starts.
    const PendingCredits::Payment* p = payments_.Find(id);
    if (!p) co_return;
    const int amount = p->amount;
    // The label counts from the saved balance; when this payment is already in it, from before it.
    const int saved = PrefsManager::GetCash();
    // With 500 saved and a payment of 120, the label runs from 500 to 620. If the 120 is already
    // credited, the saved 620 less 120 gives the same 500 to 620. Negative amounts were refused
    // earlier, so negating the amount cannot overflow.
    const int start = p->credited ? platform::SaturatingAdd(saved, -amount) : saved;
    const int end = platform::SaturatingAdd(start, amount);
    AnimateText(start, end, kCountUpSeconds, Cashtext, false, amount, [this, id] { payments_.Settle(id); });
}

platform::TweenPtr CoinsGenerator::AnimateText(int startvalue, int EndValue, float Time,
                                               platform::Ref<platform::Text> Compnent, bool /*playsound*/,
                                               int /*newCoins*/, std::function<void()> onDone) {
    // Progress 0..1 rather than the value itself: a float cannot hold every int near the top of the range.
    const long long span = static_cast<long long>(EndValue) - startvalue;
    auto show = [Compnent, startvalue, span](float t) {
        // The label may be destroyed during the count-up; the tween then runs on without it, and
        // onDone still comes at the end.
        if (!Compnent) return;
        // From 500 with a span of 120, t = 0.25 shows 530. At t = 1 the result is exactly
        // EndValue, since a double holds any difference of two ints.
        const long long value = startvalue + std::llround(static_cast<double>(span) * t);
        Compnent->text = std::to_string(value);
    };
    // Writes the start value at once, so the label does not keep its old text until the tween's
    // first step.
    show(0.0f);
    auto tween = platform::tweens::To(
        this, [] { return 0.0f; }, show, 1.0f, Time);
    if (onDone) tween->OnComplete(std::move(onDone));
    return tween;
}

// ---------------------------------------------------------------------------------------------------------
// Icons and sounds

void CoinsGenerator::Generate(platform::Transform* /*temp*/, int count) {
    StartCoroutine(GenerateRoutine(&PollingArray, count, endingPosition));
}

void CoinsGenerator::AddEnergyOrFuel() {
    StartCoroutine(GenerateRoutine(&PollingArrayEnergy, 1, EnergyendingPosition));
}

// The routine keeps a pointer to the template list and fixes its count at the start, so the list
// must not shrink while icons are still going out.
platform::Routine CoinsGenerator::GenerateRoutine(const std::vector<IconTemplate>* icons, int count,
                                                  platform::Ref<platform::GameObject> target) {
    // The size is cast to int so that a negative count stays negative and simply makes no icons;
    // compared as unsigned, it would look huge.
    if (count > static_cast<int>(icons->size())) {
        platform::Log::Error("CoinsGenerator: " + std::to_string(count) + " icons asked for, " +
                             std::to_string(icons->size()) + " templates; flying those");
        count = static_cast<int>(icons->size());
    }
    for (int i = 0; i < count; ++i) {
        const IconTemplate& make = (*icons)[static_cast<std::size_t>(i)];
        MoveCoins* icon = nullptr;
        if (make) {
            // Placed under the generator before it wakes, so its start position is the placed one.
            platform::BuildScope scope(engine());
            if (platform::GameObject* go = make(engine())) {
                go->transform().SetParent(&transform(), false);
                icon = go->GetComponent<MoveCoins>();
            }
        }
        // The target's position is read for each icon, so later ones aim at where it is by then.
        // An empty template still takes its 0.2 s wait, which leaves a gap in the row.
        if (icon && target) icon->Move(target->transform().position());
        co_await wt;
    }
}

void CoinsGenerator::CashParticleActivation() {
    StartAsync(CashParticleActivationAsync());
}

platform::Routine CoinsGenerator::CashParticleActivationAsync() {
    co_await platform::Delay{1000};
    PlayCashSound();
    for (auto& icon : cashParticlesList) {
        if (!icon) continue;
        // Object and behaviour are both switched on before Move, so that OnEnable has recorded the
        // place the icon returns to before the flight begins.
        icon->gameObject()->SetActive(true);
        icon->SetEnabled(true);  // the last flight switched it off
        if (endingPosition) icon->Move(endingPosition->transform().position());
    }
    // This wait is real time while the flights use game time; at normal speed it outlasts a
    // default flight of 0.5 s.
    co_await platform::Delay{1500};
    HideCashParticles();
}

void CoinsGenerator::HideCashParticles() {
    if (cashParticles) cashParticles->SetActive(false);
}

void CoinsGenerator::PlayCashSound() {
    if (!SoundBoard::EffectsOn() || !SoundBoard::instance) return;
    SoundBoard::instance->PlaySfx(SoundBoard::instance->cashCounterSound, 1.0f);
}

}  // namespace courier
