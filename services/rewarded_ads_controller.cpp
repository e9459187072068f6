#include "services/rewarded_ads_controller.h"

#include <exception>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"

namespace courier {

using platform::sdk::Reachability;
using platform::sdk::SdkRegistry;

namespace {

std::string_view ReachabilityName(Reachability r) {
    switch (r) {
        case Reachability::NotReachable:
            return "NotReachable";
        case Reachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case Reachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

}  // namespace

void RewardedAdsController::Awake() {
    if (!Instance) Instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

void RewardedAdsController::ShowRewardedAd(std::function<void(bool)> Callback, std::string placement) {
    RewardActionResult = std::move(Callback);
    MaxAdsManager::ad_placement_name_rwd = placement;

    MaxAdsManager* primary = MaxAdsManager::Insatance.get();
    if (primary && primary->IsRewardedLoaded) {
        primary->ShowRewardedAd(placement);
        return;
    }
    const Reachability reach = SdkRegistry::reachability();
    const bool online = reach != Reachability::NotReachable;
    platform::Debug::Log("Internet reachability " + std::string(ReachabilityName(reach)));
    if (online) {
        platform::Debug::Log("Max rewarded ad not available: " + placement);
        AnalyticsManager::SendAdEvent("Max", "Rewarded", "Fail", placement);
        AnalyticsManager::GameAnalyticsAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, "Max",
                                               placement);
    }

    GoogleAdMobController* second = GoogleAdMobController::instance.get();
    if (second && second->isRewardedAdLoaded()) {
        second->ShowRewardAd(placement);
        return;
    }
    if (second) second->RequestAndLoadRewardedAd();
    if (online) {
        platform::Debug::Log("Admob rewarded ad not available: " + placement);
        AnalyticsManager::SendAdEvent("Admob", "Rewarded", "Fail", placement);
        AnalyticsManager::GameAnalyticsAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, "Admob",
                                               placement);
    }
    SdkRegistry::toast().ShowShort(kNoAdsText);
}

void RewardedAdsController::RewardedCompleteEvent(std::string_view sdkName) {
    try {
        platform::Time::SetTimeScale(1.0f);
        if (RewardActionResult) {
            // A copy: the callback may start a new request, which replaces the slot while it runs.
            auto callback = RewardActionResult;
            callback(true);
        }
        AnalyticsManager::SendAdEvent(sdkName, "Rewarded", "Complete", MaxAdsManager::ad_placement_name_rwd);
        ++AdjustTrackingManager::RewardCount;
    } catch (const std::exception& e) {
        AnalyticsManager::GameAnalyticsDesignEvent("Exception_RMaxEvent" + std::string(e.what()));
        throw;
    } catch (...) {
        AnalyticsManager::GameAnalyticsDesignEvent("Exception_RMaxEventunknown exception");
        throw;
    }
}

}  // namespace courier
