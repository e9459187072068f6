/*
 * Follows the revenue of one ad impression from AnalyticsManager to the recorded services, told
 * apart by the kinds "attribution", "third" and "app". AdjustRevReport_Max and
 * AdjustRevReport_Admob are the two entry points, and both fan out to several records. Small
 * amounts also build up in two sums kept in PlayerPrefs: "revenue_add", sent once it passes ten
 * cents, and "Taichi2_TroasCache", sent by impression count. The tests set the static readiness
 * flags, report revenue, then read back the records and the saved sums.
 */
#include <gtest/gtest.h>

#include <locale>
#include <map>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::PlayerPrefs;
using platform::sdk::AdFormat;
using platform::sdk::AdRevenue;
using platform::sdk::AnalyticsRecord;
using ReportFormat = AppmetricaAnalytics::AdFormat;

/// Revenue reporting with the dispatcher made, the app-analytics service up and the third service
/// activated.
class AdRevenueTest : public ServicesTest {
protected:
    // Every service starts out ready; tests of the waiting behaviour take one down again
    // afterwards. The manager is spawned after the base set-up because it lives in that world.
    void SetUp() override {
        ServicesTest::SetUp();
        am = Spawn<AnalyticsManager>("Analytics");
        firebasecall::firebaseInitialized = true;
        AppmetricaAnalytics::Activate();
    }

    // Amounts are in millionths of a currency unit: 40000 is 0.04.
    static AdRevenue Max(AdFormat format, std::int64_t micros, std::string network = "AppLovin") {
        AdRevenue r;
        r.format = format;
        r.valueMicros = micros;
        r.unitId = "max-unit";
        r.networkName = std::move(network);
        return r;
    }
    static AdRevenue Admob(std::int64_t micros) {
        AdRevenue r;
        r.valueMicros = micros;
        r.networkName = "Admob";
        return r;
    }
    // Returns copies in sending order, so a result taken earlier stays valid when more reports
    // arrive, but does not grow with them.
    std::vector<AnalyticsRecord> Of(std::string_view kind, std::string_view name) const {
        std::vector<AnalyticsRecord> out;
        for (const auto& r : sdk.analytics->OfKind(kind))
            if (r.name == name) out.push_back(r);
        return out;
    }
    // The map is for lookup by name only, as it sorts the keys. Reading a missing key with []
    // gives an empty string, so absence has to be tested with count().
    static std::map<std::string, std::string> P(const AnalyticsRecord& r) { return {r.params.begin(), r.params.end()}; }
    // Takes the value of the first parameter, which for these events holds the whole JSON text.
    std::vector<std::string> Payloads(std::string_view name) const {
        std::vector<std::string> out;
        for (const auto& r : Of("third", name)) out.push_back(r.params.at(0).second);
        return out;
    }

    AnalyticsManager* am = nullptr;
};

TEST_F(AdRevenueTest, ThirdBannerOfFourCentsCrossesTheTenCentThreshold) {
    // The sum is saved as text between calls: 0.04, then 0.08, and the third call reads back 0.08,
    // adds 0.04 and sends 0.12.
    am->AdjustRevReport_Max("", Max(AdFormat::Banner, 40000));
    am->AdjustRevReport_Max("", Max(AdFormat::Banner, 40000));
    EXPECT_EQ(PlayerPrefs::GetString("revenue_add"), "0.08");
    EXPECT_TRUE(Of("app", "custom_ad_impression").empty());
    am->AdjustRevReport_Max("", Max(AdFormat::Banner, 40000));
    auto sent = Of("app", "custom_ad_impression");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(P(sent[0])["value"], "0.12");
    EXPECT_EQ(P(sent[0])["currency"], "USD");
    EXPECT_EQ(PlayerPrefs::GetString("revenue_add"), "0");
    // Only the saved sum goes back to zero; the field keeps the amount that was just sent. It is
    // written as 0.08 + 0.04 because the manager makes the same floating-point addition.
    EXPECT_DOUBLE_EQ(am->currentAccumulatedRevenue, 0.08 + 0.04);
    EXPECT_EQ(Payloads("Monetization"), (std::vector<std::string>{R"({"custom_ad_impression":"0.12"})"}));
}

