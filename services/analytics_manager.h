#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

/// The event names of the third analytics service.
enum class AnalyticsType { Extras = 0, GameData = 1, AdsData = 2, Adjust_TestData = 3, Monetization = 4 };
std::string_view AnalyticsTypeName(AnalyticsType type);

/// The third analytics service: small JSON payloads built from a path of strings.
class AppmetricaAnalytics {
public:
    /// Set right after the service is activated (3.5 s after the dispatcher starts); reports made
    /// before are dropped.
    static inline bool IsInitialized = false;

    /// Builds the payload of `path` and sends it as the event named by `type`; dropped silently while
    /// not initialised or for an empty path.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& path);
    /// {"p1":{"p2":…"pn"}} with the elements copied unescaped; one element gives just "p1".
    static std::string BuildPayload(const std::vector<std::string>& path);
};

/// Game-analytics ad event fields.
enum class GAAdAction { Show, FailedShow };
enum class GAAdType { Interstitial, RewardedVideo };

/// The one place through which the game reports play. Survives scene loads; the newest object wins.
class AnalyticsManager : public platform::Behaviour {
public:
    static inline platform::Ref<AnalyticsManager> instance;

    double custom_revenue = 0;
    double currentAccumulatedRevenue = 0;
    std::string _eventType;

    void Awake() override;
    void Start() override;

    /// Design fan-out; also written as {"kind":"design",...} to events.jsonl.
    void SentNewDesignEvent(const std::string& name);
    /// Order-progress fan-out; written as {"kind":"progression",...}.
    void SentNewProgressionEvent(const std::string& name);

    /// Ad fan-out: name sdkName_AdType_Adaction_placement; third-service path (sdk, type, placement, action).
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
};

}  // namespace courier
