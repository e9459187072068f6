#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/sdk/ad_network.h"
#include "services/full_screen_show.h"

namespace courier {

/// Interstitial placements the game passes to the interstitial requests.
struct InterPlacement {
    static constexpr std::string_view accept_order = "accept_order";
    static constexpr std::string_view decline_order = "decline_order";
    static constexpr std::string_view pickup_item = "pickup_item";
    static constexpr std::string_view dropoff_item = "dropoff_item";
    static constexpr std::string_view dropOffCustomer = "dropOffCustomer";
    static constexpr std::string_view store_button = "store_button";
    static constexpr std::string_view unlock_vehicle_continue = "unlock_vehicle_continue";
    static constexpr std::string_view toggle_phone = "toggle_phone";
    static constexpr std::string_view getin_vehicle = "getin_vehicle";
    static constexpr std::string_view getout_vehicle = "getout_vehicle";
    static constexpr std::string_view order_delivered = "order_delivered";
    static constexpr std::string_view store_back = "store_back";
    static constexpr std::string_view restart_game = "restart_game";
};

/// The primary ad network: interstitials on a play-time clock with remote gates and fail-over to the
/// second network, rewarded ads for the rewarded entry, the bottom banner and the medium rectangle.
/// Survives scene loads; the first object keeps `Insatance`.
class MaxAdsManager : public platform::Behaviour {
public:
    static inline platform::Ref<MaxAdsManager> Insatance;
    /// The same reference under the lower-case name some callers use.
    static inline platform::Ref<MaxAdsManager>& instance = Insatance;

    /// A full-screen ad of either network is on screen.
    static inline bool IsInterPresent = false;
    /// Placement of the last interstitial request past its gates, and of the last rewarded request.
    static inline std::string ad_placement_name_inter;
    static inline std::string ad_placement_name_rwd;
    /// Whether system memory exceeds 2048 MB (HighEndDeviceCheck); nothing reads it.
    static inline bool isHighEndDevice = false;
    /// Raised when a full-screen ad closes so the sound manager, if any, restarts the music. The sound
    /// manager subscribes with itself as owner.
    static inline platform::Event<> RestartMusic;
    /// Load retries wait 2^n seconds for the n-th failure in a row, n capped here (64 s): an ad that
    /// failed for a while must come back within a minute once the network has fill again.
    static constexpr int kMaxRetryExponent = 6;

    /// Built-in value of the medium rectangle's unit: nothing loads until a real unit is configured.
    static constexpr std::string_view kMRecPlaceholder = "ENTER_MREC_AD_UNIT_ID_HERE";

    // ---- settings (empty ones are filled from the SDK settings when the object is created) ----
    std::string MaxSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string MRecAdUnitId;  // empty: the SDK setting, else the placeholder
    std::string AppOpenAdUnitId;

    // ---- state ----
    float Interstitial_TimeCount = 0.0f;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool IsRewardedLoaded = false;
    bool isBannerLoaded = false;
    bool isMRECLoaded = false;
    bool giveReward = false;
    bool isShowAd = true;
    bool sdkInitialized = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The usual request: ads-removed flag, first-ad rule, master switch and clock.
    void ShowInterstitial(const std::string& placement);
    /// Ads-removed flag, master switch and clock: no first-ad rule.
    void ShowInterstitialAdOnDemand(const std::string& placement);
    /// Ads-removed flag and master switch only.
    void ShowInterstitialAdDirect(const std::string& placement);
    /// Shows a loaded rewarded ad; called by the rewarded entry only. Ignored within 250 ms of the last.
    void ShowRewardedAd(const std::string& placement);

    void ShowMaxBanner();
    void HideBanner();
    void ShowMREC();
    void HideMREC();
    bool isInternetAvailable() const;
    void ShowMaxDebuger();
    void HighEndDeviceCheck();

    void LoadInterstitial();
    void LoadRewardedAd();

    /// Every static back to its first value; for tests.
    static void ResetStatics();

private:
    enum class Gate { Usual, OnDemand, Direct };
    void RequestInterstitial(const std::string& placement, Gate gate);
    void OnSdkInitialized();
    platform::Routine StagedSetupAsync();
    platform::Routine ShowRewardedAdAsync(std::string placement);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void InitializeMRecAds();
    void OnLoaded(platform::sdk::AdFormat format);
    void OnLoadFailed(platform::sdk::AdFormat format, const std::string& error);
    void OnDisplayed(platform::sdk::AdFormat format);
    void OnDisplayFailed(platform::sdk::AdFormat format);
    void OnHidden(platform::sdk::AdFormat format);
    void AfterClose(platform::sdk::AdFormat format);
    static bool AdsRemoved();

    FullScreenShow show_;
    std::uint64_t rewardShow_ = 0;  // the rewarded show last started here, for its reward
    std::uint64_t rewardFor_ = 0;   // the show whose reward `giveReward` carries
};

}  // namespace courier
