#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sdk/ad_network.h"

namespace courier {

/// The event names of the third analytics service.
enum class AnalyticsType { Extras = 0, GameData = 1, AdsData = 2, Adjust_TestData = 3, Monetization = 4 };
std::string_view AnalyticsTypeName(AnalyticsType type);

/// The third analytics service: small JSON payloads built from a path of strings.
class AppmetricaAnalytics {
public:
    /// Formats of the ad-revenue reports.
    enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5,
                          Collapsible = 6, RewardedInter = 7, None = 8 };

    /// Set right after the service is activated (3.5 s after the dispatcher starts).
    static inline bool IsInitialized = false;
    /// Reports made before the activation wait here and go out, in order, when it happens; the service
    /// only takes events once it is up, and the first seconds of a run are the ones most worth seeing.
    static constexpr std::size_t kMaxWaitingReports = 256;

    /// Builds the payload of `path` and sends it as the event named by `type`; an empty path is dropped,
    /// and a report made before the activation waits for it.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& path);
    /// {"p1":{"p2":…"pn"}}; one element gives just "p1". Written by the JSON library, so a quote, a
    /// backslash or a control character in an item or placement name stays inside its string.
    static std::string BuildPayload(const std::vector<std::string>& path);
    /// A flat object of the pairs, sent as the event named by `type` when initialised and `data` is not
    /// empty.
    static void ReportCustomEventMySide(AnalyticsType type,
                                        const std::vector<std::pair<std::string, std::string>>& data);

    /// The service's ad type for `format`: "banner", "MREC", "interstitial", "rewarded", "native" or
    /// "other".
    static std::string_view GetAdType(AdFormat format);
    /// A primary-network paid impression: revenue in the impression's value, network, unit id, the
    /// lower-cased placement when one is given.
    static void ReportRevenue_Applovin(const platform::sdk::AdRevenue& impressionData, AdFormat format,
                                       std::string_view PlacementName);
    /// A second-network paid impression of `revenue` (currency units, not micros).
    static void ReportRevenue_Admob(double revenue, std::string_view currency, AdFormat format,
                                    std::string_view adUnit, std::string_view PlacementName);

    /// Activation: marks the service up and sends what waited.
    static void Activate();
    /// Reports waiting for the activation; for tests.
    static std::size_t waitingReports();
    /// Back to the state before the activation, with nothing waiting; for tests.
    static void Reset();
};

/// Game-analytics ad event fields.
enum class GAAdAction { Show, FailedShow };
enum class GAAdType { Interstitial, RewardedVideo };

/// The one place through which the game reports play. Survives scene loads; the newest object wins.
/// Every record lands in the SDK registry's analytics sink (events.jsonl in the save folder in the game):
/// "design" / "progression" / "ad" are the game-analytics events of the three fan-outs, "ga_design" /
/// "ga_ad" / "ga_progression" the game-analytics events sent alone, "app" the app-analytics events,
/// "third" the third service's events, "attribution" the attribution service's.
class AnalyticsManager : public platform::Behaviour {
public:
    static inline platform::Ref<AnalyticsManager> instance;

    /// Saved revenue sums and impression count of the two revenue accumulators.
    static constexpr std::string_view RevenueAddKey = "revenue_add";
    static constexpr std::string_view TroasCacheKey = "Taichi2_TroasCache";
    static constexpr std::string_view AdCountKey = "Taichi2_AdCount";

    /// The parsed "revenue_add" and the last sum the revenue accumulator worked out.
    double custom_revenue = 0;
    double currentAccumulatedRevenue = 0;
    std::string _eventType;
    /// Attribution tokens of two helpers; scene data.
    std::vector<std::string> Adjust_LevelCompleteTokens;
    std::string Adjust_adrevenue_key;

    /// Steps of the progression helpers.
    enum class eventType { LevelStart = 1, LevelComplete = 2, LevelFail = 3, LevelRestart = 4, LevelTie = 5,
                           LevelCenter = 6, FinishLine = 7, SkipLevel = 8 };

    void Awake() override;
    void Start() override;

