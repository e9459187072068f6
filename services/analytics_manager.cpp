/*
 * Fans game events and ad revenue out to several analytics services by writing records to one
 * shared recorder, each tagged with a channel such as "app", "third", "attribution" or
 * "ga_design". App events are dropped while firebaseInitialized is false, whereas reports for the
 * third service wait in a bounded queue until Activate sends them in order. Awake announces the
 * first service, and Start sends the opening event and schedules the third service's activation.
 * Paid impressions enter through the two AdjustRevReport methods, which report them per service
 * and then feed two running totals kept in PlayerPrefs; each total is sent and restarted when its
 * threshold is reached.
 */
#include "services/analytics_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "services/adjust_tracking_manager.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"

namespace courier {

using platform::sdk::AdRevenue;
using platform::sdk::MakeRecord;
using platform::sdk::SdkRegistry;
using Params = std::vector<std::pair<std::string, std::string>>;
using ReportFormat = AppmetricaAnalytics::AdFormat;

// The name becomes the record name on the third service's channel. A value outside the enumerators
// falls back to "Extras", so its report is still sent.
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

namespace {

// With the replace handler an invalid UTF-8 byte becomes the replacement character; the library's
// default handler would throw instead. The indent of -1 gives compact, single-line output.
std::string Dump(const nlohmann::ordered_json& j) {
    // Names come from scene data and item names; a stray byte must not cost the whole report.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

/// The currency every revenue figure is reported in.
std::string RevenueCurrency() {
    const std::string& c = SdkRegistry::settings().revenueCurrency;
    return c.empty() ? std::string("USD") : c;
}

/// A saved sum: a decimal number in the invariant format (white space around it, a sign, a decimal
/// point and an exponent allowed), whatever the device's number format; anything else reads as 0.
double ParseSavedSum(std::string_view text) {
    // isspace is undefined for negative values other than EOF, hence the unsigned parameter and
    // the casts at the calls.
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts a leading minus but not a plus.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign is refused here, since from_chars would otherwise read the rest of "--5" as -5
    // and the result would come out as 5.
    if (text.empty() || text.front() == '+' || text.front() == '-') return 0.0;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general);
    // The whole text must be consumed, so "12abc" reads as 0. "1e999" fails as out of range, and
    // "inf", which from_chars does accept, is stopped by the finite check; one such value in the
    // saved sum would make every later sum infinite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

// The third service's reports made before its activation, in order.
struct WaitingReport {
    std::string name;
    Params params;
};
// A function-local static is built on first use, so a report made during another object's static
// initialisation still finds a working queue.
std::deque<WaitingReport>& Waiting() {
    static std::deque<WaitingReport> waiting;
    return waiting;
}
// Keeps the overflow warning to one per waiting period; Activate and Reset both re-arm it.
bool& WarnedFull() {
    static bool warned = false;
    return warned;
}

// The single way out to the third service, apart from its configuration record and the flush in
// Activate. Before activation a report is queued, and once kMaxWaitingReports are held the
// newcomer is dropped and the older ones are kept.
void SendThird(std::string name, Params params) {
    if (AppmetricaAnalytics::IsInitialized) {
        SdkRegistry::analytics().Record(MakeRecord("third", std::move(name), std::move(params)));
        return;
    }
    auto& waiting = Waiting();
    if (waiting.size() >= AppmetricaAnalytics::kMaxWaitingReports) {
        if (!WarnedFull())
            platform::Log::Warning("third analytics service: still not active after " +
                                   std::to_string(AppmetricaAnalytics::kMaxWaitingReports) +
                                   " reports; later reports are dropped until it is");
        WarnedFull() = true;
        return;
    }
    waiting.push_back({std::move(name), std::move(params)});
}

// The kind is the channel tag of the record; callers here pass "design", "progression" or
// "ga_design".
void GameAnalyticsDesign(std::string_view kind, std::string name) {
    SdkRegistry::analytics().Record(MakeRecord(std::string(kind), std::move(name)));
}

void GameAnalyticsProgression(std::string_view status, std::string name) {
    SdkRegistry::analytics().Record(MakeRecord("ga_progression", std::move(name), {{"status", std::string(status)}}));
}

// An event raised before firebaseInitialized is set is lost, not queued, unlike the reports that
// go through SendThird.
void AppEvent(std::string name, Params params = {}) {
    if (!firebasecall::firebaseInitialized) return;
    SdkRegistry::analytics().Record(MakeRecord("app", std::move(name), std::move(params)));
}

void AttributionEvent(std::string name, Params params) {
    SdkRegistry::analytics().Record(MakeRecord("attribution", std::move(name), std::move(params)));
}

// These names go into the attribution impression record and differ from GetAdformateAdjust: a
// rewarded ad is "Rewarded" here and "Rewarded Ad" there.
std::string_view ReportFormatName(ReportFormat format) {
    switch (format) {
        case ReportFormat::Banner:
            return "Banner";
        case ReportFormat::MREC:
            return "MREC";
        case ReportFormat::Interstitial:
            return "Interstitial";
        case ReportFormat::Rewarded:
            return "Rewarded";
        case ReportFormat::AppOpen:
            return "AppOpen";
        case ReportFormat::NativeAd:
            return "NativeAd";
        case ReportFormat::Collapsible:
            return "Collapsible";
        case ReportFormat::RewardedInter:
            return "RewardedInter";
        case ReportFormat::None:
            break;
    }
    return "None";
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Reads the current task number at each call, so a report is filed under the level that was
// current when it was made, even if it then waits in the queue.
std::string LevelName() {
    return "Level_" + std::to_string(PrefsManager::TaskNumber());
}

}  // namespace

// ---------------------------------------------------------------- third service

std::string AppmetricaAnalytics::BuildPayload(const std::vector<std::string>& path) {
    if (path.empty()) return {};
    // The last element is the innermost value. A path of one element skips the loop and gives a
    // bare JSON string instead of an object.
    nlohmann::ordered_json value = path.back();
    // The index is tested before it is decremented, which lets an unsigned counter stop at 0
    // without wrapping. For {"a","b","c"} it takes 1 and then 0, building {"b":"c"} and then
    // {"a":{"b":"c"}}.
    for (std::size_t i = path.size() - 1; i-- > 0;) {
        nlohmann::ordered_json member = nlohmann::ordered_json::object();
        member[path[i]] = std::move(value);
        value = std::move(member);
    }
    return Dump(value);
}

// An empty path sends nothing. The payload is built at once, so a queued report keeps the content
// it had when it was made.
void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& path) {
    if (path.empty()) return;
    SendThird(std::string(AnalyticsTypeName(type)), {{"payload", BuildPayload(path)}});
}

void AppmetricaAnalytics::ReportCustomEventMySide(AnalyticsType type, const Params& data) {
    if (data.empty()) return;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // A repeated key keeps its first position in the object but takes the last value given.
    for (const auto& [key, value] : data) object[key] = value;
    SendThird(std::string(AnalyticsTypeName(type)), {{"payload", Dump(object)}});
}

// AppOpen, Collapsible, RewardedInter and None have no name of their own here and share "other".
std::string_view AppmetricaAnalytics::GetAdType(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MREC:
            return "MREC";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::NativeAd:
            return "native";
        default:
            return "other";
    }
}

namespace {

// Both networks' revenue reports meet here. The placement key is left out altogether when the
// placement is empty, and otherwise goes out in lower case so that spellings differing only in
// case count as one.
void ReportRevenue(double revenue, std::string_view currency, ReportFormat format, std::string_view network,
                   std::string_view unit, std::string_view placement) {
    Params p{{"revenue", platform::ToText(revenue)},
             {"currency", std::string(currency)},
             {"ad_type", std::string(AppmetricaAnalytics::GetAdType(format))},
             {"ad_network", std::string(network)},
             {"ad_unit_id", std::string(unit)}};
    if (!placement.empty()) p.emplace_back("ad_placement", Lower(placement));
    SendThird("AdRevenue", std::move(p));
}

}  // namespace

// The amount comes from the impression in micros, so 2500 becomes 0.0025, while the currency comes
// from the settings and not from the impression.
void AppmetricaAnalytics::ReportRevenue_Applovin(const AdRevenue& impressionData, AdFormat format,
                                                 std::string_view PlacementName) {
    ReportRevenue(static_cast<double>(impressionData.valueMicros) / 1e6, RevenueCurrency(), format,
                  impressionData.networkName, impressionData.unitId, PlacementName);
}

// Takes the amount already converted to whole currency units, unlike the AppLovin variant, which
// divides the micros itself.
void AppmetricaAnalytics::ReportRevenue_Admob(double revenue, std::string_view currency, AdFormat format,
                                              std::string_view adUnit, std::string_view PlacementName) {
    ReportRevenue(revenue, currency, format, "Admob_Native", adUnit, PlacementName);
}

void AppmetricaAnalytics::Activate() {
    // Set before the queue is drained, so that from here on SendThird records directly instead of
    // adding to the queue.
    IsInitialized = true;
    auto& waiting = Waiting();
    while (!waiting.empty()) {
        // The report is moved out and removed before it is recorded, so the loop holds no
        // reference into the queue while Record runs. Taking from the front keeps the order in
        // which the reports were made.
        WaitingReport report = std::move(waiting.front());
        waiting.pop_front();
        SdkRegistry::analytics().Record(MakeRecord("third", std::move(report.name), std::move(report.params)));
    }
    // Re-arms the overflow warning in case Reset later puts the service back into waiting.
    WarnedFull() = false;
}

std::size_t AppmetricaAnalytics::waitingReports() {
    return Waiting().size();
}

// Discards the waiting reports without sending them.
void AppmetricaAnalytics::Reset() {
    IsInitialized = false;
    Waiting().clear();
    WarnedFull() = false;
}

// ---------------------------------------------------------------- dispatcher

void AnalyticsManager::Awake() {
    // The most recent object to wake becomes the instance. It is also kept across scene loads,
    // which lets the delayed call scheduled in Start outlive the first scene.
    instance = this;
    SdkRegistry::analytics().Record(MakeRecord("ga_init", "initialize", {{"impression_source", "primary"}}));
    platform::DontDestroyOnLoad(gameObject());
    platform::Screen::SetSleepTimeout(platform::Screen::NeverSleep);
}

void AnalyticsManager::Start() {
    // The third service is normally still inactive at this point, so its copy of this event waits
    // in the queue until the delayed activation below.
    SentNewDesignEvent("_gameopen");
    SdkRegistry::analytics().Record(MakeRecord("ads_sdk_init", "initialize"));
    Invoke("ActivateAppMetrica", 3.5f, [this] { ActivateAppMetrica(); });
}

void AnalyticsManager::ActivateAppMetrica() {
    const std::string& key = SdkRegistry::settings().appMetricaApiKey;
    // A missing key only causes a warning; the configuration record and the activation still
    // follow, and the waiting reports are released.
    if (key.empty()) platform::Debug::LogWarning("third analytics service: no API key configured");
    SdkRegistry::analytics().Record(MakeRecord("third_config", "activate",
                                               {{"api_key", key},
                                                {"session_tracking", "true"},
                                                {"native_crash_reports", "true"},
                                                {"crash_reports", "true"},
                                                {"session_timeout", "10"},
                                                {"logs", GlobalConstant::useLogs ? "true" : "false"},
                                                {"first_activation_as_update", "false"}}));
    // Comes after the configuration record so that the recorder sees the configuration before the
    // first queued report.
    AppmetricaAnalytics::Activate();
}

// Sends one name to three channels. The third service gets it nested under the current level: at
// task 4, "_gameopen" arrives as {"Level_4":"_gameopen"}.
void AnalyticsManager::SentNewDesignEvent(const std::string& name) {
    GameAnalyticsDesign("design", name);
    AppEvent(name);
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {LevelName(), name});
    platform::Debug::Log("New Event _" + name);
}

