#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/ad_network.h"

namespace courier {

/// The three attribution events; the name sent is the value's name.
enum class AdjustEventType { level_started = 0, level_finished = 1, ad_impression = 2 };
/// The value's name; throws std::invalid_argument("Unknown Adjust Event Type") outside the defined values.
std::string_view AdjustEventTypeName(AdjustEventType type);

/// An attribution value: ints are written in decimal, texts as they are.
using AdjustValue = std::variant<int, std::string>;
/// Insertion-ordered key / value list; the order is the order the service receives.
using AdjustDictionary = std::vector<std::pair<std::string, AdjustValue>>;

class IAdjustEventParams {
public:
    virtual ~IAdjustEventParams() = default;
    virtual AdjustDictionary ToDictionary() const = 0;
};

struct LevelStartedParams : IAdjustEventParams {
    int order = 0;
    std::string AB_test;
    int AB_group = 0;
    AdjustDictionary ToDictionary() const override;
};

struct LevelFinishedParams : IAdjustEventParams {
    int order = 0, day_count = 0, start_day_count = 0, end_day_count = 0, restart_count = 0;
    int accepted_order_count = 0, received_order_count = 0, delivered_order_count = 0;
    int decline_order_count = 0, failed_order_count = 0, level_play_time = 0;
    int interstitial_count = 0, rewarded_count = 0, store_bag_buy = 0, store_rewarded_cash_count = 0;
    int double_rewarded_cash_count = 0, store_ride_buy = 0, store_ride_rewarded_count = 0;
    int fuel_buy_count = 0, fuel_ingame_count = 0, fuel_rewarded_count = 0;
    int stamina_buy_count = 0, stamina_ingame_count = 0, stamina_rewarded_count = 0;
    std::string AB_test;
    int AB_group = 0;
    /// 26 keys; the stamina keys come before the fuel keys.
    AdjustDictionary ToDictionary() const override;
};

struct AdImpressionParams : IAdjustEventParams {
    int order = 0;
    std::string AB_test;
    int AB_group = 0;
    std::string ad_platform, ad_source, ad_unit_name, ad_format, ad_placement, ad_revenue, currency;
    AdjustDictionary ToDictionary() const override;
};

/// The event names as text; read by nothing.
struct AdjustTokens {
    static constexpr std::string_view level_started = "level_started";
    static constexpr std::string_view level_finished = "level_finished";
    static constexpr std::string_view ad_impression = "ad_impression";
};

/// Attribution events and the per-order counters that the game increments. The statics live for the run
/// and are not saved.
class AdjustTrackingManager {
public:
    static inline int order = 0;
    static inline std::string AB_test = "int_frequency";
    static inline int AB_group = 90;
    static inline float startTime = 0.0f;
    static inline std::string Ad_placement;

    static inline int interCount = 0;
    static inline int RewardCount = 0;
    static inline int PlayOnCount = 0;
    static inline int restartCount = 0;
    static inline int accepted_order_count = 0;
    static inline int received_order_count = 0;
    static inline int delivered_order_count = 0;
    static inline int decline_order_count = 0;
    static inline int failed_order_count = 0;
    static inline int store_bag_buy = 0;
    static inline int store_ride_buy = 0;
    static inline int store_ride_rewarded_count = 0;
    static inline int store_rewarded_cash_count = 0;
    static inline int double_rewarded_cash_count = 0;
    static inline int fuel_buy_count = 0;
    static inline int fuel_rewarded_count = 0;
    static inline int fuel_ingame_count = 0;
    static inline int stamina_rewarded_count = 0;
    static inline int stamina_ingame_count = 0;
    static inline int stamina_buy_count = 0;
    static inline int fuel_add_count = 0;
    // Present but the finish record takes these values from elsewhere.
    static inline int day_count = 0;
    static inline int start_day_count = 0;
    static inline int end_day_count = 0;
    static inline int level_play_time = 0;
    static inline int interstitial_count = 0;
    static inline int rewarded_count = 0;

    /// An order was accepted: ad counters to 0, start time taken, level_started sent.
    static void LevelStartEvent();
    /// An order failed or was delivered: level_finished sent with the counters, then ResetStats.
    static void LevelFinished(int TaskNumber, int day);
    /// A second-network impression; `admobAd` carries the paid value in micros and its currency.
    static void AdImpressionAdomb(const platform::sdk::AdRevenue& admobAd, std::string_view format,
                                  std::string_view adUnit);
    /// The primary network's twin; nothing calls it.
    static void AdImpressionAppLovin(const platform::sdk::AdRevenue& impressionData,
                                     std::string_view AdFormat);
    /// The generic send: token, "adjust_event_name", then the record's values in order.
    static void TrackEvent(AdjustEventType eventType, const IAdjustEventParams& eventParams);
    /// Zeroes the per-order counters (not `order`, `startTime`, `Ad_placement` nor the A/B labels).
    static void ResetStats();
    /// Every static back to its first value; for tests.
    static void ResetAll();
};

}  // namespace courier
