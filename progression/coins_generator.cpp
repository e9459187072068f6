#include "progression/coins_generator.h"

#include <string>

#include "progression/enhanced_store_manager.h"
#include "progression/global_constant.h"
#include "progression/prefs_manager.h"

namespace courier {

void CoinsGenerator::OnEnable() { instance = this; }

void CoinsGenerator::AddCash() {
    ActiveCashParticles();
    AnimateCashText();
}

void CoinsGenerator::AnimateCashText() { StartAsync(AnimateCashTextAsync()); }

platform::Routine CoinsGenerator::AnimateCashTextAsync() {
    co_await platform::Delay{textTime};
    // Read now, after the wait: a payer that set the pending amount meanwhile is the one paid.
    const int start = PrefsManager::GetCash();
    const int credit = GlobalConstant::CoinsToAdd;
    const int end = SaturatingAdd(start, credit);
    if (Cashtext) Cashtext->text = std::to_string(start);
    co_await platform::WaitForSeconds{0.2f};  // the count-up's length, in game time
    if (Cashtext) Cashtext->text = std::to_string(end);
    if (EnhancedStoreManager::instance) EnhancedStoreManager::instance->AddMoney(credit);
}

}  // namespace courier
