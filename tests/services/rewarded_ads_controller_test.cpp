#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "services/full_screen_show.h"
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

// A second request while an ad is up must neither put a second ad on top nor take the first ad's reward.
TEST_F(RewardedTest, RequestWhileAnAdIsOnScreenIsRefusedAndTheShownAdKeepsItsReward) {
    LoadEverything();
    sdk.primaryAds->autoPlay = false;
    std::vector<std::string> who;
    entry->ShowRewardedAd([&](bool) { who.push_back("double income"); }, "doubleIncome");
    world.Frames(20);  // past the 250 ms guard: only the ad on screen stands in the way
    sdk.primaryAds->MakeReady(AdFormat::Rewarded);
    max->IsRewardedLoaded = true;
    entry->ShowRewardedAd([&](bool) { who.push_back("free cash"); }, "get_cash_100");
    EXPECT_EQ(sdk.primaryAds->shows.size(), 1u);
    EXPECT_TRUE(sdk.secondAds->shows.empty()) << "no second ad on top of the first";
    EXPECT_TRUE(sdk.toast->shown.empty());
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "doubleIncome");
    sdk.primaryAds->EarnReward();
    world.Frames(2);
    sdk.primaryAds->Close();
    world.Frames(2);
    EXPECT_EQ(who, (std::vector<std::string>{"double income"}));
    EXPECT_EQ(Names("ad").back(), "Max_Rewarded_Complete_doubleIncome");

    // Once it closed, a request is served again.
    entry->ShowRewardedAd([&](bool) { who.push_back("free cash"); }, "get_cash_100");
    world.Step();
    sdk.primaryAds->EarnReward();
    world.Frames(2);
    EXPECT_EQ(who, (std::vector<std::string>{"double income", "free cash"}));
}

// The SDK may repeat the reward callback, send it after the close, or after a newer request: the show
// that earned it is paid, once.
TEST_F(RewardedTest, RepeatedLateAndOutOfOrderRewardCallbacksPayTheEarningShowOnce) {
    enum Script { TwiceInOneFrame, TwiceFramesApart, AfterTheClose, AfterTheCloseAndANewRequest };
    const std::pair<Script, const char*> scripts[] = {
        {TwiceInOneFrame, "twice in one frame"},
        {TwiceFramesApart, "twice, frames apart"},
        {AfterTheClose, "after the close"},
        {AfterTheCloseAndANewRequest, "after the close and a newer request"},
    };
    for (const auto& [script, what] : scripts) {
        SCOPED_TRACE(what);
        LoadEverything();
        sdk.primaryAds->autoPlay = false;
        sdk.secondAds->autoPlay = false;
        sdk.primaryAds->shows.clear();
        sdk.secondAds->shows.clear();
        std::vector<std::string> paid;
        entry->ShowRewardedAd([&](bool) { paid.push_back("fuel"); }, "fuel_add");
        world.Step();
        auto reward = [&] { sdk.primaryAds->onRewardReceived.Invoke(AdFormat::Rewarded); };
        switch (script) {
            case TwiceInOneFrame:
                reward();
                reward();
                world.Frames(3);
                break;
            case TwiceFramesApart:
                reward();
                world.Frames(4);
                reward();
                world.Frames(3);
                break;
            case AfterTheClose:
                sdk.primaryAds->Close();
                world.Frames(3);
                reward();
                world.Frames(3);
                break;
            case AfterTheCloseAndANewRequest:
                sdk.primaryAds->Close();
                world.Frames(20);
                // Within the late-reward window a newer request is turned away: the networks could not
                // tell its reward from the late one.
                entry->ShowRewardedAd([&](bool) { paid.push_back("time"); }, "timeAdded");
                EXPECT_EQ(sdk.primaryAds->shows.size() + sdk.secondAds->shows.size(), 1u);
                EXPECT_EQ(sdk.toast->shown, (std::vector<std::string>{"No Ads Available"}));
                reward();  // the first ad's, late
                world.Frames(3);
                EXPECT_EQ(paid, (std::vector<std::string>{"fuel"}));
                // Paid, so the next request is served at once, and its own reward goes to it.
                entry->ShowRewardedAd([&](bool) { paid.push_back("time"); }, "timeAdded");
                world.Step();
                reward();
                world.Frames(3);
                reward();  // and a repeat of it
                world.Frames(3);
                break;
        }
        world.Frames(5);
        sdk.primaryAds->Close();
        world.Seconds(1.0f);
        if (script == AfterTheCloseAndANewRequest)
            EXPECT_EQ(paid, (std::vector<std::string>{"fuel", "time"}));
        else
            EXPECT_EQ(paid, (std::vector<std::string>{"fuel"}));
        EXPECT_EQ(AdjustTrackingManager::RewardCount, static_cast<int>(paid.size()));
        AdjustTrackingManager::RewardCount = 0;
        sdk.primaryAds->autoPlay = true;
        sdk.secondAds->autoPlay = true;
        sdk.toast->shown.clear();
    }
}