// Same route as SentNewDesignEvent, but on the "progression" channel and filed under GameData for
// the third service.
void AnalyticsManager::SentNewProgressionEvent(const std::string& name) {
    GameAnalyticsDesign("progression", name);
    AppEvent(name);
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {LevelName(), name});
    platform::Debug::Log("New Event _" + name);
}

// The two name orders differ: the nested path ends with the action, while the flat name has the
// action before the placement. "Max", "Inter", "Show" and "Shop" give
// {"Max":{"Inter":{"Shop":"Show"}}} and "Max_Inter_Show_Shop".
void AnalyticsManager::SendAdEvent(std::string_view sdkName, std::string_view AdType,
                                   std::string_view Adaction, std::string_view placement) {
    AppmetricaAnalytics::ReportCustomEvent(
        AnalyticsType::AdsData,
        {std::string(sdkName), std::string(AdType), std::string(placement), std::string(Adaction)});
    std::string name = std::string(sdkName) + "_" + std::string(AdType) + "_" + std::string(Adaction) + "_" +
                       std::string(placement);
    AppEvent(name);
    SdkRegistry::analytics().Record(MakeRecord("ad", std::move(name),
                                               {{"sdk", std::string(sdkName)},
                                                {"type", std::string(AdType)},
                                                {"action", std::string(Adaction)},
                                                {"placement", std::string(placement)}}));
}

