/*
 * Runs a cash panel that deals with two separate balances through one label. OnEnable shows the
 * wallet read by PrefsManager, while WatchStatus and UpdateCashText change the balance saved under
 * `kCashKey` and then show that one, so `cashText` holds whichever was written last.
 * WatchAdToGetCash pays through CoinsGenerator and leaves the `kCashKey` balance alone.
 */
#include "progression/store_script.h"

#include <string>

#include "core/hud.h"
#include "platform/math.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "progression/coins_generator.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

void StoreScript::OnEnable() {
    // Through the wallet's own reader: a fresh install holds the wallet's starting 100, not 0.
    if (cashText) cashText->text = std::to_string(PrefsManager::GetCash());
}

// A missing key reads as 0 here, unlike the wallet shown by OnEnable.
void StoreScript::ShowCash() {
    if (cashText) cashText->text = std::to_string(platform::PlayerPrefs::GetInt(kCashKey, 0));
}

void StoreScript::WatchAdToGetCash() {
    RewardedAdsController* rewarded = RewardedAdsController::Instance.get();
    if (!rewarded) {
        platform::Log::Error("StoreScript: no rewarded-ad entry for \"get_cash_100\"");
        return;
    }
    // The reward touches nothing of this panel, so it pays even if the panel is gone by then.
    rewarded->ShowRewardedAd(
        [](bool earned) {
            if (!earned) return;
            // The amount goes into the shared field first, because the two coin calls below take
            // no argument for it.
            GlobalConstant::CoinsToAdd = kRewardedCash;
            if (CoinsGenerator* coins = CoinsGenerator::instance.get()) {
                coins->ActiveCashParticles();
                coins->AnimateCashText();
            } else {
                platform::Log::Error("StoreScript: no coin pipeline; crediting 100 without the count-up");
                CoinsGenerator::CreditWallet(kRewardedCash);
            }
            if (Hud* hub = Hud::instance.get())
                if (hub->NoCashDialouge) hub->NoCashDialouge->SetActive(false);
            AdjustTrackingManager::store_rewarded_cash_count += 1;
        },
        std::string(RewardedPlacement::get_cash_100));
}

void StoreScript::WatchStatus() {
    const int pack = CurrentVideoNo;
    // Both vectors are indexed below, so the pack must fit the shorter one. A missing label is not
    // an error: it is tested separately and costs only the text.
    if (pack < 0 || pack >= static_cast<int>(numberOfvideo.size()) ||
        pack >= static_cast<int>(reward.size())) {
        platform::Log::Error("StoreScript: no video pack " + std::to_string(pack) + "; nothing counted");
        return;
    }
    const std::size_t i = static_cast<std::size_t>(pack);
    const std::string key = VideoKey(pack);
    int watched = platform::PlayerPrefs::GetInt(key, 0) + 1;
    platform::PlayerPrefs::SetInt(key, watched);
    // At or past the pack's count: a counter saved under a larger count must not climb forever unpaid.
    if (watched >= numberOfvideo[i]) {
        // With a count of 3 and 2 already saved, this call makes 3, pays `reward[i]`, saves 0 and
        // the label reads "0 / 3". A count of 1 or less pays on every call. The saturating add
        // keeps a large balance from overflowing.
        const int cash = platform::PlayerPrefs::GetInt(kCashKey, 0);
        platform::PlayerPrefs::SetInt(kCashKey, platform::SaturatingAdd(cash, reward[i]));
        watched = 0;
        platform::PlayerPrefs::SetInt(key, watched);
    }
    if (i < watchvideoCount.size() && watchvideoCount[i])
        watchvideoCount[i]->text = std::to_string(watched) + " / " + std::to_string(numberOfvideo[i]);
    ShowCash();
}

void StoreScript::UpdateCashText(int newCoins) {
    const int cash = platform::PlayerPrefs::GetInt(kCashKey, 0);
    platform::PlayerPrefs::SetInt(kCashKey, platform::SaturatingAdd(cash, newCoins));
    ShowCash();
}

}  // namespace courier