TEST_F(AdRevenueTest, PrimaryImpressionReachesEveryServiceInItsShape) {
    // Each format uses its own placement name, which becomes part of the event name:
    // paid_int_accept_order and paid_Rwd_fuel_add.
    MaxAdsManager::ad_placement_name_inter = "accept_order";
    MaxAdsManager::ad_placement_name_rwd = "fuel_add";
    am->AdjustRevReport_Max("", Max(AdFormat::Interstitial, 12000));
    am->AdjustRevReport_Max("", Max(AdFormat::Rewarded, 12000));

    auto attribution = Of("attribution", "applovin_max_sdk");
    ASSERT_EQ(attribution.size(), 2u);
    std::vector<std::string> keys;
    // Reads the list directly, because P() would sort the keys and hide a change of order.
    for (auto& [k, v] : attribution[0].params) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"revenue", "currency", "ad_revenue_network", "ad_format",
                                              "ad_unit_id", "ad_revenue_unit"}));
    EXPECT_EQ(P(attribution[0])["revenue"], "0.012");
    EXPECT_EQ(P(attribution[0])["ad_format"], "INTER");
    // The unit is the format label and the unit id joined by an underscore.
    EXPECT_EQ(P(attribution[0])["ad_revenue_unit"], "INTER_max-unit");

    auto third = Of("third", "AdRevenue");
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(P(third[0])["ad_type"], "interstitial");
    EXPECT_EQ(P(third[1])["ad_type"], "rewarded");
    EXPECT_EQ(P(third[0])["ad_network"], "AppLovin");
    // Reports from this entry point carry no placement for the third service, not even an empty
    // one.
    EXPECT_FALSE(P(third[0]).count("ad_placement"));

    EXPECT_EQ(Of("app", "ad_impression").size(), 2u);
    ASSERT_EQ(Of("app", "paid_int_accept_order").size(), 1u);
    EXPECT_EQ(P(Of("app", "paid_int_accept_order")[0])["ad_platform"], "AppLovin");
    EXPECT_EQ(Of("app", "paid_Rwd_fuel_add").size(), 1u);
}

TEST_F(AdRevenueTest, PrimaryImpressionOfTheSecondNetworksOwnSourcesStopsBeforeTheAccumulators) {
    for (const char* network : {"AdMob", "Google Ad Manager Native", "Google AdMob"})
        am->AdjustRevReport_Max("", Max(AdFormat::Interstitial, 200000, network));
    // At 200000 micros each, a single impression is already 0.2 and past the ten-cent limit, so
    // one that leaked into the sums would show up as an app event. The attribution and third
    // services still get all three.
    EXPECT_EQ(Of("attribution", "applovin_max_sdk").size(), 3u);
    EXPECT_EQ(Of("third", "AdRevenue").size(), 3u);
    EXPECT_TRUE(sdk.analytics->OfKind("app").empty());
    EXPECT_EQ(PlayerPrefs::GetInt("Taichi2_AdCount", 0), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("revenue_add"));
}

