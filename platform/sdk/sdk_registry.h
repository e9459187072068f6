#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/ad_network.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/haptics.h"
#include "platform/sdk/remote_config_store.h"
#include "platform/sdk/store_review.h"
#include "platform/sdk/toast.h"

namespace platform::sdk {

/// Ids and keys of the outside services. They are configuration, never code: the app reads them from
/// data/sdk_settings.json; a missing field leaves the id empty (that format then stays unloaded).
struct SdkSettings {
    // Primary (mediation) network.
    std::string maxSdkKey;
    std::string maxInterstitialAdUnitId;
    std::string maxRewardedAdUnitId;
    std::string maxBannerAdUnitId;
    std::string maxMRecAdUnitId;
    std::string maxAppOpenAdUnitId;
    // Second network.
    std::string admobBannerId;
    std::string admobInterstitialId;
    std::string admobRewardedId;
    std::string admobAppOpenId;
    std::vector<std::string> admobTestDeviceIds;
    // Attribution and the third analytics service.
    std::string adjustEventToken;
    std::string appMetricaApiKey;
    /// The currency every revenue figure is reported in.
    std::string revenueCurrency = "USD";
    // The desktop stand-in's ad length in real seconds.
    float simulatedAdSeconds = 2.0f;
    /// What the desktop stand-in pays for each full-screen ad shown, in micros of the revenue currency
    /// (0: no paid impressions).
    std::int64_t simulatedRevenueMicros = 0;

    /// Parses the settings JSON; nothing, with `origin` and the field logged, when it is not an object or
    /// a field is of the wrong type or out of range: like any other scene data, malformed settings stop
    /// the game rather than leave an ad format silently unconfigured.
    static std::optional<SdkSettings> Parse(std::string_view json, std::string_view origin);
    /// Reads and parses `file`; nothing, logged, when it cannot be read or is malformed.
    static std::optional<SdkSettings> Load(const std::filesystem::path& file);
};

/// How the device reaches the network (the engine's reachability values).
enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// The outside services the app plugs in; a null member is replaced by the default stand-in.
struct SdkServices {
    std::unique_ptr<AnalyticsSink> analytics;
    std::unique_ptr<AdNetwork> primaryAds;  // the mediation network
    std::unique_ptr<AdNetwork> secondAds;   // the fallback network
    std::unique_ptr<Toast> toast;
    std::unique_ptr<StoreReview> review;
    std::unique_ptr<HapticsDevice> haptics;
    SdkSettings settings;
};

/// Raw views of a recording installation, for tests; valid until the next Install or Reset.
struct RecordingSdk {
    RecordingAnalyticsSink* analytics = nullptr;
    SimulatedAdNetwork* primaryAds = nullptr;
    SimulatedAdNetwork* secondAds = nullptr;
    RecordingToast* toast = nullptr;
    RecordingStoreReview* review = nullptr;
    RecordingHaptics* haptics = nullptr;
};

/// Home of the SDK stand-ins that the services facades call, in the current engine: each engine has its
/// own installation, made with the defaults on first use and gone with the engine. The app installs
/// file-backed ones once; each test installs recording ones after making its engine. Every accessor
/// returns a live service (defaults when nothing was installed). References stay valid until the next
/// Install or Reset, or the engine's end, so never keep them across either. SDK answers are pumped once a
/// frame in their engine (after the routines). Using it with no engine is a broken contract.
class SdkRegistry {
public:
    /// Replaces every service and the settings; both remote-config stores start empty again and
    /// the reachability is reset to the local network.
    static void Install(SdkServices services);
    /// The running game: events appended to `saveFolder`/events.jsonl, self-driving simulated networks,
    /// toasts in the log.
    static void InstallFileBacked(const std::filesystem::path& saveFolder, SdkSettings settings);
    /// Tests: recording sink and toast, scriptable simulated networks ("AppLovin" and "Admob").
    static RecordingSdk InstallRecording(SdkSettings settings = {});
    /// Back to the defaults (events dropped, self-driving networks, log toast). With no engine there is
    /// nothing to reset.
    static void Reset();

    static AnalyticsSink& analytics();
    static AdNetwork& primaryAds();
    static AdNetwork& secondAds();
    static Toast& toast();
    static StoreReview& review();
    static HapticsDevice& haptics();
    /// The game-analytics service's remote configuration.
    static RemoteConfigStore& gameConfig();
    /// The app-analytics service's remote configuration.
    static RemoteConfigStore& appConfig();
    static const SdkSettings& settings();

    static Reachability reachability();
    static void SetReachability(Reachability r);

    /// Delivers every due SDK answer now; the per-frame hook calls it, tests rarely need to.
    static void Pump();
};

}  // namespace platform::sdk
