#include "services/rewarded_ads_controller.h"

#include <algorithm>
#include <exception>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"

namespace courier {

using platform::sdk::AdFormat;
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

/// The primary network has a rewarded ad it can show now. Its loaded flag alone is not enough: an ad
/// that expired in the SDK leaves the flag set, and choosing the primary network then shows nothing at
/// all, not even the no-ads notice. A stale flag is cleared and a new ad asked for.
bool PrimaryReady(MaxAdsManager* primary) {
    if (!primary || !primary->IsRewardedLoaded) return false;
    if (SdkRegistry::primaryAds().IsReady(AdFormat::Rewarded)) return true;
    platform::Debug::LogWarning("Max rewarded ad was marked loaded but the SDK has none; loading again");
    primary->IsRewardedLoaded = false;
    primary->LoadRewardedAd();
    return false;
}

}  // namespace

void RewardedAdsController::Awake() {
    if (!Instance) Instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

bool RewardedAdsController::AdOnScreen() {
    return std::any_of(requests_.begin(), requests_.end(),
                       [](const Request& r) { return r.show != 0 && !r.closed; });
}

void RewardedAdsController::DropExpired() {
    const float now = platform::Time::realtimeSinceStartup();
    std::erase_if(requests_, [now](const Request& r) {
        return r.closed && now - r.closedAt > kLateRewardSeconds;
    });
}

void RewardedAdsController::ShowRewardedAd(std::function<void(bool)> Callback, std::string placement) {
    DropExpired();
    if (MaxAdsManager::IsInterPresent || AdOnScreen()) {
        platform::Debug::LogWarning("rewarded request \"" + placement +
                                    "\" refused: a full-screen ad is on screen");
        return;
    }
    if (!requests_.empty() && requests_.front().closed) {
        platform::Debug::LogWarning("rewarded request \"" + placement +
                                    "\" turned away: the last ad's reward may still come");
        SdkRegistry::toast().ShowShort(kNoAdsText);
        return;
    }
    // The latest request takes the place of an earlier one that never got an ad; one whose ad was shown
    // keeps its claim on that ad's reward.
    std::erase_if(requests_, [](const Request& r) { return r.show == 0; });
    requests_.push_back(Request{++lastRequest_, Callback, placement});
    RewardActionResult = std::move(Callback);
    MaxAdsManager::ad_placement_name_rwd = placement;

    MaxAdsManager* primary = MaxAdsManager::Insatance.get();
    if (PrimaryReady(primary)) {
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

std::uint64_t RewardedAdsController::BindShow(std::string_view sdkName) {
    if (requests_.empty() || requests_.back().id != lastRequest_ || requests_.back().show != 0) {
        platform::Debug::LogWarning(std::string(sdkName) + " rewarded ad shown with no request waiting");
        return 0;
    }
    requests_.back().show = ++lastShow_;
    return lastShow_;
}

void RewardedAdsController::ShowClosed(std::uint64_t show) {
    if (show == 0) return;
    for (Request& r : requests_) {
        if (r.show != show || r.closed) continue;
        r.closed = true;
        r.closedAt = platform::Time::realtimeSinceStartup();
    }
    DropExpired();
}

void RewardedAdsController::DeliverReward(std::string_view sdkName, std::uint64_t show) {
    DropExpired();
    auto it = std::find_if(requests_.begin(), requests_.end(),
                           [show](const Request& r) { return show != 0 && r.show == show; });
    if (it == requests_.end()) {
        platform::Debug::LogWarning(std::string(sdkName) + " reward of show " + std::to_string(show) +
                                    " dropped: already paid, or its request is gone");
        return;
    }
    Pay(it, sdkName);
}

void RewardedAdsController::RewardedCompleteEvent(std::string_view sdkName) {
    auto it = std::find_if(requests_.begin(), requests_.end(),
                           [](const Request& r) { return r.id == lastRequest_; });
    if (it == requests_.end()) {
        platform::Debug::LogWarning(std::string(sdkName) + " reward with no unpaid request; dropped");
        return;
    }
    Pay(it, sdkName);
}

void RewardedAdsController::Pay(std::vector<Request>::iterator request, std::string_view sdkName) {
    // Out of the list before the callback runs: whatever the callback does (a new request, a throw), this
    // request is paid once.
    Request r = std::move(*request);
    requests_.erase(request);
    if (r.id == lastRequest_) RewardActionResult = nullptr;
    try {
        // The ad's close already restored the time scale; a reward arriving after it must not undo the
        // pause of a player who opened the pause menu since.
        if (!(r.closed && platform::Time::timeScale() == 0.0f)) platform::Time::SetTimeScale(1.0f);
        if (r.callback) r.callback(true);
        AnalyticsManager::SendAdEvent(sdkName, "Rewarded", "Complete", r.placement);
        ++AdjustTrackingManager::RewardCount;
    } catch (const std::exception& e) {
        AnalyticsManager::GameAnalyticsDesignEvent("Exception_RMaxEvent" + std::string(e.what()));
        platform::Log::Error("rewarded delivery for \"" + r.placement + "\" failed: " + e.what());
    } catch (...) {
        AnalyticsManager::GameAnalyticsDesignEvent("Exception_RMaxEventunknown exception");
        platform::Log::Error("rewarded delivery for \"" + r.placement + "\" failed");
    }
}

void RewardedAdsController::ResetStatics() {
    Instance = nullptr;
    RewardActionResult = nullptr;
    requests_.clear();
    lastRequest_ = 0;
    lastShow_ = 0;
}

}  // namespace courier
