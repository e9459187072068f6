#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::sdk::AdFormat;
using platform::sdk::Reachability;
using platform::sdk::SdkRegistry;

/// The three ad objects of the start-up scene, with the SDK answers scripted by the test.
class RewardedTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        max = Spawn<MaxAdsManager>("MaxAdsManager");
        admob = Spawn<GoogleAdMobController>("GoogleAdMobController");
        entry = Spawn<RewardedAdsController>("RewardedAdsController");
        sdk.primaryAds->onRewardReceived.Add(
            [this](AdFormat) { rewardFrames.push_back(world.e().frameCount()); });
        sdk.secondAds->onRewardReceived.Add(
            [this](AdFormat) { rewardFrames.push_back(world.e().frameCount()); });
    }
    /// Both SDKs up and every format loaded (the second network starts 2 s after its object).
    void LoadEverything() {
        world.Seconds(4.0f);
        ASSERT_TRUE(max->IsRewardedLoaded);
        ASSERT_TRUE(admob->isRewardedAdLoaded());
    }
    std::function<void(bool)> Recorder() {
        return [this](bool earned) {
            results.push_back(earned);
            resultFrames.push_back(world.e().frameCount());
        };
    }

    MaxAdsManager* max = nullptr;
    GoogleAdMobController* admob = nullptr;
    RewardedAdsController* entry = nullptr;
    std::vector<bool> results;
    std::vector<std::int64_t> resultFrames;
    std::vector<std::int64_t> rewardFrames;
};

TEST_F(RewardedTest, FirstObjectKeepsTheInstance) {
    Spawn<RewardedAdsController>("copy");
    EXPECT_EQ(RewardedAdsController::Instance.get(), entry);
    EXPECT_EQ(RewardedAdsController::instance.get(), entry);
}

TEST_F(RewardedTest, RewardArrivesTrueOnTheFrameAfterTheSdkCallback) {
    LoadEverything();
    sdk.primaryAds->autoPlay = false;
    entry->ShowRewardedAd(Recorder(), "fuel_add");
    EXPECT_TRUE(results.empty()) << "never inside the call that asked";
    ASSERT_EQ(sdk.primaryAds->shows.size(), 1u);
    EXPECT_EQ(sdk.primaryAds->shows[0].second, "fuel_add");
    EXPECT_TRUE(sdk.secondAds->shows.empty()) << "the second network is not asked";
    world.Step();
    sdk.primaryAds->EarnReward();
    world.Step();  // the SDK's reward callback: only a flag
    ASSERT_EQ(rewardFrames.size(), 1u);
    EXPECT_TRUE(results.empty()) << "the reward must not run inside the SDK callback";
    world.Step();
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(resultFrames[0], rewardFrames[0] + 1);
    EXPECT_EQ(AdjustTrackingManager::RewardCount, 1);
    auto ad = Names("ad");
    EXPECT_EQ(ad, (std::vector<std::string>{"Max_Rewarded_Show_fuel_add", "Max_Rewarded_Complete_fuel_add"}));
    world.Seconds(5.0f);
    EXPECT_EQ(results.size(), 1u) << "one reward, one call";
}

TEST_F(RewardedTest, SelfDrivenAdRewardsAfterTwoRealSecondsAndRestoresTheTimeScale) {
    LoadEverything();
    world.e().SetTimeScale(0.0f);
    entry->ShowRewardedAd(Recorder(), "timeAdded");
    EXPECT_TRUE(MaxAdsManager::IsInterPresent);
    world.Seconds(1.9f);
    EXPECT_TRUE(results.empty());
    world.Seconds(0.3f);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_FALSE(MaxAdsManager::IsInterPresent);
    EXPECT_EQ(world.e().timeScale(), 1.0f);
}

TEST_F(RewardedTest, ClosedOrFailedAdNeverCallsBack) {
    LoadEverything();
    sdk.primaryAds->autoPlay = false;
    entry->ShowRewardedAd(Recorder(), "stamina_add");
    world.Step();
    sdk.primaryAds->Close();
    world.Seconds(3.0f);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(MaxAdsManager::IsInterPresent);

    sdk.primaryAds->FailDisplay();  // the next show fails
    entry->ShowRewardedAd(Recorder(), "stamina_add");
    world.Seconds(3.0f);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(MaxAdsManager::IsInterPresent);
}

