#include "progression/get_rewarded.h"

#include "progression/coins_generator.h"

namespace courier {

void GetRewarded::OnEnable() { StartAsync(PayAsync()); }

platform::Routine GetRewarded::PayAsync() {
    co_await platform::Delay{cashActiveTime};
    // The one credit of this activation; the pipeline reads the pending amount itself.
    if (CoinsGenerator::instance) CoinsGenerator::instance->AddCash();
    co_await platform::Delay{paneloffTime};
    gameObject()->SetActive(false);
}

}  // namespace courier