void AnalyticsManager::GameAnalyticsDesignEvent(std::string_view name) {
    GameAnalyticsDesign("ga_design", std::string(name));
}

void AnalyticsManager::GameAnalyticsAdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                                            std::string_view placement) {
    // Both choices are two-way: any action other than Show is written as FailedShow, and any type
    // other than Interstitial as RewardedVideo. A new enumerator would need its own branch here.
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

// ---------------------------------------------------------------- ad revenue

std::string_view AnalyticsManager::GetAdformateAdjust(ReportFormat adFormat) {
    switch (adFormat) {
        case ReportFormat::Banner:
        case ReportFormat::MREC:
            return "Banner";
        case ReportFormat::Interstitial:
            return "Interstitial";
        case ReportFormat::Rewarded:
            return "Rewarded Ad";
        case ReportFormat::AppOpen:
            return "App Open";
        case ReportFormat::RewardedInter:
            return "Rewarded Interstitial";
        default:
            return "Undefined";
    }
}

// The match is exact and case-sensitive. Any other text gives None, which the third service's
// revenue report then shows as "other".
ReportFormat AnalyticsManager::MaxFormat(std::string_view formatText) {
    if (formatText == "BANNER") return ReportFormat::Banner;
    if (formatText == "INTER") return ReportFormat::Interstitial;
    if (formatText == "REWARDED") return ReportFormat::Rewarded;
    if (formatText == "APPOPEN") return ReportFormat::AppOpen;
    return ReportFormat::None;
}

// Reports one impression to attribution, the third service and app analytics in turn, then adds
// its revenue to the two running totals.
void AnalyticsManager::AdjustRevReport_Max(std::string_view adUnitId, const AdRevenue& impressionData) {
    const double revenue = static_cast<double>(impressionData.valueMicros) / 1e6;
    const std::string currency = RevenueCurrency();
    const std::string format(platform::sdk::AdFormatName(impressionData.format));
    // The caller's unit id wins; the one in the impression is used only when the argument is
    // empty.
    const std::string unit = adUnitId.empty() ? impressionData.unitId : std::string(adUnitId);
    const std::string& network = impressionData.networkName;

    AttributionEvent("applovin_max_sdk", {{"revenue", platform::ToText(revenue)},
                                          {"currency", currency},
                                          {"ad_revenue_network", network},
                                          {"ad_format", format},
                                          {"ad_unit_id", unit},
                                          {"ad_revenue_unit", format + "_" + unit}});
    // The third service's report reads the unit id from the impression, so a copy carries the id
    // chosen above and the caller's object stays untouched.
    AdRevenue reported = impressionData;
    reported.unitId = unit;
    AppmetricaAnalytics::ReportRevenue_Applovin(reported, MaxFormat(format), "");

    if (firebasecall::firebaseInitialized) {
        const Params p{{"ad_platform", "AppLovin"}, {"ad_source", network},  {"ad_unit_name", unit},
                       {"ad_format", format},       {"value", platform::ToText(revenue)},
                       {"currency", currency}};
        // These networks' impressions reach the app-analytics service through its own link already.
        if (network == "AdMob" || network == "Google Ad Manager Native" || network == "Google AdMob") return;
        AppEvent("ad_impression", p);
        // Interstitial and rewarded impressions are sent a second time under a name that ends in
        // the current placement, with the same parameters.
        if (format == "INTER") AppEvent("paid_int_" + MaxAdsManager::ad_placement_name_inter, p);
        if (format == "REWARDED") AppEvent("paid_Rwd_" + MaxAdsManager::ad_placement_name_rwd, p);
    }
    // Reached when app analytics is not initialised or when the network is not one of the three
    // named above; for those three the method has already returned.
    ReportAdRevenue(revenue);
    CheckTheAdCountForRevenue(revenue);
}

// Reports one impression to attribution, the third service and the impression event of
// AdjustTrackingManager, then adds it to the running totals. 1500000 micros become 1.5.
void AnalyticsManager::AdjustRevReport_Admob(const AdRevenue& adValue, ReportFormat ad_formate,
                                             std::string_view ad_unitId) {
    // Micros of a paid value run to many digits; single precision would lose cents of large values.
    const double revenue = static_cast<double>(adValue.valueMicros) / 1e6;
    const std::string currency = adValue.currencyCode.empty() ? RevenueCurrency() : adValue.currencyCode;
    AttributionEvent("admob_sdk", {{"revenue", platform::ToText(revenue)},
                                   {"currency", currency},
                                   {"ad_format", std::string(GetAdformateAdjust(ad_formate))},
                                   {"ad_unit_id", std::string(ad_unitId)}});
    AppmetricaAnalytics::ReportRevenue_Admob(revenue, currency, ad_formate, ad_unitId, "");
    // AdImpressionAdomb sends currencyCode as it finds it, so the copy carries the currency
    // resolved above, including the fallback when the impression has none.
    AdRevenue impression = adValue;
    impression.currencyCode = currency;
    AdjustTrackingManager::AdImpressionAdomb(impression, ReportFormatName(ad_formate), ad_unitId);
    ReportAdRevenue(revenue);
    CheckTheAdCountForRevenue(revenue);
}

// Adds the revenue to a saved sum and sends that sum once it reaches Taichi_MaxValue. While app
// analytics is not initialised the method returns at once, so revenue from that time does not
// enter this sum.
void AnalyticsManager::ReportAdRevenue(double rev) {
    if (!firebasecall::firebaseInitialized) return;
    // The sum is stored as text, and an unreadable value restarts it from 0 through ParseSavedSum.
    custom_revenue = ParseSavedSum(platform::PlayerPrefs::GetString(RevenueAddKey, "0"));
    const double sum = custom_revenue + rev;
    currentAccumulatedRevenue = sum;
    // With a threshold of 0.01, a saved 0.004 plus 0.003 is stored as 0.007; a further 0.005 makes
    // 0.012, which is sent whole. The saved sum then restarts at 0 and no remainder is carried
    // over.
    if (sum < firebasecall::Taichi_MaxValue) {
        platform::PlayerPrefs::SetString(RevenueAddKey, platform::ToText(sum));
        return;
    }
    AppEvent("custom_ad_impression", {{"value", platform::ToText(sum)}, {"currency", RevenueCurrency()}});
    platform::PlayerPrefs::SetString(RevenueAddKey, "0");
    // Servers parse this figure: the invariant format, whatever the device's.
    MonetizationEventAppMetricaExtra({"custom_ad_impression", platform::ToText(sum)});
}

// Counts impressions and sends their joint revenue once the count reaches Taichi2AdCount. Unlike
// ReportAdRevenue it keeps counting while sending is not possible.
void AnalyticsManager::CheckTheAdCountForRevenue(double revenue) {
    double cache = ParseSavedSum(platform::PlayerPrefs::GetString(TroasCacheKey, "0"));
    int count = platform::PlayerPrefs::GetInt(AdCountKey, 0) + 1;
    cache += revenue;
    // The count is compared with "at least", not "equal", because it can pass the limit while app
    // analytics or the feature is off. With a limit of 3 and five impressions so far, the sixth
    // one after both are on sends the revenue of all six.
    if (firebasecall::Taichi2AdCount <= count && firebasecall::firebaseInitialized && firebasecall::Tichi2Enabled) {
        AppEvent("count_ad_impression", {{"value", platform::ToText(cache)}, {"currency", RevenueCurrency()}});
        MonetizationEventAppMetricaExtra({"count_ad_impression", platform::ToText(cache)});
        cache = 0.0;
        count = 0;
    }
    // Revenue that was not sent stays in the cache, to go out with the next count event that is.
    platform::PlayerPrefs::SetString(TroasCacheKey, cache == 0.0 ? std::string("0") : platform::ToText(cache));
    platform::PlayerPrefs::SetInt(AdCountKey, count);
    // The last step of both revenue reports, so it comes after ReportAdRevenue has stored its own
    // sum.
    platform::PlayerPrefs::Save();
}

// ---------------------------------------------------------------- helpers without callers

void AnalyticsManager::CustomScreenEvent(const std::string& placement) {
    AppEvent("rm_SCREEN_" + placement);
    GameAnalyticsDesign("ga_design", "rm_SCREEN_" + placement);
}

void AnalyticsManager::CustomBtnEvent(const std::string& placement) {
    AppEvent("rm_BTN_" + placement);
    GameAnalyticsDesign("ga_design", "rm_BTN_" + placement);
}

void AnalyticsManager::CustomOtherEvent(const std::string& placement) {
    AppEvent("rm_Other_" + placement);
    GameAnalyticsDesign("ga_design", placement);
    platform::Debug::Log("rm_Other_" + placement);
}

void AnalyticsManager::SentDesignEvent(const std::string& name) {
    GameAnalyticsDesign("ga_design", name);
    AppEvent(name);
}

// The number is appended without a separator, so "Level" and 7 become "Level7".
void AnalyticsManager::SentDesignEvent(const std::string& name, int levelNum) {
    SentDesignEvent(name + std::to_string(levelNum));
}

void AnalyticsManager::CustomAgeEvent(const std::string& placement) {
    SentDesignEvent(placement);
}

void AnalyticsManager::GA_InterstitialEvent(const std::string& placement) {
    GameAnalyticsDesign("ga_design", "ADS_INTER_" + placement);
}

void AnalyticsManager::FB_InterstitialEvent(const std::string& placement) {
    AppEvent("ADS_INTER_" + placement);
}

void AnalyticsManager::SendNewAdEvent(const std::string& adNetwork, const std::string& placement) {
    (void)adNetwork;  // the network never reached any service
    // A path of one element makes the payload a bare JSON string, not an object.
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::AdsData, {"_int_show" + placement});
    AppEvent("_int_show_" + placement);
    GameAnalyticsDesign("ga_design", "_int_show_" + placement);
}

