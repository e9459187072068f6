#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/sdk/ad_network.h"
#include "services/full_screen_show.h"

namespace courier {

/// The second ad network: fallback interstitial and rewarded ads, the banner shown until the primary
/// banner replaces it, and the host of the app-open ads' SDK answers. Survives scene loads; the newest
/// object wins `instance`.
class GoogleAdMobController : public platform::Behaviour {
public:
    static inline platform::Ref<GoogleAdMobController> instance;

    // Unit ids; empty ones are filled from the SDK settings when the object is created.
    std::string bannerID;
    std::string interstitialID;
    std::string rewardAdUnitId;
    std::vector<std::string> deviceIds;

    bool giveReward = false;
    bool isShowAd = true;
    bool bannerShown = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Fail-over target of the primary interstitial requests; nothing while ads are removed.
    void ShowInterstitialAd(const std::string& placement);
    /// Fail-over target of the rewarded entry; ignored within 250 ms of the last request.
    void ShowRewardAd(const std::string& placement);
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    /// The bottom banner, shown at once; nothing while ads are removed.
    void RequestBannerAd();
    void DestroyBannerAd();
    void ShowBanner();
    void HideBanner();
    void DestroyInterstitialAd();
    /// A rewarded ad exists and can be shown.
    bool isRewardedAdLoaded() const;
    bool isInterstitialAdLoaded() const;
    void OpenAdInspector();

    /// Starts the SDK (2 s of game time after Start).
    void InitializeSdk();

    static void ResetStatics();

private:
    platform::Routine ShowRewardAdAsync(std::string placement);
    void OnSdkInitialized();
    void AfterClose(platform::sdk::AdFormat format);
    bool bannerExists_ = false;
    bool sdkStarted_ = false;
    FullScreenShow show_;
    std::uint64_t rewardShow_ = 0;
    std::uint64_t rewardFor_ = 0;
};

}  // namespace courier
