#include "progression/get_rewarded.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "progression/coins_generator.h"
#include "core/global_constant.h"

namespace courier {

void GetRewarded::OnEnable() {
    // Taken now: a second payer before the pipeline runs must not change what this showing pays.
    Pay(GlobalConstant::CoinsToAdd);
}

void GetRewarded::Pay(int amount) {
    const std::uint64_t id = ++nextPayment_;
    pending_.push_back(Payment{id, amount, false});
    if (!StartAsync(PayAsync(id)).running()) {
        platform::Log::Error("GetRewarded: panel is being destroyed; crediting " + std::to_string(amount) +
                             " at once");
        pending_.pop_back();
        CoinsGenerator::CreditWallet(amount);
    }
}

void GetRewarded::OnDestroy() {
    // The pipeline may be going down in the same teardown, so it cannot be trusted to finish a count-up.
    auto left = std::move(pending_);
    pending_.clear();
    for (const Payment& p : left) {
        if (p.credited) continue;
        platform::Debug::Log("GetRewarded: panel destroyed; credited " + std::to_string(p.amount) +
                             " at once");
        CoinsGenerator::CreditWallet(p.amount);
    }
}

void GetRewarded::OnApplicationPause(bool paused) {
    // A backgrounded app may be killed without another callback.
    if (paused) CreditOutstanding("app paused");
}

void GetRewarded::OnApplicationQuit() {
    CreditOutstanding("quit");
}

void GetRewarded::CreditOutstanding(const char* why) {
    // Collect first: a credit raises the money event, whose listeners may start another payment.
    std::vector<int> due;
    for (Payment& p : pending_) {
        if (p.credited) continue;
        p.credited = true;
        due.push_back(p.amount);
    }
    for (int amount : due) {
        platform::Debug::Log(std::string("GetRewarded: ") + why + ", credited " + std::to_string(amount) +
                             " before the hand-over");
        CoinsGenerator::CreditWallet(amount);
    }
}

platform::Routine GetRewarded::PayAsync(std::uint64_t id) {
    co_await platform::Delay{cashActiveTime};
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Payment& p) { return p.id == id; });
    if (it != pending_.end()) {
        const int amount = it->amount;
        const bool credited = it->credited;
        pending_.erase(it);
        if (CoinsGenerator* coins = CoinsGenerator::instance.get()) {
            coins->AddCash(amount, credited);
        } else if (!credited) {
            platform::Log::Error("GetRewarded: no coin pipeline in the scene; crediting " +
                                 std::to_string(amount) + " without the count-up");
            CoinsGenerator::CreditWallet(amount);
        }
    }
    co_await platform::Delay{paneloffTime};
    gameObject()->SetActive(false);
}

}  // namespace courier