// Handles start, complete and fail; every other step returns without sending or logging anything.
// The three handled steps go to app analytics, both design and progression records, and the third
// service.
void AnalyticsManager::ProgressionEvent(eventType eventId, int levelNumber, const std::string& modeName) {
    const char* pattern = nullptr;
    const char* step = nullptr;
    switch (eventId) {
        case eventType::LevelStart:
            pattern = "Order_Start_{0}";
            step = "Start";
            break;
        case eventType::LevelComplete:
            pattern = "Order_Complete_{0}";
            step = "Complete";
            break;
        case eventType::LevelFail:
            pattern = "Order_Fail_{0}";
            step = "Fail";
            break;
        default:
            return;
    }
    // The mode name is added after formatting, so braces in it are not read as placeholders. A
    // start of level 5 in mode "Easy" gives "Order_Start_5Easy".
    const std::string name = platform::FormatArgs(pattern, {levelNumber}) + modeName;
    AppEvent(name);
    GameAnalyticsDesign("ga_design", name);
    GameAnalyticsProgression(step, name);
    ProgressionEventAppMetricaGameData({"Level" + std::to_string(levelNumber), step});
}

namespace {

// Takes a plain integer, so a value other than 1, 2 or 3 still produces a record, with the status
// "Undefined".
std::string_view ProgressionStatus(int id) {
    switch (id) {
        case 1:
            return "Start";
        case 2:
            return "Complete";
        case 3:
            return "Fail";
        default:
            return "Undefined";
    }
}

}  // namespace