    /// Design fan-out: game-analytics design event, app-analytics event (when ready), third service
    /// "Extras" ("Level_" + order number, name).
    void SentNewDesignEvent(const std::string& name);
    /// Order-progress fan-out: as the design one with "GameData" at the third service.
    void SentNewProgressionEvent(const std::string& name);

    /// Ad fan-out: name sdkName_AdType_Adaction_placement to the app-analytics (when ready) and
    /// game-analytics services; third-service "AdsData" path (sdk, type, placement, action).
    static void SendAdEvent(std::string_view sdkName, std::string_view AdType, std::string_view Adaction,
                            std::string_view placement);
    /// A game-analytics design event alone (no fan-out).
    static void GameAnalyticsDesignEvent(std::string_view name);
    /// A game-analytics ad event.
    static void GameAnalyticsAdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                                     std::string_view placement);

    static void AppMetricaExtraEvent(const std::vector<std::string>& path);
    static void ProgressionEventAppMetricaGameData(const std::vector<std::string>& path);
    static void MonetizationEventAppMetricaExtra(const std::vector<std::string>& path);

    /// Activates the third analytics service (run 3.5 s of game time after Start).
    void ActivateAppMetrica();

    // ---- ad revenue ----
    /// One primary-network paid impression (`impressionData.valueMicros` is its revenue in micros of the
    /// revenue currency). Every primary-network paid callback calls it, with no unit id of its own.
    void AdjustRevReport_Max(std::string_view adUnitId, const platform::sdk::AdRevenue& impressionData);
    /// One second-network paid impression: banner, interstitial, rewarded and app-open pass their format
    /// and their unit id.
    void AdjustRevReport_Admob(const platform::sdk::AdRevenue& adValue, AppmetricaAnalytics::AdFormat ad_formate,
                               std::string_view ad_unitId);
    /// The attribution "ad_format" text of a second-network format.
    static std::string_view GetAdformateAdjust(AppmetricaAnalytics::AdFormat adFormat);
    /// The primary network's format text mapped to the report formats.
    static AppmetricaAnalytics::AdFormat MaxFormat(std::string_view formatText);
    /// Revenue accumulator: "custom_ad_impression" once the saved sum reaches the remote threshold.
    void ReportAdRevenue(double rev);
    /// Count accumulator: "count_ad_impression" every remote count of impressions.
    void CheckTheAdCountForRevenue(double revenue);

    // ---- helpers without callers in the game (scene data may bind the one-text ones to buttons) ----
    void CustomScreenEvent(const std::string& placement);
    void CustomBtnEvent(const std::string& placement);
    void CustomOtherEvent(const std::string& placement);
    void SentDesignEvent(const std::string& name);
    void SentDesignEvent(const std::string& name, int levelNum);
    void CustomAgeEvent(const std::string& placement);
    void GA_InterstitialEvent(const std::string& placement);
    void FB_InterstitialEvent(const std::string& placement);
    void SendNewAdEvent(const std::string& adNetwork, const std::string& placement);
    /// Start, complete and fail; other steps send nothing.
    void ProgressionEvent(eventType eventId, int levelNumber, const std::string& modeName);
    void GA_ProgressionEvent(int Id, const std::string& eventname);
    void GA_ProgressionEvent(int Id, const std::string& _eventType, const std::string& modeName, int LevelNumber);
    void FB_ProgressionEvent(const std::string& modeName, const std::string& msg, int LevelNumber);
    void AppMetricaProgressionEvent(eventType eventId, int level);
    void ProgressionEventAppMetrica_withMode(eventType eventId, const std::string& modeName, int level);
    void ExtraEvent();
    void ShowLogs(const std::string& str);
    void AdjustFacebookAdRevenueEvent(double rev);
    void AdjustFacebook_CompleteEvent(int level_num);
    static void ReportCustomEventMySide(AnalyticsType type,
                                        const std::vector<std::pair<std::string, std::string>>& data);

    /// The name of a progression step ("LevelStart", …).
    static std::string_view EventTypeName(eventType type);
};

}  // namespace courier