TEST_F(AdRevenueTest, FormatTables) {
    // MREC shares the banner label here, and a value outside the enum, such as 42, falls back to
    // "Undefined" instead of failing.
    const std::pair<ReportFormat, const char*> attribution[] = {
        {ReportFormat::Banner, "Banner"},          {ReportFormat::MREC, "Banner"},
        {ReportFormat::Interstitial, "Interstitial"}, {ReportFormat::Rewarded, "Rewarded Ad"},
        {ReportFormat::AppOpen, "App Open"},       {ReportFormat::NativeAd, "Undefined"},
        {ReportFormat::Collapsible, "Undefined"},  {ReportFormat::RewardedInter, "Rewarded Interstitial"},
        {ReportFormat::None, "Undefined"},         {static_cast<ReportFormat>(42), "Undefined"}};
    for (auto [f, text] : attribution) EXPECT_EQ(AnalyticsManager::GetAdformateAdjust(f), text);
    // The third service has its own labels: MREC is kept apart from banners, while app-open ads
    // count as "other".
    EXPECT_EQ(AppmetricaAnalytics::GetAdType(ReportFormat::MREC), "MREC");
    EXPECT_EQ(AppmetricaAnalytics::GetAdType(ReportFormat::NativeAd), "native");
    EXPECT_EQ(AppmetricaAnalytics::GetAdType(ReportFormat::AppOpen), "other");
    // Text that is not recognised, the empty string included, maps to None.
    EXPECT_EQ(AnalyticsManager::MaxFormat("APPOPEN"), ReportFormat::AppOpen);
    EXPECT_EQ(AnalyticsManager::MaxFormat("MREC"), ReportFormat::None);
    EXPECT_EQ(AnalyticsManager::MaxFormat(""), ReportFormat::None);
}

TEST_F(AdRevenueTest, SecondNetworkValueKeepsEveryDigitAndGoesToAllThreeRecords) {
    AdjustTrackingManager::Ad_placement = "fuel_add";
    am->AdjustRevReport_Admob(Admob(1234567), ReportFormat::Banner, "admob-banner");
    auto attribution = Of("attribution", "admob_sdk");
    ASSERT_EQ(attribution.size(), 1u);
    // Single precision made this 1.2345670461654663.
    EXPECT_EQ(P(attribution[0])["revenue"], "1.234567");
    EXPECT_EQ(P(attribution[0])["ad_format"], "Banner");
    EXPECT_EQ(P(attribution[0])["ad_unit_id"], "admob-banner");
    auto third = Of("third", "AdRevenue");
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(P(third[0])["revenue"], "1.234567");
    // The network label is fixed for this path: the report said "Admob", the record says
    // "Admob_Native".
    EXPECT_EQ(P(third[0])["ad_network"], "Admob_Native");
    auto impression = Of("attribution", "ad_impression");
    ASSERT_EQ(impression.size(), 1u);
    EXPECT_EQ(P(impression[0])["ad_revenue"], "1.234567");
    EXPECT_EQ(P(impression[0])["ad_format"], "Banner");
    EXPECT_EQ(P(impression[0])["ad_placement"], "fuel_add");
    EXPECT_EQ(Of("app", "custom_ad_impression").size(), 1u) << "1.23 is past the threshold at once";
}

TEST_F(AdRevenueTest, CurrencyComesFromTheSettings) {
    auto settings = TestSettings();
    settings.revenueCurrency = "EUR";
    // The recorder is replaced after the manager was spawned, and later reports must land in the
    // new one. Assigning it to sdk lets the helpers read that recorder.
    sdk = platform::sdk::SdkRegistry::InstallRecording(settings);
    am->AdjustRevReport_Max("", Max(AdFormat::Interstitial, 200000));
    AdRevenue admob = Admob(200000);
    admob.currencyCode.clear();  // a value without its own code is in the configured currency
    am->AdjustRevReport_Admob(admob, ReportFormat::Interstitial, "admob-inter");
    for (const auto& r : sdk.analytics->records) {
        auto p = P(r);
        // Records without a currency are skipped, so the loop alone could pass on nothing; the
        // at(0) after it makes sure that at least one record with a currency was sent.
        if (p.count("currency")) {
            EXPECT_EQ(p["currency"], "EUR") << r.kind << " " << r.name;
        }
    }
    EXPECT_EQ(P(Of("app", "custom_ad_impression").at(0))["currency"], "EUR");
}

