/*
 * Checks the attribution events built from the static counters of AdjustTrackingManager. Game code
 * raises the counters, LevelStartEvent opens an order's window, and LevelFinished sends the totals
 * and clears them. Ad impressions take a separate path that shares only the static placement name.
 * Because the counters are global, the order of calls decides what a finish reports, and the tests
 * read the result from the recorded events.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/format.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::sdk::AnalyticsRecord;

class AttributionTest : public ServicesTest {
protected:
    std::vector<AnalyticsRecord> Events() const { return sdk.analytics->OfKind("attribution"); }
    // Good for lookup by name only: the map sorts the keys, and [] on a missing key gives an empty
    // string.
    static std::map<std::string, std::string> Params(const AnalyticsRecord& r) {
        return {r.params.begin(), r.params.end()};
    }
    // Keeps the order in which the parameters were added, which Params() loses.
    static std::vector<std::string> Keys(const AnalyticsRecord& r) {
        std::vector<std::string> keys;
        for (auto& [k, v] : r.params) keys.push_back(k);
        return keys;
    }
};

TEST_F(AttributionTest, StartEventCarriesOrderAndDefaultAbGroup) {
    // The start event takes no arguments, so the order number has to be set before the call.
    AdjustTrackingManager::order = 3;
    AdjustTrackingManager::LevelStartEvent();
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "level_started");
    EXPECT_EQ(Keys(events[0]),
              (std::vector<std::string>{"adjust_event_name", "order", "AB_test", "AB_group"}));
    auto p = Params(events[0]);
    EXPECT_EQ(p["adjust_event_name"], "level_started");
    EXPECT_EQ(p["order"], "3");
    EXPECT_EQ(p["AB_test"], "int_frequency");
    // Nothing in this test sets the group, so 90 is the default.
    EXPECT_EQ(p["AB_group"], "90");
}

TEST_F(AttributionTest, FinishedEventListsTwentySixValuesStaminaBeforeFuel) {
    // The start sends an event of its own, so the finish is the second record.
    AdjustTrackingManager::LevelStartEvent();
    AdjustTrackingManager::LevelFinished(5, 2);
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    // The event name comes first, followed by the 26 values. The list is compared in order, so
    // moving, adding or renaming a parameter fails here.
    const std::vector<std::string> expected = {"adjust_event_name",
                                               "order",
                                               "day_count",
                                               "start_day_count",
                                               "end_day_count",
                                               "restart_count",
                                               "accepted_order_count",
                                               "received_order_count",
                                               "delivered_order_count",
                                               "decline_order_count",
                                               "failed_order_count",
                                               "level_play_time",
                                               "interstitial_count",
                                               "rewarded_count",
                                               "store_bag_buy",
                                               "store_rewarded_cash_count",
                                               "double_rewarded_cash_count",
                                               "store_ride_buy",
                                               "store_ride_rewarded_count",
                                               "stamina_buy_count",
                                               "stamina_ingame_count",
                                               "stamina_rewarded_count",
                                               "fuel_buy_count",
                                               "fuel_ingame_count",
                                               "fuel_rewarded_count",
                                               "AB_test",
                                               "AB_group"};
    EXPECT_EQ(Keys(events[1]), expected);
    auto p = Params(events[1]);
    // Order and day come from the arguments of LevelFinished, not from the static order number.
    // The one day given, 2, fills all three day fields.
    EXPECT_EQ(p["order"], "5");
    EXPECT_EQ(p["day_count"], "2");
    EXPECT_EQ(p["start_day_count"], "2");
    EXPECT_EQ(p["end_day_count"], "2");
}

TEST_F(AttributionTest, OrderWindowCountsAdsAndCarriesDeclinesIntoTheNextFinish) {
    // Two declines between orders, then accept, one interstitial, one reward, fail.
    AdjustTrackingManager::decline_order_count += 2;
    AdjustTrackingManager::interCount = 4;  // stale: cleared by the start
    AdjustTrackingManager::order = 7;
    // The start drops the stale 4 interstitials but keeps the 2 declines, because those happen
    // between orders and belong to the next finish. Clearing everything here would lose them.
    AdjustTrackingManager::LevelStartEvent();
    ++AdjustTrackingManager::accepted_order_count;
    ++AdjustTrackingManager::interCount;
    ++AdjustTrackingManager::RewardCount;
    ++AdjustTrackingManager::failed_order_count;
    // The values are sent first and cleared afterwards, so the event shows 2 declines and 1
    // interstitial while the statics read 0.
    AdjustTrackingManager::LevelFinished(7, 1);
    auto p = Params(Events().back());
    EXPECT_EQ(p["decline_order_count"], "2");
    EXPECT_EQ(p["failed_order_count"], "1");
    EXPECT_EQ(p["accepted_order_count"], "1");
    EXPECT_EQ(p["interstitial_count"], "1");
    EXPECT_EQ(p["rewarded_count"], "1");

    EXPECT_EQ(AdjustTrackingManager::decline_order_count, 0);
    EXPECT_EQ(AdjustTrackingManager::interCount, 0);
    EXPECT_EQ(AdjustTrackingManager::order, 7) << "the order number outlives the finish";
}

TEST_F(AttributionTest, PlayTimeIsWholeRealSecondsAlsoWhilePaused) {
    world.Step();
    AdjustTrackingManager::LevelStartEvent();
    // Stops game time, so a duration taken from the scaled clock would come out as 0.
    world.e().SetTimeScale(0.0f);
    world.Seconds(95.9f, 0.1f);
    AdjustTrackingManager::LevelFinished(1, 1);
    // 95.9 s is reported as 95: the fraction is cut off, not rounded up.
    EXPECT_EQ(Params(Events().back())["level_play_time"], "95");
}

TEST_F(AttributionTest, ResetKeepsOrderPlacementAndAbLabels) {
    AdjustTrackingManager::order = 4;
    AdjustTrackingManager::Ad_placement = "fuel_add";
    AdjustTrackingManager::AB_group = 45;
    AdjustTrackingManager::restartCount = 3;
    AdjustTrackingManager::stamina_ingame_count = 2;
    // Clears the counters of one order only. Order number, placement and test group describe the
    // context and have to outlive it.
    AdjustTrackingManager::ResetStats();
    EXPECT_EQ(AdjustTrackingManager::order, 4);
    EXPECT_EQ(AdjustTrackingManager::Ad_placement, "fuel_add");
    EXPECT_EQ(AdjustTrackingManager::AB_group, 45);
    EXPECT_EQ(AdjustTrackingManager::restartCount, 0);
    EXPECT_EQ(AdjustTrackingManager::stamina_ingame_count, 0);
}

TEST_F(AttributionTest, ImpressionTakesThePlacementOnce) {
    AdjustTrackingManager::Ad_placement = "fuel_add";
    platform::sdk::AdRevenue paid;
    paid.valueMicros = 1234;
    paid.currencyCode = "EUR";
    // The first impression uses up the placement, so the second, identical call reports an empty
    // one. A placement therefore has to be set again before each ad that needs it.
    AdjustTrackingManager::AdImpressionAdomb(paid, "BANNER", "unit-1");
    AdjustTrackingManager::AdImpressionAdomb(paid, "BANNER", "unit-1");
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    auto first = Params(events[0]);
    EXPECT_EQ(first["ad_placement"], "fuel_add");
    EXPECT_EQ(first["ad_platform"], "Admob");
    EXPECT_EQ(first["ad_source"], "Simple Admob");
    // The currency is the one carried by the payment itself.
    EXPECT_EQ(first["currency"], "EUR");
    EXPECT_EQ(first["ad_revenue"], "0.001234");
    EXPECT_EQ(Params(events[1])["ad_placement"], "");
}

TEST_F(AttributionTest, ImpressionRevenueKeepsEveryDigitOfTheMicros) {
    // Single precision turned these into 1.2345670461654663, 16.777216 and 0.10000000149011612.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1234567, "1.234567"}, {16777217, "16.777217"}, {100000, "0.1"}, {0, "0"}};
    // 16777217 is 2^24 + 1, the smallest positive whole number that single precision cannot hold.
    // The text also has no padding: 100000 micros gives "0.1" and zero gives "0".
    for (const auto& [micros, text] : cases) {
        platform::sdk::AdRevenue paid;
        paid.valueMicros = micros;
        AdjustTrackingManager::AdImpressionAdomb(paid, "Banner", "unit-1");
        EXPECT_EQ(Params(Events().back())["ad_revenue"], text) << micros;
    }
}

TEST_F(AttributionTest, PrimaryImpressionCurrencyIsTheConfiguredOne) {
    auto settings = TestSettings();
    settings.revenueCurrency = "EUR";
    // Replaces the recorder from SetUp; assigning it to sdk makes Events() read the new one.
    sdk = platform::sdk::SdkRegistry::InstallRecording(settings);
    platform::sdk::AdRevenue paid;
    paid.valueMicros = 5000;
    paid.networkName = "AppLovin";
    // The payment is given no currency here, so EUR can only come from the settings. 5000 micros
    // is 0.005.
    AdjustTrackingManager::AdImpressionAppLovin(paid, "INTER");
    EXPECT_EQ(Params(Events().back())["currency"], "EUR");
    EXPECT_EQ(Params(Events().back())["ad_revenue"], "0.005");
}

TEST_F(AttributionTest, UnknownKindThrowsAndSendsNothing) {
    LevelStartedParams p;
    // The parameters are a valid object, so the kind alone causes the exception, and it is thrown
    // before anything is recorded.
    EXPECT_THROW(AdjustTrackingManager::TrackEvent(static_cast<AdjustEventType>(9), p),
                 std::invalid_argument);
    EXPECT_TRUE(Events().empty());
    try {
        // EXPECT_THROW checks only the type, so a second call is needed to read the message. If
        // nothing were thrown here, the catch block would be skipped, but the check above would
        // already have failed.
        AdjustTrackingManager::TrackEvent(static_cast<AdjustEventType>(9), p);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown Adjust Event Type");
    }
}

}  // namespace
}  // namespace courier::services_test
