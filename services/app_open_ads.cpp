/*
 * Cycles one app-open ad between loading and showing. The launcher turns each return to the
 * foreground into ShowAdIfAvailable, which shows the ad held or starts a load whose result arrives
 * through OnLoadAnswered, ready for a later return. After a show, OnClosed or OnFailedToPresent
 * clears the on-screen flag and loads the next ad, so those answers must reach the manager for the
 * cycle to go on.
 */
#include "services/app_open_ads.h"

#include <exception>

#include "core/prefs_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sdk/sdk_registry.h"
#include "services/analytics_manager.h"
#include "services/max_ads_manager.h"

namespace courier {

using platform::sdk::AdFormat;
using platform::sdk::SdkRegistry;

AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!instance_) {
        instance_ = std::make_unique<AppOpenAdManager>();
        // Copied once, at creation, so a later change of the setting is picked up only after
        // ResetStatics.
        instance_->adUnitId = SdkRegistry::settings().admobAppOpenId;
    }
    return *instance_;
}

void AppOpenAdManager::LoadAOA() {
    hasAd = false;
    isRequesting = true;
    try {
        SdkRegistry::secondAds().Load(AdFormat::AppOpen, adUnitId);
    } catch (const std::exception& e) {
        // A load that threw counts as over; hasAd is already false, so the next permitted show
        // request tries again.
        isRequesting = false;
        platform::Log::Error(std::string("app-open load could not start: ") + e.what());
    }
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (platform::PlayerPrefs::GetInt("RemoveAdsPurchased", 0) == 1) return;
    if (PrefsManager::FirstLevelComplete() != 1) return;  // none before the first delivery
    if (isShowingAd) return;
    if (!hasAd) {
        LoadAOA();
        return;
    }
    auto& ads = SdkRegistry::secondAds();
    if (!ads.IsReady(AdFormat::AppOpen)) {
        // Kept, it would be offered and refused at every return to the game for the rest of the run.
        platform::Debug::LogWarning("app-open ad can no longer be shown; loading a new one");
        LoadAOA();
        return;
    }
    AnalyticsManager::SendAdEvent("Admob", "AppOpen", "Show", "");
    hasAd = false;       // an ad shows once
    isShowingAd = true;  // from the show, so a second request before the SDK's answer shows nothing
    ads.Show(AdFormat::AppOpen, "");
}

void AppOpenAdManager::OnLoadAnswered(bool loaded) {
    // A failed load is not retried here: hasAd stays false, and the next ShowAdIfAvailable that
    // passes its checks loads again.
    hasAd = loaded;
    isRequesting = false;
}

void AppOpenAdManager::OnOpened() {
    isShowingAd = true;
}

void AppOpenAdManager::OnClosed() {
    // Game time goes back to full speed, whatever the scale was before the ad.
    platform::Time::SetTimeScale(1.0f);
    isShowingAd = false;
    LoadAOA();
}

void AppOpenAdManager::OnFailedToPresent() {
    isShowingAd = false;
    LoadAOA();
}

void AppOpenAdManager::ResetStatics() {
    instance_.reset();
}

void AppOpenAdLauncher::Awake() {
    if (Instance && Instance.get() != this) {
        platform::Destroy(gameObject());
        return;
    }
    Instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

void AppOpenAdLauncher::OnApplicationPause(bool paused) {
    // Only the kept launcher reacts, so a duplicate cannot ask for a second ad.
    if (Instance.get() != this) return;
    platform::Debug::Log(std::string("App state = ") + (paused ? "Background" : "Foreground"));
    if (!paused && !MaxAdsManager::IsInterPresent) AppOpenAdManager::Instance().ShowAdIfAvailable();
}

void AppOpenAdLauncher::LoadAppOpen() {
    AppOpenAdManager::Instance().LoadAOA();
}

}  // namespace courier