TEST_F(AdRevenueTest, CountEventEveryTenImpressionsWhenSwitchedOn) {
    firebasecall::Tichi2Enabled = true;
    // Nine calls only count and add up; the tenth sends the sum and clears both the sum and the
    // count.
    for (int i = 0; i < 9; ++i) am->CheckTheAdCountForRevenue(0.01);
    EXPECT_EQ(PlayerPrefs::GetInt("Taichi2_AdCount"), 9);
    EXPECT_TRUE(Of("app", "count_ad_impression").empty());
    am->CheckTheAdCountForRevenue(0.01);
    auto sent = Of("app", "count_ad_impression");
    ASSERT_EQ(sent.size(), 1u);
    // Ten additions of 0.01 do not land exactly on 0.1 in binary, hence the tolerance. The JSON
    // check below reuses the text that was sent for the same reason.
    EXPECT_NEAR(std::stod(P(sent[0])["value"]), 0.1, 1e-12);
    ASSERT_EQ(Payloads("Monetization").size(), 1u);
    EXPECT_EQ(Payloads("Monetization")[0], R"({"count_ad_impression":")" + P(sent[0])["value"] + R"("})");
    EXPECT_EQ(PlayerPrefs::GetString("Taichi2_TroasCache"), "0");
    EXPECT_EQ(PlayerPrefs::GetInt("Taichi2_AdCount"), 0);
}

TEST_F(AdRevenueTest, RevenueNotSentStaysCachedForTheNextCountEvent) {
    // Switched off: the tenth impression sends nothing and must not throw the sum away.
    for (int i = 0; i < 12; ++i) am->CheckTheAdCountForRevenue(0.25);
    EXPECT_TRUE(Of("app", "count_ad_impression").empty());
    // 12 * 0.25 = 3, and quarters are exact in binary, so the saved text can be compared
    // literally. The count also runs on past ten instead of starting again.
    EXPECT_EQ(PlayerPrefs::GetString("Taichi2_TroasCache"), "3");
    EXPECT_EQ(PlayerPrefs::GetInt("Taichi2_AdCount"), 12);
    // Not ready either: still kept.
    firebasecall::Tichi2Enabled = true;
    firebasecall::firebaseInitialized = false;
    am->CheckTheAdCountForRevenue(0.25);
    EXPECT_EQ(PlayerPrefs::GetString("Taichi2_TroasCache"), "3.25");
    firebasecall::firebaseInitialized = true;
    // This is the fourteenth call: 14 * 0.25 = 3.5. The event goes out as soon as sending is
    // possible, without waiting for the next multiple of ten.
    am->CheckTheAdCountForRevenue(0.25);
    auto sent = Of("app", "count_ad_impression");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(P(sent[0])["value"], "3.5");
    EXPECT_EQ(PlayerPrefs::GetString("Taichi2_TroasCache"), "0");
    EXPECT_EQ(PlayerPrefs::GetInt("Taichi2_AdCount"), 0);
}

TEST_F(AdRevenueTest, SavedSumsParseInTheInvariantFormatOrStartAgain) {
    // Surrounding spaces, a plus sign and an exponent are accepted. A decimal comma, trailing text
    // or a number too large for a double makes the sum start at zero. So do inf and nan, which
    // would otherwise stick in every later sum.
    const std::pair<const char*, double> cases[] = {
        {"abc", 0.0}, {"", 0.0}, {"0,05", 0.0}, {" 0.05 ", 0.05}, {"+5e-2", 0.05}, {"-0.01", -0.01},
        {"inf", 0.0}, {"nan", 0.0}, {"0.05x", 0.0}, {"--1", 0.0}, {"1e400", 0.0}};
    for (auto [text, parsed] : cases) {
        // Overwrites what the previous pass saved, so the cases do not affect each other.
        PlayerPrefs::SetString("revenue_add", text);
        am->ReportAdRevenue(0.01);
        EXPECT_NEAR(am->currentAccumulatedRevenue, parsed + 0.01, 1e-12) << '"' << text << '"';
    }
}

TEST_F(AdRevenueTest, RevenueAccumulatorWaitsForTheAppAnalyticsService) {
    firebasecall::firebaseInitialized = false;
    // 0.5 is well over the limit, yet it is neither sent nor saved. This differs from the
    // impression-count sum, which goes on saving while the service is not ready.
    am->ReportAdRevenue(0.5);
    EXPECT_FALSE(PlayerPrefs::HasKey("revenue_add"));
    EXPECT_TRUE(sdk.analytics->OfKind("app").empty());
}

