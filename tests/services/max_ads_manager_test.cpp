/*
 * Tests the ad manager against a simulated primary network, with a second one to fall back on. Its
 * start brings up the SDK and then loads the formats in stages a second apart. An interstitial
 * request passes its gates, shows an ad, raises IsInterPresent and zeroes the play-time clock; the
 * close drops the flag and loads the next ad. The clock and the load retries run on game time, so
 * they move when a test steps the world with a time scale above zero. Flags, counters and
 * preferences are static, and tests set them before each request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::PlayerPrefs;
using platform::sdk::AdFormat;
using platform::sdk::SdkRegistry;

constexpr int kInter = static_cast<int>(AdFormat::Interstitial);
constexpr int kRewarded = static_cast<int>(AdFormat::Rewarded);

class MaxAdsTest : public ServicesTest {
protected:
    // The manager is spawned but no frame is run, so the SDK is not started yet. A test that does
    // not step the world supplies its ads with MakeReady.
    void SetUp() override {
        ServicesTest::SetUp();
        max = Spawn<MaxAdsManager>("MaxAdsManager");
    }
    /// SDK start-up and the three-second staged set-up.
    void FinishSetUp() { world.Seconds(3.5f); }
    // Format and placement must both match, so a rewarded ad with the same placement does not
    // count.
    bool InterShown(const std::string& placement) const {
        for (auto& [f, p] : sdk.primaryAds->shows)
            if (f == AdFormat::Interstitial && p == placement) return true;
        return false;
    }
    MaxAdsManager* max = nullptr;
};

TEST_F(MaxAdsTest, FirstObjectKeepsTheInstanceAndBothNamesReachIt) {
    // The first manager keeps the instance, the reverse of the analytics dispatcher, where the
    // newest one takes it. The copy stays alive but must not start the SDK a second time.
    auto* copy = Spawn<MaxAdsManager>("copy");
    EXPECT_EQ(MaxAdsManager::Insatance.get(), max);
    EXPECT_EQ(MaxAdsManager::instance.get(), max);
    world.Step();
    EXPECT_EQ(sdk.primaryAds->initializeCalls, 1) << "only the holder starts the SDK";
    EXPECT_NE(copy->gameObject(), nullptr);
}

TEST_F(MaxAdsTest, StagedSetUpLoadsEachFormatASecondApartWithConfiguredUnits) {
    world.Frames(3);  // Start, SDK answer, first stage
    EXPECT_TRUE(max->sdkInitialized);
    EXPECT_EQ(sdk.primaryAds->loadCalls[kInter], 1);
    EXPECT_EQ(sdk.primaryAds->loadCalls[kRewarded], 0);
    // The extra 0.05 s puts the checks a little after each stage, and the following waits of 1 s
    // keep that distance.
    world.Seconds(1.05f);
    EXPECT_EQ(sdk.primaryAds->loadCalls[kRewarded], 1);
    EXPECT_EQ(sdk.primaryAds->lastUnitId[kRewarded], "max-rewarded");
    world.Seconds(1.0f);
    EXPECT_TRUE(max->isBannerLoaded);
    EXPECT_FALSE(sdk.primaryAds->IsViewVisible(AdFormat::Banner)) << "the banner waits for ShowMaxBanner";
    world.Seconds(1.0f);
    EXPECT_EQ(sdk.primaryAds->loadCalls[static_cast<int>(AdFormat::MRec)], 0)
        << "the placeholder medium-rectangle unit loads nothing";
    EXPECT_TRUE(max->IsRewardedLoaded);
}

// Which requests reach the SDK: ads-removed flag, first-ad rule, master switch, play-time clock.
TEST_F(MaxAdsTest, InterstitialGates) {
    enum Req { Usual, OnDemand, Direct };
    struct Case {
        const char* what;
        Req req;
        int removeAds, firstInter, activeInterAds;
        bool master;
        float clock;
        bool shown;
    };
    // The interval is 60 s and counts as reached at exactly 60, while 59.9 is refused. The
    // first-ad rule blocks while firstInter is 1 and activeInterAds is still 0. Ads removed and
    // the master switch hold for all three kinds of request; the on-demand call skips the first-ad
    // rule, and the direct call skips the clock as well.
    const Case cases[] = {
        {"first-ad rule blocks before the first delivery", Usual, 0, 1, 0, true, 61, false},
        {"opened after the first delivery", Usual, 0, 1, 1, true, 61, true},
        {"rule off remotely", Usual, 0, 0, 0, true, 61, true},
        {"ads removed", Usual, 1, 1, 1, true, 61, false},
        {"master switch off", Usual, 0, 1, 1, false, 61, false},
        {"clock short of the interval", Usual, 0, 1, 1, true, 59.9f, false},
        {"clock exactly at the interval", Usual, 0, 1, 1, true, 60, true},
        {"on demand ignores the first-ad rule", OnDemand, 0, 1, 0, true, 61, true},
        {"on demand keeps the ads-removed flag", OnDemand, 1, 0, 0, true, 61, false},
        {"on demand keeps the clock", OnDemand, 0, 1, 1, true, 10, false},
        {"on demand keeps the master switch", OnDemand, 0, 1, 1, false, 61, false},
        {"direct ignores the clock and the first-ad rule", Direct, 0, 1, 0, true, 0, true},
        {"direct keeps the ads-removed flag", Direct, 1, 0, 0, true, 100, false},
        {"direct keeps the master switch", Direct, 0, 1, 1, false, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdk.primaryAds->shows.clear();
        // An ad is ready in every row, so a refusal comes from a gate and not from a lack of ads.
        sdk.primaryAds->MakeReady(AdFormat::Interstitial);
        // No frame runs between rows, so an ad shown by the row before would still have its flag
        // up.
        MaxAdsManager::IsInterPresent = false;
        AdjustTrackingManager::interCount = 0;
        PlayerPrefs::SetInt("RemoveAdsPurchased", c.removeAds);
        PlayerPrefs::SetInt("activeInterAds", c.activeInterAds);
        GARemoteconfig::ActiveFirstAdAfterLevel = c.firstInter;
        GARemoteconfig::inter_Ads_Status = c.master;
        max->Interstitial_TimeCount = c.clock;
        const std::string placement = "p";
        if (c.req == Usual) max->ShowInterstitial(placement);
        if (c.req == OnDemand) max->ShowInterstitialAdOnDemand(placement);
        if (c.req == Direct) max->ShowInterstitialAdDirect(placement);
        // A refused request must leave the flag and the count untouched, so both are compared in
        // refused rows too.
        EXPECT_EQ(InterShown(placement), c.shown);
        EXPECT_EQ(MaxAdsManager::IsInterPresent, c.shown);
        EXPECT_EQ(AdjustTrackingManager::interCount, c.shown ? 1 : 0);
        if (c.shown) {
            // The clock restarts at the show, not at the close, and the placement is stored for
            // the reports that follow.
            EXPECT_EQ(max->Interstitial_TimeCount, 0.0f);
            EXPECT_EQ(MaxAdsManager::ad_placement_name_inter, placement);
            EXPECT_EQ(AdjustTrackingManager::Ad_placement, placement);
        }
    }
}

TEST_F(MaxAdsTest, ShowAndCloseReportAndRearmTheClock) {
    FinishSetUp();
    PlayerPrefs::SetInt("activeInterAds", 1);
    max->Interstitial_TimeCount = 60;
    int musicRestarts = 0;
    MaxAdsManager::RestartMusic.Add([&] { ++musicRestarts; });
    // The ad stays up until Close(). Time is stopped beforehand, so the scale of 1 found
    // afterwards comes from the close.
    sdk.primaryAds->autoPlay = false;
    world.e().SetTimeScale(0.0f);
    max->ShowInterstitial("accept_order");
    EXPECT_EQ(Names("ad"), (std::vector<std::string>{"Max_Interstitial_Show_accept_order"}));
    EXPECT_EQ(Names("ga_ad"), (std::vector<std::string>{"Show:Interstitial:Max:accept_order"}));
    // Read after the show and before the close, so the one extra load below belongs to the close.
    const int loadsBefore = sdk.primaryAds->loadCalls[kInter];
    world.Step();
    sdk.primaryAds->Close();
    world.Step();
    EXPECT_FALSE(MaxAdsManager::IsInterPresent);
    EXPECT_EQ(world.e().timeScale(), 1.0f);
    EXPECT_EQ(musicRestarts, 1);
    EXPECT_EQ(sdk.primaryAds->loadCalls[kInter], loadsBefore + 1) << "the next interstitial is loaded";
    EXPECT_LT(max->Interstitial_TimeCount, 0.1f);

    // Ten seconds are well short of the 60 s interval, although an ad was loaded again in the
    // meantime.
    world.Seconds(10.0f);
    sdk.primaryAds->shows.clear();
    max->ShowInterstitial("decline_order");
    EXPECT_FALSE(InterShown("decline_order")) << "a second request 10 s after a show is refused by the clock";
}

TEST_F(MaxAdsTest, NothingReadyFallsOverToTheSecondNetwork) {
    auto* admob = Spawn<GoogleAdMobController>("Admob");
    PlayerPrefs::SetInt("activeInterAds", 1);
    max->Interstitial_TimeCount = 61;
    // Just the second network has an ad. The world is not stepped in this test, so the staged
    // set-up has not loaded anything either.
    sdk.secondAds->MakeReady(AdFormat::Interstitial);
    max->ShowInterstitial("store_button");
    ASSERT_EQ(sdk.secondAds->shows.size(), 1u);
    EXPECT_EQ(sdk.secondAds->shows[0].second, "store_button");
    EXPECT_TRUE(MaxAdsManager::IsInterPresent);
    // The order shows the sequence: the second network's show is reported first, and the primary's
    // failure after it.
    EXPECT_EQ(Names("ad"), (std::vector<std::string>{"Admob_Int_Show_store_button",
                                                     "Max_Interstitial_Fail_store_button"}));
    EXPECT_EQ(sdk.primaryAds->loadCalls[kInter], 1) << "a new primary load is requested";
    (void)admob;
}

TEST_F(MaxAdsTest, PlayTimeClockRunsOnGameTimeOnlyWithAds) {
    world.Seconds(10.0f);
    EXPECT_NEAR(max->Interstitial_TimeCount, 10.0f, 0.05f);
    world.e().SetTimeScale(0.0f);
    // The second argument is the frame length; 0.1 s covers five minutes in fewer steps.
    world.Seconds(300.0f, 0.1f);
    EXPECT_NEAR(max->Interstitial_TimeCount, 10.0f, 0.05f) << "paused play must not count";
    world.e().SetTimeScale(1.0f);
    // With ads removed the clock stops, though it keeps the time it had.
    PlayerPrefs::SetInt("RemoveAdsPurchased", 1);
    world.Seconds(5.0f);
    EXPECT_NEAR(max->Interstitial_TimeCount, 10.0f, 0.05f);
}

// Game times (s) at which the SDK was asked to load `format`, stepping frame by frame.
std::vector<float> LoadTimes(testing_support::World& world, platform::sdk::SimulatedAdNetwork& net,
                             int format, float seconds) {
    std::vector<float> times;
    // Loads made before the call are skipped, so the list holds new ones alone.
    int seen = net.loadCalls[format];
    const int frames = static_cast<int>(seconds * 20);
    for (int i = 0; i < frames; ++i) {
        world.Step(0.05f);
        // One entry for each load, even if two fall in the same frame. Times are exact to one
        // frame of 0.05 s, which is why callers allow 0.11 s.
        for (; seen < net.loadCalls[format]; ++seen) times.push_back(world.e().time());
    }
    return times;
}

TEST_F(MaxAdsTest, LoadRetriesBackOffOnGameTime) {
    // Five failures and then a success give five retries after 2, 4, 8, 16 and 32 s. That is 62 s
    // in all, inside the 70 s watched.
    sdk.primaryAds->failLoads[kInter] = 5;
    sdk.primaryAds->failLoads[kRewarded] = 7;
    world.Frames(2);  // SDK up; the first interstitial load is under way
    const float start = world.e().time();
    auto inter = LoadTimes(world, *sdk.primaryAds, kInter, 70);
    ASSERT_EQ(inter.size(), 5u);  // 5 retries after the first load
    const float interGaps[] = {2, 4, 8, 16, 32};
    float prev = start;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(inter[i] - prev, interGaps[i], 0.11f) << "retry " << i + 1;
        prev = inter[i];
    }
    // The early rewarded retries fell within the 70 s above and are missing from this list, so the
    // total is checked on the counter: the first load and seven retries make 8. The last wait is
    // held at 64 s, where further doubling would give 128.
    auto rewarded = LoadTimes(world, *sdk.primaryAds, kRewarded, 150);  // continues on the same clock
    EXPECT_EQ(sdk.primaryAds->loadCalls[kRewarded], 8);
    ASSERT_GE(rewarded.size(), 2u);
    EXPECT_NEAR(rewarded.back() - rewarded[rewarded.size() - 2], 64.0f, 0.11f)
        << "the seventh rewarded failure waits 64 s";
}

// Interstitial retries double up to a minute and stay there: a long dry spell must not push the next
// try hours away.
TEST_F(MaxAdsTest, InterstitialRetriesStopGrowingAtSixtyFourSeconds) {
    // A count of -1 makes every load fail.
    sdk.primaryAds->failLoads[kInter] = -1;
    world.Frames(2);
    // The five growing waits take 62 s and three of 64 s take 192, with 1 s to spare: eight
    // retries.
    auto times = LoadTimes(world, *sdk.primaryAds, kInter, 2 + 4 + 8 + 16 + 32 + 64 * 3 + 1);
    ASSERT_EQ(times.size(), 8u);
    for (std::size_t i = 5; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 64.0f, 0.11f) << "retry " << i + 1;
}

TEST_F(MaxAdsTest, RetriesDoNotAdvanceWhilePaused) {
    // The first retry is due 2 s after the failure. A minute of paused frames adds nothing to that
    // wait, and 2.1 s of running time completes it.
    sdk.primaryAds->failLoads[kInter] = 1;
    world.Frames(4);
    EXPECT_EQ(sdk.primaryAds->loadCalls[kInter], 1);
    world.e().SetTimeScale(0.0f);
    world.Seconds(60.0f, 0.1f);
    EXPECT_EQ(sdk.primaryAds->loadCalls[kInter], 1);
    world.e().SetTimeScale(1.0f);
    world.Seconds(2.1f);
    EXPECT_EQ(sdk.primaryAds->loadCalls[kInter], 2);
}

// A player who bought the removal of ads sees none: no interstitial by any request of either network,
// no banner of either network, whichever came first.
TEST_F(MaxAdsTest, AdsRemovedMeansNoBannerOrInterstitialFromEitherNetwork) {
    auto* admob = Spawn<GoogleAdMobController>("Admob");
    PlayerPrefs::SetInt("RemoveAdsPurchased", 1);
    world.Seconds(6.0f);  // both SDKs up
    EXPECT_EQ(sdk.primaryAds->loadCalls[kInter], 0);
    EXPECT_FALSE(sdk.secondAds->IsViewVisible(AdFormat::Banner)) << "no second banner at start-up";
    max->ShowMaxBanner();
    EXPECT_FALSE(sdk.primaryAds->IsViewVisible(AdFormat::Banner));
    // Both networks hold an ad, so empty show lists mean that the flag stopped the requests.
    sdk.secondAds->MakeReady(AdFormat::Interstitial);
    sdk.primaryAds->MakeReady(AdFormat::Interstitial);
    max->ShowInterstitialAdDirect("store_back");
    max->ShowInterstitialAdOnDemand("order_delivered");
    admob->ShowInterstitialAd("restart_game");
    EXPECT_TRUE(sdk.primaryAds->shows.empty());
    EXPECT_TRUE(sdk.secondAds->shows.empty());
    EXPECT_FALSE(MaxAdsManager::IsInterPresent);

    // The flag is read at the moment of the call, so clearing it is enough for the banner to show
    // without a new start-up.
    PlayerPrefs::SetInt("RemoveAdsPurchased", 0);
    max->ShowMaxBanner();
    EXPECT_TRUE(sdk.primaryAds->IsViewVisible(AdFormat::Banner));
    max->HideBanner();
    EXPECT_FALSE(sdk.primaryAds->IsViewVisible(AdFormat::Banner));
}

// Ads removed during the run (the last day's gift hides the banner as it sets the flag): the second
// network's banner, up since start-up, goes too.
TEST_F(MaxAdsTest, RemovingAdsMidRunTakesTheSecondBannerDown) {
    Spawn<GoogleAdMobController>("Admob");
    world.Seconds(6.0f);
    ASSERT_TRUE(sdk.secondAds->IsViewVisible(AdFormat::Banner));
    max->HideBanner();  // the intro video: ads still on, the second banner stays
    EXPECT_TRUE(sdk.secondAds->IsViewVisible(AdFormat::Banner));
    PlayerPrefs::SetInt("RemoveAdsPurchased", 1);
    // The same call now acts on both networks, because it checks the ads-removed flag before
    // touching the second banner. Code that removes ads therefore has to set the flag first and
    // hide the banner after.
    max->HideBanner();
    EXPECT_FALSE(sdk.secondAds->IsViewVisible(AdFormat::Banner));
}

// Paid impressions of both networks reach the revenue reports, with the unit of the ad paid for.
TEST_F(MaxAdsTest, PaidImpressionsOfBothNetworksReachTheRevenueReports) {
    Spawn<AnalyticsManager>("AnalyticsManager");
    Spawn<GoogleAdMobController>("Admob");
    sdk.primaryAds->revenueMicros = 1500;
    sdk.secondAds->revenueMicros = 2500;
    world.Seconds(6.0f);
    // Start-up can report paid views of its own, such as the second network's banner, so the list
    // starts empty from here.
    sdk.analytics->records.clear();
    PlayerPrefs::SetInt("activeInterAds", 1);
    max->Interstitial_TimeCount = 61;
    max->ShowInterstitial("accept_order");
    world.Seconds(3.0f);
    // Failing every load keeps the primary from replacing the expired ad, so the second request
    // has to fall over.
    sdk.primaryAds->failLoads[kInter] = -1;
    sdk.primaryAds->Expire(AdFormat::Interstitial);
    max->Interstitial_TimeCount = 61;
    max->ShowInterstitial("decline_order");  // falls over to the second network
    world.Seconds(3.0f);
    std::vector<std::string> units;
    // Attribution records without a unit id are passed over. The rest are joined as the source's
    // name and the unit, which shows that each payment is matched to its own network.
    for (const auto& r : sdk.analytics->OfKind("attribution"))
        for (const auto& [k, v] : r.params)
            if (k == "ad_unit_id") units.push_back(r.name + " " + v);
    EXPECT_EQ(units, (std::vector<std::string>{"applovin_max_sdk max-inter", "admob_sdk admob-inter"}));
}

TEST_F(MaxAdsTest, RewardedShowIsGuardedFor250Milliseconds) {
    sdk.primaryAds->MakeReady(AdFormat::Rewarded);
    max->ShowRewardedAd("fuel_add");
    // A new ad is made ready, so the second request is refused by the guard and not for want of an
    // ad. The 0.3 s below outlast the guard's 250 ms.
    sdk.primaryAds->MakeReady(AdFormat::Rewarded);
    max->ShowRewardedAd("fuel_add");
    EXPECT_EQ(sdk.primaryAds->shows.size(), 1u);
    world.Seconds(0.3f);
    sdk.primaryAds->autoPlay = false;
    sdk.primaryAds->Close();
    world.Step();
    sdk.primaryAds->MakeReady(AdFormat::Rewarded);
    max->ShowRewardedAd("stamina_add");
    // The first and third requests were shown, and the one inside the guard left nothing behind.
    EXPECT_EQ(sdk.primaryAds->shows.size(), 2u);
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "stamina_add");
    EXPECT_EQ(Names("ad").back(), "Max_Rewarded_Show_stamina_add");
}

}  // namespace
}  // namespace courier::services_test