void AnalyticsManager::GA_ProgressionEvent(int Id, const std::string& eventname) {
    GameAnalyticsDesign("ga_design", eventname);
    GameAnalyticsProgression(ProgressionStatus(Id), eventname);
}

// The two records order the parts differently: mode "City", type "Start" and level 4 give the
// design name "City_lvl4_Start" and the progression name "City_Start4".
void AnalyticsManager::GA_ProgressionEvent(int Id, const std::string& type, const std::string& modeName,
                                           int LevelNumber) {
    const std::string level = std::to_string(LevelNumber);
    GameAnalyticsDesign("ga_design", modeName + "_lvl" + level + "_" + type);
    GameAnalyticsProgression(ProgressionStatus(Id), modeName + "_" + type + level);
}

void AnalyticsManager::FB_ProgressionEvent(const std::string& modeName, const std::string& msg, int LevelNumber) {
    AppEvent(modeName + "_" + msg + std::to_string(LevelNumber));
}

std::string_view AnalyticsManager::EventTypeName(eventType type) {
    switch (type) {
        case eventType::LevelStart:
            return "LevelStart";
        case eventType::LevelComplete:
            return "LevelComplete";
        case eventType::LevelFail:
            return "LevelFail";
        case eventType::LevelRestart:
            return "LevelRestart";
        case eventType::LevelTie:
            return "LevelTie";
        case eventType::LevelCenter:
            return "LevelCenter";
        case eventType::FinishLine:
            return "FinishLine";
        case eventType::SkipLevel:
            return "SkipLevel";
    }
    // The empty name marks a value outside the enumerators; AppMetricaProgressionEvent tests for
    // it and sends nothing.
    return "";
}

