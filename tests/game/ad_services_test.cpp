#include <gtest/gtest.h>

#include <string>

#include "game/scenes.h"
#include "interface/splash.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/sdk/sdk_registry.h"
#include "services/app_open_ads.h"
#include "services/check_internet.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"
#include "services/rewarded_ads_controller.h"
#include "tests/game/shipped_scene_fixture.h"

namespace courier {
namespace {

using platform::sdk::AdFormat;
using platform::sdk::Reachability;
using platform::sdk::SdkRegistry;

class AdServicesInPlayTest : public testing_support::ShippedGameplayScene {};

// Started on its own, the gameplay scene still has both networks: the primary network's fail-over and
// the rewarded entry's second choice need the second one.
TEST_F(AdServicesInPlayTest, TheGameplaySceneHasBothNetworksAndFallsOverToTheSecond) {
    ASSERT_TRUE(MaxAdsManager::Insatance);
    ASSERT_TRUE(GoogleAdMobController::instance);
    ASSERT_TRUE(AppOpenAdLauncher::Instance);
    w.Seconds(5.0f);  // both SDKs up, every format loaded
    sdk.primaryAds->Expire(AdFormat::Rewarded);
    MaxAdsManager::Insatance->IsRewardedLoaded = false;
    int rewards = 0;
    RewardedAdsController::Instance->ShowRewardedAd([&](bool) { ++rewards; }, "get_cash_100");
    ASSERT_EQ(sdk.secondAds->shows.size(), 1u);
    w.Seconds(3.0f);
    EXPECT_EQ(rewards, 1);
}

// With the network down the watcher's panel comes up in the HUD, and goes once the network is back.
TEST_F(AdServicesInPlayTest, TheNoInternetPanelFollowsTheNetwork) {
    ASSERT_TRUE(CheckInternet::instance);
    platform::GameObject* panel = CheckInternet::instance->PanelToShow.get();
    ASSERT_TRUE(panel);
    SdkRegistry::SetReachability(Reachability::NotReachable);
    w.Seconds(6.0f);
    EXPECT_TRUE(panel->activeInHierarchy());
    SdkRegistry::SetReachability(Reachability::ReachableViaCarrierDataNetwork);
    platform::Transform* retry = panel->transform().Find("RetryButton");
    ASSERT_TRUE(retry);
    ASSERT_TRUE(retry->gameObject()->GetComponent<platform::Button>()->Press());
    w.Seconds(0.2f);
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST(StartupAdHookTest, TheLoadingScreensAppOpenStepReachesTheAppOpenAds) {
    testing_support::World w;
    auto data = LoadGameData(DefaultDataFolder());
    ASSERT_TRUE(data);
    SdkRegistry::InstallRecording(data->sdk);
    RegisterScenes(w.e(), std::make_shared<const GameData>(std::move(*data)));
    w.e().LoadSceneNow(kStartupScene);
    ASSERT_TRUE(Splash_Loading::appOpenAdRequest);
    platform::PlayerPrefs::SetInt("FirstLevelComplete", 1);
    Splash_Loading::appOpenAdRequest();
    EXPECT_TRUE(AppOpenAdManager::Instance().isRequesting) << "no ad yet: the step starts a load";
    SdkRegistry::Reset();
    ResetInterfaceStatics();
}

}  // namespace
}  // namespace courier
