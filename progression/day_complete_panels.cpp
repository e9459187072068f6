/*
 * Shows the gift panel of a finished day and grants its gift once a rewarded ad has paid.
 * WatchVideoToUnlockReward stores the day in temprewardNum, and the ad's callback leads to
 * UnlockReward, which reads the day from there and passes the work to the store, the coin pipeline
 * or the ad settings. Days count from 1, while the panel list and the gift table count from 0. A
 * missing store or coin pipeline is logged, and the other parts of the gift are still granted.
 */
#include "progression/day_complete_panels.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "progression/coins_generator.h"
#include "progression/enhanced_store_manager.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "services/max_ads_manager.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

// Day 1 is position 0. The result is null for a day outside the list and also for an empty slot,
// so callers test it.
platform::GameObject* DayCompletePanels::Panel(int day) const {
    if (day < 1 || day > static_cast<int>(day_panels.size())) return nullptr;
    return day_panels[static_cast<std::size_t>(day - 1)].get();
}

void DayCompletePanels::ActiveGiftPanel(int panelNum) {
    platform::Debug::Log("ActiveGiftPanel" + std::to_string(panelNum));
    if (panelNum < 1 || panelNum > static_cast<int>(day_panels.size())) {
        platform::Log::Error("DayCompletePanels: no gift panel for day " + std::to_string(panelNum));
        return;
    }
    // Recorded even when the slot holds no panel, so an entry here means the day was accepted, not
    // that something appeared.
    shownPanels.push_back(panelNum);
    if (platform::GameObject* panel = Panel(panelNum)) panel->SetActive(true);
}

void DayCompletePanels::WatchVideoToUnlockReward(int rewardNum) {
    // The callback carries no day, so it is stored before the ad is requested; UnlockReward grants
    // whichever day was asked for last.
    temprewardNum = rewardNum;
    RewardedAdsController* rewarded = RewardedAdsController::Instance.get();
    const std::string placement = std::string(RewardedPlacement::dayReward) + std::to_string(rewardNum);
    if (!rewarded) {
        platform::Log::Error("DayCompletePanels: no rewarded-ad entry for \"" + placement + "\"");
        return;
    }
    // The reward may arrive after a scene change; the gift needs this scene's panels and store.
    platform::Ref<DayCompletePanels> self = this;
    rewarded->ShowRewardedAd(
        [self](bool earned) {
            if (earned && self) self->UnlockReward();
        },
        placement);
}

void DayCompletePanels::UnlockReward() {
    platform::Debug::Log("UnlockReward" + std::to_string(temprewardNum));
    const int day = temprewardNum;
    // This also guards the gift table index below.
    if (day < 1 || day > 7) {
        platform::Log::Error("DayCompletePanels: no gift for day " + std::to_string(day));
        return;
    }
    if (day == 7) {
        if (EnhancedStoreManager* store = EnhancedStoreManager::instance.get())
            store->UnlockAllItems();
        else
            platform::Log::Error("DayCompletePanels: no store; the day-7 items are not unlocked");
        RemoveAds();
        AddExtraCash(kDay7Cash);
    } else {
        // Day 3 reads position 2 and gives vehicle 7; day 5 reads position 4, gives vehicle 9 and
        // adds 1000 cash.
        UnlockVehicle(kGiftVehicle[day - 1]);
        if (day == 5) AddExtraCash(kDay5Cash);
    }
    if (platform::GameObject* panel = Panel(day)) panel->SetActive(false);
}

void DayCompletePanels::UnlockVehicle(int vehicleNum) {
    EnhancedStoreManager* store = EnhancedStoreManager::instance.get();
    if (!store) {
        platform::Log::Error("DayCompletePanels: no store; vehicle " + std::to_string(vehicleNum) +
                             " is not unlocked");
        return;
    }
    // The player paid for the gift with an ad: a catalogue smaller than the gift table gives its highest
    // vehicle not owned yet (the last one when all are owned) rather than nothing.
    const int count = store->GetVehicleCount();
    // An empty store skips the substitution, as there is no last vehicle to fall back on, and the
    // original number goes on to UnlockVehicleByIndex.
    if (vehicleNum >= count && count > 0) {
        // With 8 vehicles and a gift of 9 the search starts at 7; if 7 and 6 are owned it stops at
        // 5.
        int given = count - 1;
        while (given > 0 && store->IsVehicleOwned(given)) --given;
        // The search stops at 0 without testing it. If 0 is owned too, everything is owned and the
        // choice returns to the last vehicle.
        if (store->IsVehicleOwned(given)) given = count - 1;
        platform::Log::Error("DayCompletePanels: the store has no vehicle " + std::to_string(vehicleNum) +
                             " (" + std::to_string(count) + " vehicles); giving vehicle " +
                             std::to_string(given) + " instead");
        vehicleNum = given;
    }
    if (store->UnlockVehicleByIndex(vehicleNum, true))
        platform::Debug::Log("unlocked " + std::to_string(vehicleNum) + " successfully!");
    else
        platform::Debug::Log("Failed to unlock bike (already owned or invalid index)");
}

void DayCompletePanels::AddExtraCash(int newCash) {
    // AddCash takes no amount, so the sum is placed in this shared value before the call. The
    // fallback passes it directly.
    GlobalConstant::CoinsToAdd = newCash;
    if (CoinsGenerator* coins = CoinsGenerator::instance.get()) {
        coins->AddCash();
        return;
    }
    // The gift was earned with an ad; without the pipeline it still has to reach the wallet.
    platform::Log::Error("DayCompletePanels: no coin pipeline; crediting " + std::to_string(newCash) +
                         " without the count-up");
    CoinsGenerator::CreditWallet(newCash);
}

void DayCompletePanels::RemoveAds() {
    // The purchase flag is stored first, so it is saved even when there is no ads manager whose
    // banner could be hidden.
    PrefsManager::RemoveAdsPurchased(1);
    if (MaxAdsManager* ads = MaxAdsManager::Insatance.get()) ads->HideBanner();
    platform::PlayerPrefs::Save();
    platform::Debug::LogError("RemoveAds.....");
}

}  // namespace courier
