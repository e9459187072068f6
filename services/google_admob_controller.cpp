/*
 * Loads and shows the second network's interstitial, rewarded and banner ads, and passes app-open
 * events on to AppOpenAdManager. Start delays InitializeSdk, which subscribes to the shared SDK
 * events and then starts the SDK; its answer requests the first ads. A full-screen show is opened
 * in show_ before the SDK call, and the hidden, failed or overdue path closes it and runs
 * AfterClose, which loads the next ad. A reward is only noted in the SDK event and handed out by
 * Update. The interstitial clock, the last placements and IsInterPresent belong to MaxAdsManager
 * and are shared with it.
 */
#include "services/google_admob_controller.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sdk/sdk_registry.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/app_open_ads.h"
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
bool AdsRemoved() {
    return platform::PlayerPrefs::GetInt("RemoveAdsPurchased", 0) == 1;
}
// An ad of this network also restarts the primary network's interval, so both together keep the
// spacing between ads. With no primary object there is no clock to reset.
void ResetPrimaryClock() {
    if (MaxAdsManager* primary = MaxAdsManager::Insatance.get()) primary->Interstitial_TimeCount = 0.0f;
}
}  // namespace

void GoogleAdMobController::Awake() {
    // Assigned without a check, so a later copy takes over; the handlers of the earlier one then
    // fail their ownership test and do nothing.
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
    // The flag is set before the subscriptions, so a second call on this object adds no second set
    // of handlers.
    if (sdkStarted_) return;
    sdkStarted_ = true;
    auto& ads = SdkRegistry::secondAds();
    // Every copy would hear the shared SDK; only the current holder acts, so nothing happens twice.
    auto mine = [this] { return instance.get() == this; };
    ads.onInitialized.Add(this, [this, mine] {
        if (mine()) OnSdkInitialized();
    });
    ads.onDisplayed.Add(this, [mine](AdFormat f) {
        if (mine() && f == AdFormat::AppOpen) AppOpenAdManager::Instance().OnOpened();
    });
    ads.onHidden.Add(this, [this, mine](AdFormat f) {
        if (!mine()) return;
        if (f == AdFormat::AppOpen) {
            AppOpenAdManager::Instance().OnClosed();
            return;
        }
        // Close answers false when Update has already given this show up. Running AfterClose again
        // would report the close twice and could clear IsInterPresent under a later ad.
        if (!show_.Close(f)) {
            platform::Debug::LogWarning("Admob close of an ad already given up; ignored");
            return;
        }
        AfterClose(f);
    });
    ads.onDisplayFailed.Add(this, [this, mine](AdFormat f, std::string) {
        if (!mine()) return;
        if (f == AdFormat::AppOpen) {
            AppOpenAdManager::Instance().OnFailedToPresent();
            return;
        }
        if (show_.Close(f)) AfterClose(f);
    });
    // The reward is only noted here and paid out in Update. The show's number is copied now,
    // because rewardShow_ changes when another rewarded ad starts; it is not cleared at the close,
    // so a reward that arrives after the close still finds its show.
    ads.onRewardReceived.Add(this, [this, mine](AdFormat f) {
        if (!mine() || f != AdFormat::Rewarded || rewardShow_ == 0) return;
        giveReward = true;
        rewardFor_ = rewardShow_;
    });
    ads.onLoaded.Add(this, [mine](AdFormat f) {
        if (!mine()) return;
        if (f == AdFormat::Banner) platform::Debug::Log("Admob banner loaded");
        if (f == AdFormat::AppOpen) AppOpenAdManager::Instance().OnLoadAnswered(true);
    });
    ads.onLoadFailed.Add(this, [mine](AdFormat f, std::string error) {
        if (!mine()) return;
        if (f == AdFormat::Banner) platform::Debug::Log("Admob banner failed to load: " + error);
        if (f == AdFormat::AppOpen) AppOpenAdManager::Instance().OnLoadAnswered(false);
    });
    // Each format's paid impression goes to the revenue reports with this network's unit of that format.
    ads.onRevenuePaid.Add(this, [this, mine](const platform::sdk::AdRevenue& paid) {
        AnalyticsManager* reports = AnalyticsManager::instance.get();
        if (!mine() || !reports) return;
        using Report = AppmetricaAnalytics::AdFormat;
        switch (paid.format) {
            case AdFormat::Banner:
                reports->AdjustRevReport_Admob(paid, Report::Banner, bannerID);
                break;
            case AdFormat::Interstitial:
                reports->AdjustRevReport_Admob(paid, Report::Interstitial, interstitialID);
                break;
            case AdFormat::Rewarded:
                reports->AdjustRevReport_Admob(paid, Report::Rewarded, rewardAdUnitId);
                break;
            case AdFormat::AppOpen:
                reports->AdjustRevReport_Admob(paid, Report::AppOpen, AppOpenAdManager::Instance().adUnitId);
                break;
            // This object holds no unit id for medium rectangles, so the one named in the payment
            // is passed on.
            case AdFormat::MRec:
                reports->AdjustRevReport_Admob(paid, Report::MREC, paid.unitId);
                break;
        }
    });
    // Comes last, so that the handlers above are in place before the SDK can answer.
    ads.Initialize();
}

void GoogleAdMobController::OnSdkInitialized() {
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    RequestBannerAd();
    if (AppOpenAdLauncher::Instance) AppOpenAdLauncher::Instance->LoadAppOpen();
}

