/*
 * Decides when an interstitial may appear, shows the primary network's full-screen ads, banner and
 * medium rectangle, and passes interstitial requests it cannot fill to GoogleAdMobController.
 * Start subscribes to the SDK and initializes it; the SDK's answer begins a staged loading of the
 * four formats. Failed interstitial and rewarded loads are retried with growing delays, and a
 * closed ad of either kind loads its successor. Update advances the interstitial clock, delivers a
 * noted reward and ends shows whose closing event never came. The static fields are shared with
 * the second network.
 */
#include "services/max_ads_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/google_admob_controller.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

using platform::sdk::AdFormat;
using platform::sdk::SdkRegistry;

bool MaxAdsManager::AdsRemoved() {
    return platform::PlayerPrefs::GetInt("RemoveAdsPurchased", 0) == 1;
}

void MaxAdsManager::Awake() {
    // The first object keeps the reference; a later copy leaves it alone, and Start then registers
    // no handlers for that copy.
    if (!Insatance) Insatance = this;
    platform::DontDestroyOnLoad(gameObject());
    Interstitial_TimeCount = 0.0f;
    const auto& s = SdkRegistry::settings();
    if (MaxSdkKey.empty()) MaxSdkKey = s.maxSdkKey;
    if (InterstitialAdUnitId.empty()) InterstitialAdUnitId = s.maxInterstitialAdUnitId;
    if (RewardedAdUnitId.empty()) RewardedAdUnitId = s.maxRewardedAdUnitId;
    if (BannerAdUnitId.empty()) BannerAdUnitId = s.maxBannerAdUnitId;
    // The unit comes from the first source that has one: the value already on the object, the SDK
    // setting, then the placeholder, which InitializeMRecAds recognises and does not load.
    if (MRecAdUnitId.empty())
        MRecAdUnitId = s.maxMRecAdUnitId.empty() ? std::string(kMRecPlaceholder) : s.maxMRecAdUnitId;
    if (AppOpenAdUnitId.empty()) AppOpenAdUnitId = s.maxAppOpenAdUnitId;
}

void MaxAdsManager::Start() {
    // The SDK's callbacks are shared by every copy; only the holder of Insatance listens, so a copy
    // from a reloaded start-up scene cannot hand out a reward twice.
    if (Insatance.get() != this) return;
    auto& ads = SdkRegistry::primaryAds();
    ads.onInitialized.Add(this, [this] { OnSdkInitialized(); });
    ads.onLoaded.Add(this, [this](AdFormat f) { OnLoaded(f); });
    ads.onLoadFailed.Add(this, [this](AdFormat f, std::string error) { OnLoadFailed(f, error); });
    ads.onDisplayed.Add(this, [this](AdFormat f) { OnDisplayed(f); });
    ads.onClicked.Add(this, [](AdFormat f) {
        if (f == AdFormat::Rewarded) platform::Time::SetTimeScale(1.0f);
    });
    ads.onDisplayFailed.Add(this, [this](AdFormat f, std::string) { OnDisplayFailed(f); });
    ads.onHidden.Add(this, [this](AdFormat f) { OnHidden(f); });
    ads.onRewardReceived.Add(this, [this](AdFormat f) {
        // Tied to the show it came for; a repeat of it is dropped by the rewarded entry.
        if (f != AdFormat::Rewarded || rewardShow_ == 0) return;
        // Noted for Update, which delivers it. rewardFor_ keeps the show's number even if a new
        // rewarded show replaces rewardShow_ before then.
        giveReward = true;
        rewardFor_ = rewardShow_;
    });
    // Every format's paid impression goes to the revenue reports with the unit the SDK names.
    ads.onRevenuePaid.Add(this, [](const platform::sdk::AdRevenue& paid) {
        if (AnalyticsManager* reports = AnalyticsManager::instance.get()) reports->AdjustRevReport_Max("", paid);
    });
    ads.Initialize();
}

void MaxAdsManager::OnSdkInitialized() {
    sdkInitialized = true;
    StartAsync(StagedSetupAsync());
}