void AnalyticsManager::AppMetricaProgressionEvent(eventType eventId, int level) {
    const std::string_view name = EventTypeName(eventId);
    if (name.empty()) {
        platform::Log::Error("analytics: progression step " + std::to_string(static_cast<int>(eventId)) +
                             " is not defined; nothing sent");
        return;
    }
    ProgressionEventAppMetricaGameData({"Level" + std::to_string(level), std::string(name)});
}

void AnalyticsManager::ProgressionEventAppMetrica_withMode(eventType eventId, const std::string& modeName,
                                                           int level) {
    // The table is indexed by the numeric value of the step minus one, so its order must follow
    // the enum's values from 1 to 8. A new step needs an entry here and a higher bound in the
    // check below.
    static constexpr const char* kSteps[] = {"Start", "Complete", "Fail",       "Restart",
                                             "Tie",   "Center",   "FinishLine", "Skip"};
    const int index = static_cast<int>(eventId) - 1;
    if (index < 0 || index >= 8) {
        // Adding 1 back makes the log show the value the caller passed, not the table index.
        platform::Log::Error("analytics: progression step " + std::to_string(index + 1) +
                             " is not defined; nothing sent");
        return;
    }
    ProgressionEventAppMetricaGameData(
        {modeName, platform::FormatArgs("lvl_{0}", {level}), kSteps[index]});
}

