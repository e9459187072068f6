/*
 * Turns level starts, level finishes and ad impressions into attribution records. Each of those
 * entry points fills a parameter struct from its arguments and the class's static fields, then
 * TrackEvent flattens the struct into text pairs and hands them to the shared analytics recorder.
 * A level start has to precede its finish, because the play time is measured from the startTime
 * taken there. The finish then zeroes the counters so that the next order begins from nothing. The
 * statics have no locking, so the code that raises them and the code that sends them belong on one
 * thread.
 */
#include "services/adjust_tracking_manager.h"

#include <cctype>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"

namespace courier {

// The returned views point at string literals, so they stay valid for the whole run. The switch
// has no default, which lets a compiler warn when a new enumerator is added without a name.
std::string_view AdjustEventTypeName(AdjustEventType type) {
    switch (type) {
        case AdjustEventType::level_started:
            return "level_started";
        case AdjustEventType::level_finished:
            return "level_finished";
        case AdjustEventType::ad_impression:
            return "ad_impression";
    }
    // Reached when an integer outside the enumerators was cast to the type; TrackEvent logs this
    // case and passes it on.
    throw std::invalid_argument("Unknown Adjust Event Type");
}

AdjustDictionary LevelStartedParams::ToDictionary() const {
    return {{"order", order}, {"AB_test", AB_test}, {"AB_group", AB_group}};
}

// A new finish value has to be added in the struct, in this list and in LevelFinished. If the copy
// in LevelFinished is left out, the key still goes out, carrying the struct's default of 0.
AdjustDictionary LevelFinishedParams::ToDictionary() const {
    return {
        {"order", order},
        {"day_count", day_count},
        {"start_day_count", start_day_count},
        {"end_day_count", end_day_count},
        {"restart_count", restart_count},
        {"accepted_order_count", accepted_order_count},
        {"received_order_count", received_order_count},
        {"delivered_order_count", delivered_order_count},
        {"decline_order_count", decline_order_count},
        {"failed_order_count", failed_order_count},
        {"level_play_time", level_play_time},
        {"interstitial_count", interstitial_count},
        {"rewarded_count", rewarded_count},
        {"store_bag_buy", store_bag_buy},
        {"store_rewarded_cash_count", store_rewarded_cash_count},
        {"double_rewarded_cash_count", double_rewarded_cash_count},
        {"store_ride_buy", store_ride_buy},
        {"store_ride_rewarded_count", store_ride_rewarded_count},
        {"stamina_buy_count", stamina_buy_count},
        {"stamina_ingame_count", stamina_ingame_count},
        {"stamina_rewarded_count", stamina_rewarded_count},
        {"fuel_buy_count", fuel_buy_count},
        {"fuel_ingame_count", fuel_ingame_count},
        {"fuel_rewarded_count", fuel_rewarded_count},
        {"AB_test", AB_test},
        {"AB_group", AB_group},
    };
}

// The revenue is already text here, because AdjustValue holds only an int or a string and has no
// floating-point alternative.
AdjustDictionary AdImpressionParams::ToDictionary() const {
    return {{"order", order},           {"AB_test", AB_test},
            {"AB_group", AB_group},     {"ad_platform", ad_platform},
            {"ad_source", ad_source},   {"ad_unit_name", ad_unit_name},
            {"ad_format", ad_format},   {"ad_placement", ad_placement},
            {"ad_revenue", ad_revenue}, {"currency", currency}};
}

namespace {

// Without a running engine the clock reads 0, so a start and a finish made that way give a play
// time of 0.
float RealNow() {
    return platform::Engine::exists() ? platform::Time::realtimeSinceStartup() : 0.0f;
}

// For example "ab12cd" passes, "AB12cd" fails on its capitals, and an empty token fails on its
// length.
bool ValidToken(const std::string& token) {
    if (token.size() != 6) return false;
    // The characters are read as unsigned because the cctype functions are undefined for negative
    // values other than EOF.
    for (unsigned char c : token)
        if (!std::islower(c) && !std::isdigit(c)) return false;
    return true;
}

}  // namespace

// Resolves the event name first, so an undefined type is logged and rethrown before anything is
// built or recorded. The name is used twice: as the name of the record and as its first parameter.
void AdjustTrackingManager::TrackEvent(AdjustEventType eventType, const IAdjustEventParams& eventParams) {
    std::string_view kind;
    try {
        kind = AdjustEventTypeName(eventType);
    } catch (const std::invalid_argument&) {
        platform::Log::Error("attribution: event kind " + std::to_string(static_cast<int>(eventType)) +
                             " is not defined; nothing sent");
        throw;
    }
    // The token is dashboard configuration; a bad one still lets the event be recorded locally.
    static bool warnedToken = false;
    const std::string& token = platform::sdk::SdkRegistry::settings().adjustEventToken;
    // The flag is local to this function and lasts for the run, so ResetAll does not bring the
    // warning back.
    if (!ValidToken(token) && !warnedToken) {
        warnedToken = true;
        platform::Log::Warning("attribution: the event token \"" + token +
                               "\" is not six lower-case letters or digits");
    }
    std::vector<std::pair<std::string, std::string>> params;
    params.emplace_back("adjust_event_name", std::string(kind));
    for (auto& [key, value] : eventParams.ToDictionary()) {
        // get_if returns null for a text, and the else branch then relies on string being the only
        // other alternative. A third type in AdjustValue would make std::get throw
        // bad_variant_access here.
        if (const int* i = std::get_if<int>(&value))
            params.emplace_back(key, std::to_string(*i));
        else
            params.emplace_back(key, std::get<std::string>(value));
    }
    platform::sdk::SdkRegistry::analytics().Record(
        platform::sdk::MakeRecord("attribution", std::string(kind), std::move(params)));
}

// Zeroes only the ad-related counters; the order, store, fuel and stamina counts run on until
// ResetStats. The order number is read from the static, so it must be set before this call.
void AdjustTrackingManager::LevelStartEvent() {
    interCount = 0;
    RewardCount = 0;
    PlayOnCount = 0;
    startTime = RealNow();
    LevelStartedParams p;
    p.order = order;
    p.AB_test = AB_test;
    p.AB_group = AB_group;
    TrackEvent(AdjustEventType::level_started, p);
}

// The order number comes from TaskNumber, not from the static that the other events use, and the
// single day argument fills all three day keys.
void AdjustTrackingManager::LevelFinished(int TaskNumber, int day) {
    LevelFinishedParams p;
    // With a start at 100.25 and a finish at 162.0 the difference is 61.75, which is sent as 61
    // seconds.
    p.level_play_time = static_cast<int>(RealNow() - startTime);  // truncated toward zero
    p.order = TaskNumber;
    p.day_count = day;
    p.start_day_count = day;
    p.end_day_count = day;
    p.restart_count = restartCount;
    p.accepted_order_count = accepted_order_count;
    p.received_order_count = received_order_count;
    p.delivered_order_count = delivered_order_count;
    p.decline_order_count = decline_order_count;
    p.failed_order_count = failed_order_count;
    p.interstitial_count = interCount;
    p.rewarded_count = RewardCount;
    p.store_bag_buy = store_bag_buy;
    p.store_rewarded_cash_count = store_rewarded_cash_count;
    p.double_rewarded_cash_count = double_rewarded_cash_count;
    p.store_ride_buy = store_ride_buy;
    p.store_ride_rewarded_count = store_ride_rewarded_count;
    p.fuel_buy_count = fuel_buy_count;
    p.fuel_ingame_count = fuel_ingame_count;
    p.fuel_rewarded_count = fuel_rewarded_count;
    p.stamina_buy_count = stamina_buy_count;
    p.stamina_ingame_count = stamina_ingame_count;
    p.stamina_rewarded_count = stamina_rewarded_count;
    p.AB_test = AB_test;
    p.AB_group = AB_group;
    TrackEvent(AdjustEventType::level_finished, p);
    // The reset has to follow the copies above, or the record would carry zeros. As it also
    // follows the send, an exception from TrackEvent leaves the counters as they were.
    ResetStats();
}

// The currency is passed on exactly as it stands in admobAd, so a caller that wants a default must
// fill it in beforehand, as AnalyticsManager::AdjustRevReport_Admob does.
void AdjustTrackingManager::AdImpressionAdomb(const platform::sdk::AdRevenue& admobAd,
                                              std::string_view format, std::string_view adUnit) {
    // Double precision: a float keeps seven digits, so 1234567 micros would arrive as 1.2345670461654663.
    const double value = static_cast<double>(admobAd.valueMicros) / 1e6;
    AdImpressionParams p;
    p.order = order;
    p.AB_test = AB_test;
    p.AB_group = AB_group;
    p.ad_platform = "Admob";
    p.ad_source = "Simple Admob";
    p.ad_unit_name = std::string(adUnit);
    p.ad_format = std::string(format);
    p.ad_placement = Ad_placement;
    p.ad_revenue = platform::ToText(value);
    p.currency = admobAd.currencyCode;
    TrackEvent(AdjustEventType::ad_impression, p);
    // A placement serves one impression: the record already holds its own copy, and clearing the
    // static keeps the next impression from inheriting it.
    Ad_placement.clear();
}

void AdjustTrackingManager::AdImpressionAppLovin(const platform::sdk::AdRevenue& impressionData,
                                                 std::string_view AdFormat) {
    AdImpressionParams p;
    p.order = order;
    p.AB_test = AB_test;
    p.AB_group = AB_group;
    p.ad_platform = "AppLovin";
    p.ad_source = impressionData.networkName;
    p.ad_unit_name = impressionData.unitId;
    p.ad_format = std::string(AdFormat);
    p.ad_placement = Ad_placement;
    p.ad_revenue = platform::ToText(static_cast<double>(impressionData.valueMicros) / 1e6);
    // The currency comes from the settings, with USD when none is set; the currencyCode of the
    // impression is not read.
    const std::string& currency = platform::sdk::SdkRegistry::settings().revenueCurrency;
    p.currency = currency.empty() ? std::string("USD") : currency;
    TrackEvent(AdjustEventType::ad_impression, p);
}

// Runs after each finish record and from ResetAll. A new per-order counter has to be zeroed here
// too, or its count would carry over into the next order.
void AdjustTrackingManager::ResetStats() {
    interCount = 0;
    RewardCount = 0;
    PlayOnCount = 0;
    restartCount = 0;
    accepted_order_count = 0;
    received_order_count = 0;
    delivered_order_count = 0;
    decline_order_count = 0;
    failed_order_count = 0;
    store_bag_buy = 0;
    store_ride_buy = 0;
    store_ride_rewarded_count = 0;
    store_rewarded_cash_count = 0;
    double_rewarded_cash_count = 0;
    fuel_buy_count = 0;
    fuel_rewarded_count = 0;
    fuel_ingame_count = 0;
    stamina_rewarded_count = 0;
    stamina_ingame_count = 0;
    stamina_buy_count = 0;
    fuel_add_count = 0;
}

void AdjustTrackingManager::ResetAll() {
    ResetStats();
    order = 0;
    // The two A/B values repeat the initialisers in the class definition, so a change to one place
    // needs the same change in the other.
    AB_test = "int_frequency";
    AB_group = 90;
    startTime = 0.0f;
    Ad_placement.clear();
    day_count = start_day_count = end_day_count = 0;
    level_play_time = interstitial_count = rewarded_count = 0;
}

}  // namespace courier