// Counted from the SDK's answer, the interstitial loads at once, the rewarded ad after about 1 s,
// the banner after 2 s and the medium rectangle after 3 s, so the loads do not all start together.
platform::Routine MaxAdsManager::StagedSetupAsync() {
    InitializeInterstitialAds();
    co_await platform::Delay{1000};
    InitializeRewardedAds();
    co_await platform::Delay{1000};
    InitializeBannerAds();
    co_await platform::Delay{1000};
    InitializeMRecAds();
}

void MaxAdsManager::InitializeInterstitialAds() {
    LoadInterstitial();
}
void MaxAdsManager::InitializeRewardedAds() {
    LoadRewardedAd();
}

void MaxAdsManager::InitializeBannerAds() {
    // Bottom centre, transparent background, extra parameter "pisw" = "true": layout details the desktop
    // stand-in has no use for.
    SdkRegistry::primaryAds().Load(AdFormat::Banner, BannerAdUnitId);
}

void MaxAdsManager::InitializeMRecAds() {
    if (MRecAdUnitId.empty() || MRecAdUnitId == kMRecPlaceholder) {
        platform::Debug::Log("MREC Loaded False error no medium-rectangle unit is configured");
        return;
    }
    SdkRegistry::primaryAds().Load(AdFormat::MRec, MRecAdUnitId);
}

void MaxAdsManager::LoadInterstitial() {
    // The check sits in the loader itself, so it also covers retries and the reload after a close.
    // Once ads are removed no load is issued, so no failure comes back and the retry chain ends.
    if (AdsRemoved()) return;
    SdkRegistry::primaryAds().Load(AdFormat::Interstitial, InterstitialAdUnitId);
}

// Has no check for removed ads: rewarded ads remain available after that purchase.
void MaxAdsManager::LoadRewardedAd() {
    SdkRegistry::primaryAds().Load(AdFormat::Rewarded, RewardedAdUnitId);
}

void MaxAdsManager::OnLoaded(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            // A success ends the run of failures, so the next failure waits 2 s again.
            interstitialRetryAttempt = 0;
            break;
        case AdFormat::Rewarded:
            IsRewardedLoaded = true;
            rewardedRetryAttempt = 0;
            break;
        case AdFormat::Banner:
            isBannerLoaded = true;
            break;
        case AdFormat::MRec:
            isMRECLoaded = true;
            platform::Debug::Log("MREC Loaded True ad info " + MRecAdUnitId);
            break;
        case AdFormat::AppOpen:
            break;
    }
}

void MaxAdsManager::OnLoadFailed(AdFormat format, const std::string& error) {
    switch (format) {
        case AdFormat::Interstitial: {
            ++interstitialRetryAttempt;
            // ldexp(1, n) is 2 to the power n: the first failure waits 2 s, the third 8 s and the
            // sixth 64 s. The seventh and later ones also wait 64 s, because the exponent stops at
            // 6.
            const float delay = std::ldexp(1.0f, std::min(kMaxRetryExponent, interstitialRetryAttempt));
            Invoke("LoadInterstitial", delay, [this] { LoadInterstitial(); });
            break;
        }
        case AdFormat::Rewarded: {
            IsRewardedLoaded = false;
            ++rewardedRetryAttempt;
            const float delay = std::ldexp(1.0f, std::min(kMaxRetryExponent, rewardedRetryAttempt));
            Invoke("LoadRewardedAd", delay, [this] { LoadRewardedAd(); });
            break;
        }
        // Unlike the two formats above, the banner and the medium rectangle only clear their flag;
        // no retry is scheduled for them here.
        case AdFormat::Banner:
            isBannerLoaded = false;
            break;
        case AdFormat::MRec:
            isMRECLoaded = false;
            platform::Debug::Log("MREC Loaded False error " + error);
            break;
        case AdFormat::AppOpen:
            break;
    }
}

void MaxAdsManager::OnDisplayed(AdFormat format) {
    if (format == AdFormat::Rewarded) platform::Time::SetTimeScale(1.0f);
}

// A show that failed to open ends here. Close takes it out of show_, so a late close event for the
// same show is ignored by OnHidden.
void MaxAdsManager::OnDisplayFailed(AdFormat format) {
    if (!show_.Close(format)) return;  // not ours, or given up already
    IsInterPresent = false;
    if (format == AdFormat::Interstitial) {
        LoadInterstitial();
    } else if (format == AdFormat::Rewarded) {
        RewardedAdsController::ShowClosed(rewardShow_);
        LoadRewardedAd();
    }
}