void AnalyticsManager::ExtraEvent() {
    // hardware_concurrency may return 0 when the number cannot be determined, and that 0 is sent
    // as it is.
    AppMetricaExtraEvent({"DeviceInfo", "ProcessorCount", std::to_string(std::thread::hardware_concurrency())});
}

void AnalyticsManager::ShowLogs(const std::string& str) {
    platform::Debug::Log(str);
}

void AnalyticsManager::AdjustFacebookAdRevenueEvent(double rev) {
    AttributionEvent(Adjust_adrevenue_key, {{"ad_revenue", platform::ToText(rev)}});
}

void AnalyticsManager::AdjustFacebook_CompleteEvent(int level_num) {
    // Levels count from 1 and the list from 0: with five tokens, level 5 uses index 4 and level 6
    // is refused. The lower bound is tested first because a negative level cast to size_t would
    // become a huge number.
    if (level_num < 1 || static_cast<std::size_t>(level_num) > Adjust_LevelCompleteTokens.size()) {
        platform::Log::Error("attribution: no level-complete token for level " + std::to_string(level_num) +
                             " (" + std::to_string(Adjust_LevelCompleteTokens.size()) + " configured)");
        return;
    }
    AttributionEvent(Adjust_LevelCompleteTokens[static_cast<std::size_t>(level_num) - 1], {});
}

void AnalyticsManager::ReportCustomEventMySide(AnalyticsType type, const Params& data) {
    AppmetricaAnalytics::ReportCustomEventMySide(type, data);
}

}  // namespace courier
