#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace courier {

/// The second ad network: fallback interstitial and rewarded ads, and the banner shown until the primary
/// banner replaces it. Survives scene loads; the newest object wins `instance`.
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

    /// Fail-over target of the primary interstitial requests.
    void ShowInterstitialAd(const std::string& placement);
    /// Fail-over target of the rewarded entry; ignored within 250 ms of the last request.
    void ShowRewardAd(const std::string& placement);
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestBannerAd();
    void DestroyBannerAd();
    /// A rewarded ad exists and can be shown.
    bool isRewardedAdLoaded() const;
    bool isInterstitialAdLoaded() const;

    /// Starts the SDK (2 s of game time after Start).
    void InitializeSdk();

private:
    platform::Routine ShowRewardAdAsync(std::string placement);
    bool bannerExists_ = false;
    bool sdkStarted_ = false;
};

}  // namespace courier
