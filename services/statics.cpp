/*
 * Returns the service singletons and their static settings to a starting state, after the core
 * layer's own reset, so that whatever runs next in the same process does not inherit managers or
 * values from the run before.
 */
#include "services/statics.h"

#include "core/statics.h"
#include "services/ad_memory_manager.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/app_open_ads.h"
#include "services/check_internet.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

void ResetServicesStatics() {
    ResetCoreStatics();
    AdMemoryManager::Reset();
    GARemoteconfig::ResetDefaults();
    firebasecall::ResetDefaults();
    AdjustTrackingManager::ResetAll();
    MaxAdsManager::ResetStatics();
    RewardedAdsController::ResetStatics();
    GoogleAdMobController::ResetStatics();
    AppOpenAdManager::ResetStatics();
    // Only the instance pointer is cleared by this assignment; other static members of the class
    // would need resetting on their own.
    AppOpenAdLauncher::Instance = nullptr;
    AnalyticsManager::instance = nullptr;
    AppmetricaAnalytics::Reset();
    CheckInternet::instance = nullptr;
}

}  // namespace courier