void MaxAdsManager::OnHidden(AdFormat format) {
    if (!show_.Close(format)) {
        platform::Debug::LogWarning("Max close of an ad already given up; ignored");
        return;
    }
    AfterClose(format);
}

void MaxAdsManager::AfterClose(AdFormat format) {
    if (format == AdFormat::Interstitial) {
        platform::Time::SetTimeScale(1.0f);
        IsInterPresent = false;
        // The clock was already reset when the ad was shown; this second reset drops whatever was
        // counted while it was open. With a 60 s interval and 20 s counted during the ad, the next
        // one is due after 60 s more, not 40.
        Interstitial_TimeCount = 0.0f;
        LoadInterstitial();
        RestartMusic.Invoke();
    } else if (format == AdFormat::Rewarded) {
        IsInterPresent = false;
        platform::Time::SetTimeScale(1.0f);
        RewardedAdsController::ShowClosed(rewardShow_);
        LoadRewardedAd();
        RestartMusic.Invoke();
    }
}

void MaxAdsManager::Update() {
    if (!AdsRemoved()) Interstitial_TimeCount += platform::Time::deltaTime();
    if (giveReward) {
        // Cleared before the call and handled ahead of the overdue check, so a reward noted by now
        // is delivered before ShowClosed ends an overdue show.
        giveReward = false;
        RewardedAdsController::DeliverReward("Max", rewardFor_);
    }
    if (auto overdue = show_.TakeOverdue()) {
        platform::Debug::LogWarning("Max full-screen ad never closed; treated as closed");
        AfterClose(*overdue);
    }
}

// ---------------------------------------------------------------- interstitials

void MaxAdsManager::ShowInterstitial(const std::string& placement) {
    RequestInterstitial(placement, Gate::Usual);
}
void MaxAdsManager::ShowInterstitialAdOnDemand(const std::string& placement) {
    RequestInterstitial(placement, Gate::OnDemand);
}
void MaxAdsManager::ShowInterstitialAdDirect(const std::string& placement) {
    RequestInterstitial(placement, Gate::Direct);
}

void MaxAdsManager::RequestInterstitial(const std::string& placement, Gate gate) {
    // Removed ads mean no interstitial at all: the on-demand and direct requests skip only the clock and
    // the first-ad rule.
    if (AdsRemoved()) return;
    if (gate == Gate::Usual) {
        // No interstitial before the first delivery has opened them.
        if (GARemoteconfig::ActiveFirstAdAfterLevel == 1 &&
            platform::PlayerPrefs::GetInt("activeInterAds", 0) != 1)
            return;
    }
    if (!GARemoteconfig::inter_Ads_Status) return;
    // With an interval of 60 and the clock at 45 s, the usual and on-demand requests stop here and
    // the direct one goes on; at exactly 60 s all three pass. A stopped request leaves no trace:
    // no placement, no load and no analytics event.
    if (gate != Gate::Direct &&
        Interstitial_TimeCount < static_cast<float>(GARemoteconfig::inter_Frequency_Value))
        return;

    ad_placement_name_inter = placement;
    AdjustTrackingManager::Ad_placement = placement;

    auto& ads = SdkRegistry::primaryAds();
    if (ads.IsReady(AdFormat::Interstitial)) {
        Interstitial_TimeCount = 0.0f;
        IsInterPresent = true;
        ++AdjustTrackingManager::interCount;
        platform::Debug::Log("Interstitial show");
        // Registered before Show, so a failure reported from inside that call would already find a
        // show to close.
        show_.Open(AdFormat::Interstitial);
        ads.Show(AdFormat::Interstitial, placement);
        AnalyticsManager::SendAdEvent("Max", "Interstitial", "Show", placement);
        AnalyticsManager::GameAnalyticsAdEvent(GAAdAction::Show, GAAdType::Interstitial, "Max", placement);
        return;
    }

    // Hands the request to the second network. If that shows an ad, it resets this clock through
    // Insatance; if it has none ready, the clock keeps its value and the next request may try
    // again at once.
    auto failOver = [&placement] {
        if (GoogleAdMobController* second = GoogleAdMobController::instance.get())
            second->ShowInterstitialAd(placement);
        else
            platform::Debug::LogWarning("no second ad network to fall over to");
    };
    if (gate == Gate::Usual) {
        LoadInterstitial();
        failOver();
    } else {
        failOver();
        LoadInterstitial();
    }
    // Describes this network alone, so it is sent even when the second network filled the request
    // and reported its own show.
    AnalyticsManager::SendAdEvent("Max", "Interstitial", "Fail", placement);
    AnalyticsManager::GameAnalyticsAdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, "Max", placement);
}