/// A device whose number format writes a decimal comma.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character value 3 means groups of three digits, so under this locale a stream would
    // write 1001.75 as 1.001,75.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(AdRevenueTest, FiguresThatServersParseIgnoreTheDevicesNumberFormat) {
    // The locale takes ownership of the facet, so nothing has to delete it. The previous global
    // locale is kept and put back before the checks.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    firebasecall::Tichi2Enabled = true;
    // With a count of one, the first impression already triggers the count event, so one report
    // exercises both sums.
    firebasecall::Taichi2AdCount = 1;
    PlayerPrefs::SetString("revenue_add", "1000.25");
    // 1500000 micros is 1.5, and 1000.25 + 1.5 = 1001.75. This covers reading the saved text as
    // well as writing the result; the four-digit sum would also reveal a grouping separator.
    am->AdjustRevReport_Max("", Max(AdFormat::Banner, 1500000));
    std::locale::global(before);

    EXPECT_EQ(Payloads("Monetization"), (std::vector<std::string>{R"({"custom_ad_impression":"1001.75"})",
                                                                  R"({"count_ad_impression":"1.5"})"}));
    EXPECT_EQ(P(Of("app", "custom_ad_impression").at(0))["value"], "1001.75");
    EXPECT_EQ(P(Of("attribution", "applovin_max_sdk").at(0))["revenue"], "1.5");
}

TEST_F(AdRevenueTest, RevenueReportsBeforeTheThirdServiceIsUpWaitForIt) {
    // Undoes the activation from SetUp, so the report has to wait in the queue until Activate
    // sends it.
    AppmetricaAnalytics::Reset();
    am->AdjustRevReport_Max("", Max(AdFormat::Interstitial, 20000));
    EXPECT_TRUE(Of("third", "AdRevenue").empty());
    EXPECT_EQ(Of("attribution", "applovin_max_sdk").size(), 1u) << "the attribution service queues itself";
    AppmetricaAnalytics::Activate();
    ASSERT_EQ(Of("third", "AdRevenue").size(), 1u);
    EXPECT_EQ(P(Of("third", "AdRevenue")[0])["revenue"], "0.02");
}

TEST_F(AdRevenueTest, ThirdServiceQueueIsBoundedAndSaysSoOnce) {
    AppmetricaAnalytics::Reset();
    platform::LogCapture log;
    // Five reports more than the queue holds; the number in each payload shows which ones
    // survived.
    for (std::size_t i = 0; i < AppmetricaAnalytics::kMaxWaitingReports + 5; ++i)
        AnalyticsManager::AppMetricaExtraEvent({"k", std::to_string(i)});
    EXPECT_EQ(AppmetricaAnalytics::waitingReports(), AppmetricaAnalytics::kMaxWaitingReports);
    int warnings = 0;
    for (const auto& l : log.lines)
        if (l.level == platform::LogLevel::Warning) ++warnings;
    // The five reports over the limit share one warning.
    EXPECT_EQ(warnings, 1);
    AppmetricaAnalytics::Activate();
    // The first report is still at the front, so a full queue does not push out its oldest entry.
    EXPECT_EQ(Payloads("Extras").front(), R"({"k":"0"})");
    EXPECT_EQ(Payloads("Extras").size(), AppmetricaAnalytics::kMaxWaitingReports);
}

TEST_F(AdRevenueTest, PlacementNameOfARevenueReportIsLowerCased) {
    // Calls the service directly with a placement, which the primary network's reports leave out.
    AppmetricaAnalytics::ReportRevenue_Admob(0.5, "USD", ReportFormat::Rewarded, "u", "Fuel_Add");
    EXPECT_EQ(P(Of("third", "AdRevenue").at(0))["ad_placement"], "fuel_add");
}

}  // namespace
}  // namespace courier::services_test