TEST_F(RewardedTest, NoAdAnywhereShowsTheToastAndReportsMissesWhileOnline) {
    struct Case {
        Reachability reach;
        std::vector<std::string> adEvents;
    };
    const Case cases[] = {
        {Reachability::ReachableViaCarrierDataNetwork,
         {"Max_Rewarded_Fail_get_cash_100", "Admob_Rewarded_Fail_get_cash_100"}},
        {Reachability::NotReachable, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reach));
        sdk.analytics->records.clear();
        sdk.toast->shown.clear();
        SdkRegistry::SetReachability(c.reach);
        const int loadsBefore = sdk.secondAds->loadCalls[static_cast<int>(AdFormat::Rewarded)];
        entry->ShowRewardedAd(Recorder(), "get_cash_100");
        EXPECT_EQ(sdk.toast->shown, (std::vector<std::string>{"No Ads Available"}));
        EXPECT_EQ(Names("ad"), c.adEvents);
        EXPECT_EQ(sdk.secondAds->loadCalls[static_cast<int>(AdFormat::Rewarded)], loadsBefore + 1)
            << "the second network is asked to load";
        EXPECT_TRUE(sdk.primaryAds->shows.empty());
        EXPECT_TRUE(sdk.secondAds->shows.empty());
    }
    world.Frames(3);
    EXPECT_TRUE(results.empty()) << "a missing ad is never a call with false";
}

TEST_F(RewardedTest, SecondNetworkServesWhenThePrimaryHasNothing) {
    LoadEverything();
    max->IsRewardedLoaded = false;
    entry->ShowRewardedAd(Recorder(), "doubleIncome");
    ASSERT_EQ(sdk.secondAds->shows.size(), 1u);
    world.Seconds(2.2f);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(resultFrames[0], rewardFrames[0] + 1);
    EXPECT_EQ(Names("ad"), (std::vector<std::string>{
                               "Max_Rewarded_Fail_doubleIncome", "Admob_Rewarded_Click_doubleIncome",
                               "Admob_Rewarded_Show_doubleIncome", "Admob_Rewarded_Complete_doubleIncome"}));
    EXPECT_TRUE(sdk.toast->shown.empty());
}

TEST_F(RewardedTest, LatestRequestOwnsTheReward) {
    LoadEverything();
    sdk.primaryAds->autoPlay = false;
    std::vector<std::string> who;
    entry->ShowRewardedAd([&](bool) { who.push_back("old"); }, "fuel_add");
    sdk.primaryAds->MakeReady(AdFormat::Rewarded);
    max->IsRewardedLoaded = false;  // the newer request finds nothing and only replaces the slot
    SdkRegistry::SetReachability(Reachability::NotReachable);
    admob->isShowAd = false;
    entry->ShowRewardedAd([&](bool) { who.push_back("new"); }, "timeAdded");
    world.Step();
    sdk.primaryAds->EarnReward();
    world.Frames(2);
    EXPECT_EQ(who, (std::vector<std::string>{"new"}));
}

TEST_F(RewardedTest, ThrowingCallbackIsReportedAndTheGameGoesOn) {
    LoadEverything();
    platform::LogCapture capture;
    entry->ShowRewardedAd([](bool) { throw std::runtime_error("boom"); }, "rv_double_cash");
    world.Seconds(2.2f);
    EXPECT_EQ(Names("ga_design"), (std::vector<std::string>{"Exception_RMaxEventboom"}));
    for (const auto& n : Names("ad")) EXPECT_EQ(n.find("Complete"), std::string::npos) << n;
    EXPECT_EQ(AdjustTrackingManager::RewardCount, 0);
    EXPECT_TRUE(capture.Contains("boom", platform::LogLevel::Error));
    EXPECT_FALSE(max->giveReward) << "the flag was cleared: the reward is not delivered again";
    world.Frames(3);
    EXPECT_EQ(Names("ga_design").size(), 1u);
}

TEST_F(RewardedTest, DestroyedCallerIsNotCalledBack) {
    // A callback that checks its own object, as the game's callers must.
    LoadEverything();
    auto* caller = world.e().CreateObject("FuelPanel");
    platform::Ref<platform::GameObject> alive(caller);
    int refills = 0;
    entry->ShowRewardedAd(
        [alive, &refills](bool) {
            if (alive) ++refills;
        },
        "fuel_add");
    platform::Destroy(caller);
    world.Seconds(2.2f);
    EXPECT_EQ(refills, 0);
}

}  // namespace
}  // namespace courier::services_test
