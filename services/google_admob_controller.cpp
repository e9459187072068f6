#include "services/google_admob_controller.h"

#include <exception>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

using platform::sdk::AdFormat;
using platform::sdk::SdkRegistry;

namespace {
bool Online() {
    return SdkRegistry::reachability() != platform::sdk::Reachability::NotReachable;
}
void ResetPrimaryClock() {
    if (MaxAdsManager* primary = MaxAdsManager::Insatance.get()) primary->Interstitial_TimeCount = 0.0f;
}
}  // namespace

void GoogleAdMobController::Awake() {
    instance = this;
    const auto& s = SdkRegistry::settings();
    if (bannerID.empty()) bannerID = s.admobBannerId;
    if (interstitialID.empty()) interstitialID = s.admobInterstitialId;
    if (rewardAdUnitId.empty()) rewardAdUnitId = s.admobRewardedId;
    if (deviceIds.empty()) deviceIds = s.admobTestDeviceIds;
}

void GoogleAdMobController::Start() {
    platform::DontDestroyOnLoad(gameObject());
    Invoke("InitializeSdk", 2.0f, [this] { InitializeSdk(); });
}

void GoogleAdMobController::InitializeSdk() {
    if (sdkStarted_) return;
    sdkStarted_ = true;
    auto& ads = SdkRegistry::secondAds();
    // Every copy would hear the shared SDK; only the current holder acts, so nothing happens twice.
    auto mine = [this] { return instance.get() == this; };
    ads.onInitialized.Add(this, [this, mine] {
        if (!mine()) return;
        RequestAndLoadInterstitialAd();
        RequestAndLoadRewardedAd();
        RequestBannerAd();
    });
    ads.onHidden.Add(this, [this, mine](AdFormat f) {
        if (!mine()) return;
        if (f == AdFormat::Interstitial) {
            MaxAdsManager::IsInterPresent = false;
            RequestAndLoadInterstitialAd();
        } else if (f == AdFormat::Rewarded) {
            MaxAdsManager::IsInterPresent = false;
            RequestAndLoadRewardedAd();
        }
    });
    ads.onDisplayFailed.Add(this, [this, mine](AdFormat f, std::string) {
        if (!mine()) return;
        if (f == AdFormat::Interstitial) {
            MaxAdsManager::IsInterPresent = false;
            RequestAndLoadInterstitialAd();
        } else if (f == AdFormat::Rewarded) {
            MaxAdsManager::IsInterPresent = false;
            RequestAndLoadRewardedAd();
        }
    });
    ads.onRewardReceived.Add(this, [this, mine](AdFormat f) {
        if (mine() && f == AdFormat::Rewarded) giveReward = true;
    });
    ads.onLoaded.Add(this, [this, mine](AdFormat f) {
        if (mine() && f == AdFormat::Banner) platform::Debug::Log("Admob banner loaded");
    });
    ads.onLoadFailed.Add(this, [this, mine](AdFormat f, std::string error) {
        if (mine() && f == AdFormat::Banner) platform::Debug::Log("Admob banner failed to load: " + error);
    });
    ads.Initialize();
}

void GoogleAdMobController::Update() {
    if (!giveReward) return;
    giveReward = false;
    try {
        RewardedAdsController::RewardedCompleteEvent("Admob");
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("rewarded delivery failed: ") + e.what());
    } catch (...) {
        platform::Log::Error("rewarded delivery failed");
    }
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
    SdkRegistry::secondAds().Load(AdFormat::Interstitial, interstitialID);
}

void GoogleAdMobController::RequestAndLoadRewardedAd() {
    SdkRegistry::secondAds().Load(AdFormat::Rewarded, rewardAdUnitId);
}

void GoogleAdMobController::RequestBannerAd() {
    auto& ads = SdkRegistry::secondAds();
    if (bannerExists_) ads.DestroyView(AdFormat::Banner);
    ads.Load(AdFormat::Banner, bannerID);
    ads.ShowView(AdFormat::Banner);
    bannerExists_ = true;
    bannerShown = true;
}

void GoogleAdMobController::DestroyBannerAd() {
    if (!bannerExists_) return;
    platform::Debug::Log("Destroying Admob banner");
    SdkRegistry::secondAds().DestroyView(AdFormat::Banner);
    bannerExists_ = false;
    bannerShown = false;
}

bool GoogleAdMobController::isRewardedAdLoaded() const {
    return SdkRegistry::secondAds().IsReady(AdFormat::Rewarded);
}

bool GoogleAdMobController::isInterstitialAdLoaded() const {
    return SdkRegistry::secondAds().IsReady(AdFormat::Interstitial);
}

void GoogleAdMobController::ShowInterstitialAd(const std::string& placement) {
    if (!GARemoteconfig::inter_Ads_Status) return;
    auto& ads = SdkRegistry::secondAds();
    if (ads.IsReady(AdFormat::Interstitial)) {
        MaxAdsManager::IsInterPresent = true;
        ads.Show(AdFormat::Interstitial, placement);
        ++AdjustTrackingManager::interCount;
        ResetPrimaryClock();
        MaxAdsManager::ad_placement_name_inter = placement;
        AdjustTrackingManager::Ad_placement = placement;
        AnalyticsManager::SendAdEvent("Admob", "Int", "Show", placement);
        return;
    }
    RequestAndLoadInterstitialAd();
    if (Online()) AnalyticsManager::SendAdEvent("Admob", "Int", "Fail", placement);
}

void GoogleAdMobController::ShowRewardAd(const std::string& placement) {
    StartAsync(ShowRewardAdAsync(placement));
}

platform::Routine GoogleAdMobController::ShowRewardAdAsync(std::string placement) {
    if (!isShowAd) co_return;
    isShowAd = false;
    AnalyticsManager::SendAdEvent("Admob", "Rewarded", "Click", placement);
    auto& ads = SdkRegistry::secondAds();
    if (ads.IsReady(AdFormat::Rewarded)) {
        ResetPrimaryClock();
        MaxAdsManager::ad_placement_name_rwd = placement;
        AdjustTrackingManager::Ad_placement = placement;
        MaxAdsManager::IsInterPresent = true;
        ads.Show(AdFormat::Rewarded, placement);
        AnalyticsManager::SendAdEvent("Admob", "Rewarded", "Show", placement);
    } else {
        RequestAndLoadRewardedAd();
    }
    co_await platform::Delay{250};
    isShowAd = true;
}

}  // namespace courier
