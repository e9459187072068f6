#include "services/analytics_manager.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"

namespace courier {

using platform::sdk::MakeRecord;
using platform::sdk::SdkRegistry;

std::string_view AnalyticsTypeName(AnalyticsType type) {
    switch (type) {
        case AnalyticsType::Extras:
            return "Extras";
        case AnalyticsType::GameData:
            return "GameData";
        case AnalyticsType::AdsData:
            return "AdsData";
        case AnalyticsType::Adjust_TestData:
            return "Adjust_TestData";
        case AnalyticsType::Monetization:
            return "Monetization";
    }
    return "Extras";
}

// ---------------------------------------------------------------- third service

std::string AppmetricaAnalytics::BuildPayload(const std::vector<std::string>& path) {
    std::string out;
    if (path.empty()) return out;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) out += "{\"" + path[i] + "\":";
    out += "\"" + path.back() + "\"";
    out.append(path.size() - 1, '}');
    return out;
}

void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& path) {
    if (!IsInitialized || path.empty()) return;
    SdkRegistry::analytics().Record(
        MakeRecord("third", std::string(AnalyticsTypeName(type)), {{"payload", BuildPayload(path)}}));
}

// ---------------------------------------------------------------- dispatcher

void AnalyticsManager::Awake() {
    instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::Start() {
    SentNewDesignEvent("_gameopen");
    Invoke("ActivateAppMetrica", 3.5f, [this] { ActivateAppMetrica(); });
}

void AnalyticsManager::ActivateAppMetrica() {
    if (SdkRegistry::settings().appMetricaApiKey.empty())
        platform::Debug::LogWarning("third analytics service: no API key configured");
    AppmetricaAnalytics::IsInitialized = true;
}

void AnalyticsManager::SentNewDesignEvent(const std::string& name) {
    SdkRegistry::analytics().Record(MakeRecord("design", name));
    platform::Debug::Log("New Event _" + name);
}

void AnalyticsManager::SentNewProgressionEvent(const std::string& name) {
    SdkRegistry::analytics().Record(MakeRecord("progression", name));
    platform::Debug::Log("New Event _" + name);
}

void AnalyticsManager::SendAdEvent(std::string_view sdkName, std::string_view AdType,
                                   std::string_view Adaction, std::string_view placement) {
    std::string name = std::string(sdkName) + "_" + std::string(AdType) + "_" + std::string(Adaction) + "_" +
                       std::string(placement);
    SdkRegistry::analytics().Record(MakeRecord("ad", std::move(name),
                                               {{"sdk", std::string(sdkName)},
                                                {"type", std::string(AdType)},
                                                {"action", std::string(Adaction)},
                                                {"placement", std::string(placement)}}));
}

void AnalyticsManager::GameAnalyticsDesignEvent(std::string_view name) {
    SdkRegistry::analytics().Record(MakeRecord("ga_design", std::string(name)));
}

void AnalyticsManager::GameAnalyticsAdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                                            std::string_view placement) {
    const std::string actionText = action == GAAdAction::Show ? "Show" : "FailedShow";
    const std::string typeText = type == GAAdType::Interstitial ? "Interstitial" : "RewardedVideo";
    std::string name =
        actionText + ":" + typeText + ":" + std::string(sdkName) + ":" + std::string(placement);
    SdkRegistry::analytics().Record(MakeRecord("ga_ad", std::move(name),
                                               {{"action", actionText},
                                                {"type", typeText},
                                                {"sdk", std::string(sdkName)},
                                                {"placement", std::string(placement)}}));
}

void AnalyticsManager::AppMetricaExtraEvent(const std::vector<std::string>& path) {
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, path);
}

void AnalyticsManager::ProgressionEventAppMetricaGameData(const std::vector<std::string>& path) {
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, path);
}

void AnalyticsManager::MonetizationEventAppMetricaExtra(const std::vector<std::string>& path) {
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Monetization, path);
}

}  // namespace courier
