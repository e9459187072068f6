/*
 * Takes the second network's app-open ad through trips to the background and back, and counts the
 * loads and shows that reach the simulated network. The fixture leaves one ad loaded, and from
 * there a return shows it, starts a load if there is none, or does neither when a rule blocks ads.
 * Closing, expiry and failed presentation must each lead to a new load, so that a later return has
 * an ad again. Counters run on from set-up, so tests compare against a value taken beforehand or
 * include that first load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "services/app_open_ads.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::PlayerPrefs;
using platform::sdk::AdFormat;

// The simulated network keeps its per-format counters in arrays indexed by the format's number.
constexpr int kAppOpen = static_cast<int>(AdFormat::AppOpen);

/// The second network's host with its app-open launcher, as the start-up scene makes them.
class AppOpenTest : public ServicesTest {
protected:
    // FirstLevelComplete has to be 1, since returns before the first delivery bring no ad. The 2.5
    // s leave half a second after the SDK start for the load to finish.
    void SetUp() override {
        ServicesTest::SetUp();
        auto* host = world.e().CreateObject("GoogleAdMobController");
        admob = host->AddComponent<GoogleAdMobController>();
        launcher = host->AddComponent<AppOpenAdLauncher>();
        PlayerPrefs::SetInt("FirstLevelComplete", 1);
        world.Seconds(2.5f);  // the SDK starts 2 s in and loads the first app-open ad
    }
    /// The app goes to the background and comes back.
    void BackAndForth() {
        // The step lets one frame pass in the background. None follows the return, so checks made
        // right after this call see what the return did by itself.
        world.e().SetPaused(true);
        world.Step();
        world.e().SetPaused(false);
    }
    int AppOpenShows() const {
        int n = 0;
        for (const auto& [f, p] : sdk.secondAds->shows) n += f == AdFormat::AppOpen;
        return n;
    }
    AppOpenAdManager& manager() { return AppOpenAdManager::Instance(); }

    GoogleAdMobController* admob = nullptr;
    AppOpenAdLauncher* launcher = nullptr;
};

TEST_F(AppOpenTest, TheFirstAdLoadsWithTheSdkAndShowsOnReturnAndAgainAfterItsClose) {
    EXPECT_EQ(sdk.secondAds->loadCalls[kAppOpen], 1);
    EXPECT_EQ(sdk.secondAds->lastUnitId[kAppOpen], "admob-appopen");
    ASSERT_TRUE(manager().hasAd);
    // With autoPlay off the ad stays up until Close(), which gives the test time to return a
    // second time under it. Time is stopped first so that the scale of 1 checked later can be put
    // down to the close.
    sdk.secondAds->autoPlay = false;
    world.e().SetTimeScale(0.0f);
    BackAndForth();
    EXPECT_EQ(AppOpenShows(), 1);
    EXPECT_EQ(Names("ad"), (std::vector<std::string>{"Admob_AppOpen_Show_"}));
    BackAndForth();  // while it is up
    EXPECT_EQ(AppOpenShows(), 1);
    world.Step();
    EXPECT_TRUE(manager().isShowingAd);
    EXPECT_FALSE(MaxAdsManager::IsInterPresent) << "app-open ads leave the full-screen flag alone";
    sdk.secondAds->Close();
    world.Frames(3);
    EXPECT_FALSE(manager().isShowingAd);
    EXPECT_EQ(world.e().timeScale(), 1.0f);
    EXPECT_EQ(sdk.secondAds->loadCalls[kAppOpen], 2) << "the next one loads";
    EXPECT_TRUE(manager().hasAd);
}

// Which returns to the game bring an app-open ad.
TEST_F(AppOpenTest, ReturnsThatShowNoAd) {
    struct Case {
        const char* what;
        int firstLevelComplete, removeAds;
        bool interUp;
        int loads;  // app-open loads the return starts
    };
    // Each row breaks one condition and leaves the others open, with an ad loaded throughout. A
    // blocked return starts no load either.
    const Case cases[] = {
        {"before the first delivery", 0, 0, false, 0},
        {"ads removed", 1, 1, false, 0},
        {"an interstitial is up", 1, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt("FirstLevelComplete", c.firstLevelComplete);
        PlayerPrefs::SetInt("RemoveAdsPurchased", c.removeAds);
        MaxAdsManager::IsInterPresent = c.interUp;
        // The counter is not reset between rows, so each row measures from its own starting value.
        const int loads = sdk.secondAds->loadCalls[kAppOpen];
        BackAndForth();
        EXPECT_EQ(AppOpenShows(), 0);
        EXPECT_EQ(sdk.secondAds->loadCalls[kAppOpen], loads + c.loads);
    }
}

TEST_F(AppOpenTest, WithNoAdLoadedAReturnStartsALoad) {
    // The next load fails once, which leaves the manager without the ad from set-up. The request
    // flag must drop on failure as well, because the return below has to start a new load.
    sdk.secondAds->failLoads[kAppOpen] = 1;
    manager().LoadAOA();
    world.Frames(2);
    ASSERT_FALSE(manager().hasAd);
    EXPECT_FALSE(manager().isRequesting);
    BackAndForth();
    EXPECT_EQ(AppOpenShows(), 0);
    world.Frames(2);
    EXPECT_TRUE(manager().hasAd);
    BackAndForth();
    EXPECT_EQ(AppOpenShows(), 1);
}

// An ad the SDK will no longer show (it expired) is replaced at once, so the next return has one.
TEST_F(AppOpenTest, AnAdThatCannotBeShownIsReplaced) {
    ASSERT_TRUE(manager().hasAd);
    sdk.secondAds->Expire(AdFormat::AppOpen);
    const int loads = sdk.secondAds->loadCalls[kAppOpen];
    BackAndForth();
    EXPECT_EQ(AppOpenShows(), 0);
    // No frame has passed since the return, so the replacement load is started within it.
    EXPECT_EQ(sdk.secondAds->loadCalls[kAppOpen], loads + 1);
    world.Frames(2);
    BackAndForth();
    EXPECT_EQ(AppOpenShows(), 1);
}

TEST_F(AppOpenTest, AFailedPresentationLoadsAgainAndASecondLauncherRemovesItself) {
    // The ad is loaded but its presentation fails, so the manager must clear the showing flag
    // without a close to tell it so.
    sdk.secondAds->FailDisplay();
    BackAndForth();
    world.Frames(2);
    EXPECT_FALSE(manager().isShowingAd);
    EXPECT_TRUE(manager().hasAd) << "a new ad loaded after the failure";

    auto* copy = world.e().CreateObject("Launcher")->AddComponent<AppOpenAdLauncher>();
    // The duplicate destroys its own object during the step, after which the plain pointer would
    // dangle. The Ref is taken beforehand and turns empty when the object goes.
    platform::Ref<platform::GameObject> copyObject(copy->gameObject());
    world.Step();
    EXPECT_FALSE(copyObject);
    EXPECT_EQ(AppOpenAdLauncher::Instance.get(), launcher);
}

}  // namespace
}  // namespace courier::services_test