// Shared ending of closed, failed and overdue shows. The caller has already taken the show out of
// show_, so a second event for it does not get this far.
void GoogleAdMobController::AfterClose(AdFormat format) {
    MaxAdsManager::IsInterPresent = false;
    if (format == AdFormat::Interstitial) {
        RequestAndLoadInterstitialAd();
    } else if (format == AdFormat::Rewarded) {
        RewardedAdsController::ShowClosed(rewardShow_);
        RequestAndLoadRewardedAd();
    }
}

void GoogleAdMobController::Update() {
    // The reward goes out before the overdue check, so when both fall in one frame DeliverReward
    // runs ahead of ShowClosed. The flag drops first, so one note leads to one delivery.
    if (giveReward) {
        giveReward = false;
        RewardedAdsController::DeliverReward("Admob", rewardFor_);
    }
    if (auto overdue = show_.TakeOverdue()) {
        platform::Debug::LogWarning("Admob full-screen ad never closed; treated as closed");
        AfterClose(*overdue);
    }
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
    SdkRegistry::secondAds().Load(AdFormat::Interstitial, interstitialID);
}

void GoogleAdMobController::RequestAndLoadRewardedAd() {
    SdkRegistry::secondAds().Load(AdFormat::Rewarded, rewardAdUnitId);
}

void GoogleAdMobController::RequestBannerAd() {
    // A player who bought the removal of ads sees no banner of either network.
    if (AdsRemoved()) return;
    auto& ads = SdkRegistry::secondAds();
    // The existing view goes first, so a repeated request replaces the banner instead of adding to
    // it.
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

void GoogleAdMobController::ShowBanner() {
    // The purchase is checked again because it may come after the banner was created and hidden.
    if (!bannerExists_ || AdsRemoved()) return;
    SdkRegistry::secondAds().ShowView(AdFormat::Banner);
    bannerShown = true;
}

void GoogleAdMobController::HideBanner() {
    // Hiding leaves bannerExists_ true, so ShowBanner can bring the same view back without a new
    // load; DestroyBannerAd clears both flags.
    if (!bannerExists_) return;
    platform::Debug::Log("Hiding Admob banner");
    SdkRegistry::secondAds().HideView(AdFormat::Banner);
    bannerShown = false;
}

void GoogleAdMobController::DestroyInterstitialAd() {
    // The stand-in keeps no interstitial object apart from its ready state: a new load replaces it.
    platform::Debug::Log("Admob interstitial destroyed");
}

bool GoogleAdMobController::isRewardedAdLoaded() const {
    return SdkRegistry::secondAds().IsReady(AdFormat::Rewarded);
}

bool GoogleAdMobController::isInterstitialAdLoaded() const {
    return SdkRegistry::secondAds().IsReady(AdFormat::Interstitial);
}

void GoogleAdMobController::OpenAdInspector() {
    platform::Debug::Log("the ad inspector is not part of the desktop build");
}

void GoogleAdMobController::ShowInterstitialAd(const std::string& placement) {
    // Checked here as well as at the primary network: a removed-ads player gets no interstitial by any
    // path, the direct and on-demand requests included.
    if (AdsRemoved()) return;
    if (!GARemoteconfig::inter_Ads_Status) return;
    auto& ads = SdkRegistry::secondAds();
    if (ads.IsReady(AdFormat::Interstitial)) {
        MaxAdsManager::IsInterPresent = true;
        // Open precedes Show, so a failure or close reported during the Show call would already
        // find the show registered.
        show_.Open(AdFormat::Interstitial);
        ads.Show(AdFormat::Interstitial, placement);
        ++AdjustTrackingManager::interCount;
        ResetPrimaryClock();
        MaxAdsManager::ad_placement_name_inter = placement;
        AdjustTrackingManager::Ad_placement = placement;
        AnalyticsManager::SendAdEvent("Admob", "Int", "Show", placement);
        return;
    }
    // Nothing was ready: the load serves a later call and this one shows nothing. The failure
    // event needs a connection, so offline attempts are left out of the figures.
    RequestAndLoadInterstitialAd();
    if (Online()) AnalyticsManager::SendAdEvent("Admob", "Int", "Fail", placement);
}

void GoogleAdMobController::ShowRewardAd(const std::string& placement) {
    StartAsync(ShowRewardAdAsync(placement));
}

platform::Routine GoogleAdMobController::ShowRewardAdAsync(std::string placement) {
    // isShowAd closes here and opens again 250 ms later, whether or not an ad was ready. A second
    // call after 100 ms ends at this line; one after 300 ms goes through.
    if (!isShowAd) co_return;
    isShowAd = false;
    AnalyticsManager::SendAdEvent("Admob", "Rewarded", "Click", placement);
    auto& ads = SdkRegistry::secondAds();
    if (ads.IsReady(AdFormat::Rewarded)) {
        ResetPrimaryClock();
        MaxAdsManager::ad_placement_name_rwd = placement;
        AdjustTrackingManager::Ad_placement = placement;
        MaxAdsManager::IsInterPresent = true;
        show_.Open(AdFormat::Rewarded);
        // Bound before Show, since the reward handler drops a reward while rewardShow_ is 0 and
        // otherwise credits it to the number held here.
        rewardShow_ = RewardedAdsController::BindShow("Admob");
        ads.Show(AdFormat::Rewarded, placement);
        AnalyticsManager::SendAdEvent("Admob", "Rewarded", "Show", placement);
    } else {
        RequestAndLoadRewardedAd();
    }
    co_await platform::Delay{250};
    isShowAd = true;
}

void GoogleAdMobController::ResetStatics() {
    instance = nullptr;
}

}  // namespace courier
