#include "progression/get_rewarded.h"

#include <optional>
#include <string>

#include "core/global_constant.h"
#include "platform/log.h"
#include "progression/coins_generator.h"
#include "progression/delivery_pay.h"

namespace courier {

void GetRewarded::OnEnable() {
    // Taken now: a second payer before the pipeline runs must not change what this showing pays.
    Pay(GlobalConstant::CoinsToAdd);
}

void GetRewarded::Pay(int amount) {
    const PendingCredits::Id id = pending_.Add(amount, false, DeliveryPay::handingOver());
    if (!StartAsync(PayAsync(id)).running()) {
        platform::Log::Error("GetRewarded: panel is being destroyed; crediting " + std::to_string(amount) +
                             " at once");
        pending_.Settle(id);
    }
}

void GetRewarded::OnDestroy() {
    // The pipeline may be going down in the same teardown, so it cannot be trusted to finish a count-up.
    pending_.CreditAndForgetAll("panel destroyed");
}

void GetRewarded::OnApplicationPause(bool paused) {
    if (paused) pending_.CreditOutstanding("app paused");
}

void GetRewarded::OnApplicationQuit() {
    pending_.CreditOutstanding("quit");
}

platform::Routine GetRewarded::PayAsync(PendingCredits::Id id) {
    co_await platform::Delay{cashActiveTime};
    if (std::optional<PendingCredits::Payment> p = pending_.Take(id)) {
        if (CoinsGenerator* coins = CoinsGenerator::instance.get()) {
            coins->AddCash(p->amount, p->credited, p->deliveryPay);
        } else if (!p->credited) {
            platform::Log::Error("GetRewarded: no coin pipeline in the scene; crediting " +
                                 std::to_string(p->amount) + " without the count-up");
            CoinsGenerator::CreditWallet(p->amount, p->deliveryPay);
        }
    }
    co_await platform::Delay{paneloffTime};
    gameObject()->SetActive(false);
}

}  // namespace courier