// Past the late-reward window an ad closed without its reward is done with: a reward reported after
// that pays nobody, and requests are served again.
TEST_F(RewardedTest, ARewardLaterThanTheWindowIsDropped) {
    LoadEverything();
    sdk.primaryAds->autoPlay = false;
    entry->ShowRewardedAd(Recorder(), "fuel_add");
    world.Step();
    sdk.primaryAds->Close();
    world.Seconds(RewardedAdsController::kLateRewardSeconds + 0.2f);
    sdk.primaryAds->onRewardReceived.Invoke(AdFormat::Rewarded);
    world.Frames(3);
    EXPECT_TRUE(results.empty());
    entry->ShowRewardedAd(Recorder(), "fuel_add");
    EXPECT_EQ(sdk.primaryAds->shows.size(), 2u);
    EXPECT_TRUE(sdk.toast->shown.empty());
}

// An ad the SDK dropped (expired) leaves the loaded flag set: the request must not pick a network that
// then shows nothing, not even the notice.
TEST_F(RewardedTest, StaleLoadedFlagFallsOverAndReloads) {
    LoadEverything();
    sdk.primaryAds->Expire(AdFormat::Rewarded);
    ASSERT_TRUE(max->IsRewardedLoaded);
    const int loads = sdk.primaryAds->loadCalls[static_cast<int>(AdFormat::Rewarded)];
    entry->ShowRewardedAd(Recorder(), "stamina_add");
    EXPECT_TRUE(sdk.primaryAds->shows.empty());
    ASSERT_EQ(sdk.secondAds->shows.size(), 1u) << "the second network serves it";
    EXPECT_FALSE(max->IsRewardedLoaded);
    EXPECT_EQ(sdk.primaryAds->loadCalls[static_cast<int>(AdFormat::Rewarded)], loads + 1);
    world.Seconds(2.2f);
    EXPECT_EQ(results, (std::vector<bool>{true}));

    // Nothing anywhere: the notice, never silence.
    world.Seconds(1.0f);
    sdk.primaryAds->Expire(AdFormat::Rewarded);
    sdk.secondAds->Expire(AdFormat::Rewarded);
    max->IsRewardedLoaded = true;
    entry->ShowRewardedAd(Recorder(), "stamina_add");
    EXPECT_EQ(sdk.toast->shown, (std::vector<std::string>{"No Ads Available"}));
}

// A close that never comes would keep the full-screen flag up, stop the loads and turn every later
// request into the no-ads notice.
TEST_F(RewardedTest, AShowThatNeverClosesIsGivenUpAndLoadingResumes) {
    for (bool primary : {true, false}) {
        SCOPED_TRACE(primary ? "primary network" : "second network");
        LoadEverything();
        auto* net = primary ? sdk.primaryAds : sdk.secondAds;
        if (!primary) max->IsRewardedLoaded = false;
        net->autoPlay = false;
        entry->ShowRewardedAd(Recorder(), "fuel_add");
        ASSERT_TRUE(net->showing());
        const int loads = net->loadCalls[static_cast<int>(AdFormat::Rewarded)];
        world.e().SetTimeScale(0.0f);  // real time: a paused game gives up too
        world.Seconds(FullScreenShow::kLimitSeconds - 1.0f, 0.5f);
        EXPECT_TRUE(MaxAdsManager::IsInterPresent);
        world.Seconds(2.0f, 0.5f);
        EXPECT_FALSE(MaxAdsManager::IsInterPresent);
        EXPECT_EQ(net->loadCalls[static_cast<int>(AdFormat::Rewarded)], loads + 1) << "loading resumes";
        EXPECT_FALSE(RewardedAdsController::AdOnScreen());
        net->Close();  // the SDK's close, far too late: dropped
        world.Frames(3);
        EXPECT_EQ(net->loadCalls[static_cast<int>(AdFormat::Rewarded)], loads + 1);
        net->autoPlay = true;
        world.e().SetTimeScale(1.0f);
        world.Seconds(1.0f);
        sdk.toast->shown.clear();
        entry->ShowRewardedAd(Recorder(), "fuel_add");
        EXPECT_TRUE(sdk.toast->shown.empty()) << "a later request gets an ad";
        world.Seconds(2.5f);
        EXPECT_EQ(results, (std::vector<bool>{true}));
        results.clear();
    }
}

// A reward that arrives after its ad closed, when the player has paused the game since, is paid but
// does not unpause; one that arrives with the ad still up restores the time scale as before.
TEST_F(RewardedTest, ALateRewardKeepsThePlayersPause) {
    LoadEverything();
    sdk.primaryAds->autoPlay = false;
    entry->ShowRewardedAd(Recorder(), "rv_double_cash");
    world.Step();
    sdk.primaryAds->Close();
    world.Frames(2);
    ASSERT_EQ(world.e().timeScale(), 1.0f);
    world.e().SetTimeScale(0.0f);  // the pause menu
    sdk.primaryAds->onRewardReceived.Invoke(AdFormat::Rewarded);
    world.Frames(2);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(world.e().timeScale(), 0.0f);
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

TEST_F(RewardedTest, AThrowingCallbackStaysInsideTheEntry) {
    entry->ShowRewardedAd([](bool) { throw std::runtime_error("bad panel"); }, "dayReward3");
    platform::LogCapture capture;
    EXPECT_NO_THROW(RewardedAdsController::RewardedCompleteEvent("Admob"));
    EXPECT_EQ(Names("ga_design"), (std::vector<std::string>{"Exception_RMaxEventbad panel"}));
    EXPECT_NO_THROW(RewardedAdsController::RewardedCompleteEvent("Admob"));
    EXPECT_EQ(Names("ga_design").size(), 1u) << "a request that threw is paid, not tried again";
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