// ---------------------------------------------------------------- rewarded

void MaxAdsManager::ShowRewardedAd(const std::string& placement) {
    StartAsync(ShowRewardedAdAsync(placement));
}

platform::Routine MaxAdsManager::ShowRewardedAdAsync(std::string placement) {
    // The gate stays shut for 250 ms after an accepted call, ad or no ad, so a quick second call
    // cannot open another show and replace rewardShow_.
    if (!isShowAd) co_return;
    isShowAd = false;
    auto& ads = SdkRegistry::primaryAds();
    if (ads.IsReady(AdFormat::Rewarded)) {
        IsInterPresent = true;
        Interstitial_TimeCount = 0.0f;
        // The ad is used up by showing it; the flag turns true again when OnLoaded reports the
        // next one.
        IsRewardedLoaded = false;
        show_.Open(AdFormat::Rewarded);
        rewardShow_ = RewardedAdsController::BindShow("Max");
        ads.Show(AdFormat::Rewarded, placement);
        ad_placement_name_rwd = placement;
        AdjustTrackingManager::Ad_placement = placement;
        AnalyticsManager::SendAdEvent("Max", "Rewarded", "Show", placement);
        AnalyticsManager::GameAnalyticsAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "Max", placement);
    }
    co_await platform::Delay{250};
    isShowAd = true;
}

// ---------------------------------------------------------------- banner and medium rectangle

void MaxAdsManager::ShowMaxBanner() {
    if (AdsRemoved()) return;
    SdkRegistry::primaryAds().ShowView(AdFormat::Banner);
    if (GoogleAdMobController* second = GoogleAdMobController::instance.get()) second->DestroyBannerAd();
}

void MaxAdsManager::HideBanner() {
    SdkRegistry::primaryAds().HideView(AdFormat::Banner);
    // Hiding as the ads are removed (the last day's gift): the second network's banner goes too, or it
    // would stay up for the rest of the run.
    if (AdsRemoved())
        if (GoogleAdMobController* second = GoogleAdMobController::instance.get()) second->DestroyBannerAd();
}

void MaxAdsManager::ShowMREC() {
    platform::Debug::Log("ShowMREC");
    // Before a successful load the call is dropped, not remembered, so the caller has to ask again
    // later.
    if (isMRECLoaded) SdkRegistry::primaryAds().ShowView(AdFormat::MRec);
}

void MaxAdsManager::HideMREC() {
    SdkRegistry::primaryAds().HideView(AdFormat::MRec);
}

bool MaxAdsManager::isInternetAvailable() const {
    return SdkRegistry::reachability() != platform::sdk::Reachability::NotReachable;
}

void MaxAdsManager::ShowMaxDebuger() {
    platform::Debug::Log("the mediation debugger is not part of the desktop build");
}

void MaxAdsManager::HighEndDeviceCheck() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Converted to double before multiplying, so the product cannot overflow a long. sysconf
    // answers -1 for a value it cannot give; the result is then 0 MB and the device does not count
    // as high-end. For example, 1048576 pages of 4096 bytes make 4096 MB, which is above the
    // limit, while exactly 2048 MB is not.
    const double megabytes =
        pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize / (1024.0 * 1024.0) : 0;
    isHighEndDevice = megabytes > 2048.0;
}

void MaxAdsManager::ResetStatics() {
    Insatance = nullptr;
    IsInterPresent = false;
    ad_placement_name_inter.clear();
    ad_placement_name_rwd.clear();
    isHighEndDevice = false;
    // Drops the subscribers as well, so a listener has to subscribe again after this call.
    RestartMusic.Clear();
}

}  // namespace courier
