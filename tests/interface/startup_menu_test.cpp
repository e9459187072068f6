// The start-up flow and the menu: the consent gate, the loading phrases and bar, the one-time intro video,
// the menu's buttons and the panel that removes itself.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/global_constant.h"
#include "interface/intro_video_player.h"
#include "interface/main_menu_script.h"
#include "interface/splash.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/video.h"
#include "progression/data_gp.h"
#include "services/remote_config.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::PrefValue;
using testing_support::World;

/// A fresh engine whose save holds `save`, with a build list of three empty scenes (start-up, menu,
/// gameplay) so loads can be watched through `activeSceneName`.
class StartupTest : public ::testing::Test {
protected:
    // Statics outlive a world, so they are reset before each test as well as after it.
    void SetUp() override { ResetStatics(); }
    void TearDown() override {
        // The world goes first, so nothing its objects do while being destroyed can change the
        // statics after they have been reset.
        world.reset();
        ResetStatics();
    }
    static void ResetStatics() {
        GARemoteconfig::ResetDefaults();
        Data_GP::ResetStatics();
        // Tests store a lambda here that refers to a local counter. Clearing it keeps a later test
        // from calling into a stack frame that has ended.
        Splash_Loading::appOpenAdRequest = nullptr;
    }

    // `save` is taken by value, so a caller may pass the current world's own store: the copy is
    // made before that world is destroyed.
    void Open(std::map<std::string, PrefValue> save = {}) {
        world.reset();
        world = std::make_unique<World>([&save](platform::MemoryPrefsBackend& b) {
            for (auto& [key, value] : save) b.committed[key] = value;
        });
        // The order fixes the build indices: 0 is StartupScene, 1 is MainMenu and 2 is GamePlay.
        // The menu test that loads by index depends on this.
        for (const char* name : {"StartupScene", "MainMenu", "GamePlay"})
            world->e().AddScene(name, [](platform::Engine&) {});
        world->e().LoadSceneNow(0);
    }
    // False for a reference that is empty or destroyed, and also when a parent is inactive.
    bool On(const platform::Ref<GameObject>& o) const { return o && o->activeInHierarchy(); }

    /// The consent gate with its loading screen (no bar on it) and two inactive host objects.
    Splash* BuildSplash() {
        // Held until the function returns, so the consent gate has all its references by the time
        // the scope closes.
        platform::BuildScope scope(world->e());
        auto& e = world->e();
        GameObject* go = e.CreateObject("Splash");
        splash = go->AddComponent<Splash>();
        splash->privacyPolicyPanel = e.CreateObject("Consent", go);
        splash->Loading = e.CreateObject("Loading", go);
        splash->_loadingText = e.CreateObject("Text", splash->Loading.get())->AddComponent<platform::Text>();
        // The two ad hosts are created outside the splash object, so hiding or showing the splash
        // cannot switch them on by itself.
        splash->secondAdsHost = e.CreateObject("SecondAds");
        splash->primaryAdsHost = e.CreateObject("PrimaryAds");
        splash->secondAdsHost->SetActive(false);
        splash->primaryAdsHost->SetActive(false);
        splash->privacyPolicyUrl = "https://courier.test/privacy";
        return splash;
    }

    /// A loading bar that loads "MainMenu" in `loadFrames` frames.
    Splash_Loading* BuildBar(int loadFrames = 20, bool loads = true) {
        // Set before the bar exists, so it already applies when the bar starts its load. At 60
        // frames per second, 20 frames is a third of a second.
        world->e().asyncLoadFrames = loadFrames;
        platform::BuildScope scope(world->e());
        GameObject* go = world->e().CreateObject("Loading");
        bar = go->AddComponent<Splash_Loading>();
        bar->m_loadingFiller = world->e().CreateObject("Fill", go)->AddComponent<platform::Image>();
        bar->sceneName = "MainMenu";
        // When false, the bar only animates and never starts a load.
        bar->isSplashLoading = loads;
        return bar;
    }

    /// Steps 60 frames per second until `done` holds; returns the seconds it took (or -1 after `limit`).
    template <class F>
    float SecondsUntil(F done, float limit = 30.0f) {
        // Unscaled time keeps the limit working even if a test pauses the game. The count starts
        // at this call, so callers add successive results to get the time from the start.
        const float from = world->e().unscaledTime();
        while (!done()) {
            // The -1 lies far from every expected time, so a condition that is never met fails the
            // caller's comparison and does not hang the test.
            if (world->e().unscaledTime() - from > limit) return -1;
            world->Step();
        }
        return world->e().unscaledTime() - from;
    }

    std::unique_ptr<World> world;
    Splash* splash = nullptr;
    Splash_Loading* bar = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Consent gate and phrases

TEST_F(StartupTest, AFirstLaunchShowsOnlyTheConsentPanelUntilTheAcceptSwitchesEverythingOn) {
    Open();
    BuildSplash();
    world->Seconds(3.0f);
    EXPECT_TRUE(On(splash->privacyPolicyPanel));
    EXPECT_FALSE(On(splash->Loading));
    EXPECT_FALSE(On(splash->secondAdsHost)) << "no ad network runs before consent";
    EXPECT_FALSE(On(splash->primaryAdsHost));
    // The -1 fallback shows that nothing at all has been saved under the key, not merely that it
    // is 0.
    EXPECT_EQ(world->SavedInt("policy", -1), -1);

    splash->PrivacyPolicy();
    EXPECT_EQ(platform::Application::openedURLs(), std::vector<std::string>{"https://courier.test/privacy"});

    splash->Accept();
    EXPECT_FALSE(On(splash->privacyPolicyPanel));
    EXPECT_TRUE(On(splash->Loading));
    EXPECT_TRUE(On(splash->secondAdsHost));
    EXPECT_TRUE(On(splash->primaryAdsHost));
    // The first phrase must be up as soon as Accept returns, before another frame has run.
    EXPECT_EQ(splash->_loadingText->text, GlobalConstant::loadingPhrases[0]);
    // The consent is read from the saved copy, so a frame is stepped first.
    world->Step();
    EXPECT_EQ(world->SavedInt("policy"), 1);
}

TEST_F(StartupTest, AReturningPlayerGoesStraightToLoadingWithTheAdsOn) {
    Open({{"policy", PrefValue::Int(1)}});
    BuildSplash();
    world->Step();
    EXPECT_FALSE(On(splash->privacyPolicyPanel));
    EXPECT_TRUE(On(splash->Loading));
    EXPECT_TRUE(On(splash->secondAdsHost));
    EXPECT_TRUE(On(splash->primaryAdsHost));
}

TEST_F(StartupTest, ThePhrasesCycleEveryTwoSecondsOfGameTime) {
    Open({{"policy", PrefValue::Int(1)}});
    BuildSplash();
    std::vector<std::size_t> shown;
    // Each round takes 0.05 + 1.95 = 2 seconds, so the text is sampled just after each change: at
    // 0.05 s, 2.05 s and so on up to 12.05 s. The seventh sample comes after six changes, and with
    // five phrases 6 mod 5 gives index 1.
    for (int i = 0; i < 7; ++i) {
        world->Step(0.05f);
        for (std::size_t k = 0; k < GlobalConstant::loadingPhrases.size(); ++k)
            if (splash->_loadingText->text == GlobalConstant::loadingPhrases[k]) shown.push_back(k);
        world->Seconds(1.95f);
    }
    EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2, 3, 4, 0, 1}));
    // Game time: a paused game holds the phrase.
    world->e().SetTimeScale(0.0f);
    const std::string held = splash->_loadingText->text;
    // Five seconds is longer than two phrase changes, so a timer running on real time would have
    // moved on.
    world->Seconds(5.0f);
    EXPECT_EQ(splash->_loadingText->text, held);
}

// ---------------------------------------------------------------------------------------------------------
// Loading bar

TEST_F(StartupTest, TheBarFillsAsADoubleApproachAndActivatesTheLoadedSceneOnce) {
    Open();
    BuildBar();
    // The three waits are measured one after another, so the later checks add them up: about 1.35
    // s to reach 0.3, 2.5 s until isFinished and 4.9 s until the new scene is active.
    const float t30 = SecondsUntil([this] { return bar->fill() >= 0.3f; });
    EXPECT_NEAR(t30, 1.35f, 0.05f);
    EXPECT_TRUE(bar->asyncStarted) << "the load starts in the frame the bar passes 0.3";
    ASSERT_TRUE(bar->asyncOperation);
    // The loaded scene must wait for the bar, so activation is held back. That is why the progress
    // below stops at 0.9.
    EXPECT_FALSE(bar->asyncOperation->allowSceneActivation);
    const float t60 = SecondsUntil([this] { return bar->isFinished; });
    EXPECT_NEAR(t30 + t60, 2.5f, 0.1f);
    EXPECT_EQ(world->e().activeSceneName(), "StartupScene") << "loaded, but held at 0.9";
    EXPECT_FLOAT_EQ(bar->asyncOperation->progress, 0.9f);
    EXPECT_FLOAT_EQ(bar->m_loadingFiller->fillAmount, bar->fill());
    const float t90 = SecondsUntil([this] { return world->e().activeSceneName() == "MainMenu"; });
    EXPECT_NEAR(t30 + t60 + t90, 4.9f, 0.15f);
}

TEST_F(StartupTest, ASlowLoadHoldsTheFullBarUntilTheLoadReachesNinetyPercent) {
    Open();
    BuildBar(/*loadFrames=*/600);  // ten seconds of loading
    // The load starts at about 1.35 s and takes ten seconds, so at 8 s it is still running
    // although the bar has passed 0.9.
    world->Seconds(8.0f);
    EXPECT_GE(bar->fill(), 0.9f);
    EXPECT_LT(bar->fill(), 1.0f) << "the bar never quite reaches full";
    EXPECT_FALSE(bar->onceFlag);
    EXPECT_EQ(world->e().activeSceneName(), "StartupScene");
    const float waited = SecondsUntil([this] { return world->e().activeSceneName() == "MainMenu"; });
    // The load is now the slower of the two, so the change comes about 1.35 + 10 = 11.35 s from
    // the start and not at the bar's usual 4.9 s.
    EXPECT_NEAR(8.0f + waited, 1.35f + 10.0f, 0.2f);
}

TEST_F(StartupTest, ABarThatOnlyAnimatesLoadsNothingAndNeverFinishes) {
    Open({{"FirstLevelComplete", PrefValue::Int(1)}});
    int requests = 0;
    Splash_Loading::appOpenAdRequest = [&requests] { ++requests; };
    BuildBar(20, /*loads=*/false);
    // About twice the time a loading bar needs from start to scene change, so a late finish would
    // be seen.
    world->Seconds(10.0f);
    EXPECT_GT(bar->fill(), 0.9f);
    EXPECT_FALSE(bar->asyncOperation);
    EXPECT_FALSE(bar->isFinished);
    EXPECT_EQ(requests, 0);
}

TEST_F(StartupTest, OnlyAReturningDelivererWithTheSwitchOnGetsTheAppOpenRequestAtSixtyPercent) {
    struct Case {
        int firstLevelComplete, appOpenSplash, requests;
    };
    // Both values must be 1. The last case shows that the switch is compared with 1 exactly: a 2
    // does not count as on.
    for (Case c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}, Case{1, 2, 0}}) {
        Open({{"FirstLevelComplete", PrefValue::Int(c.firstLevelComplete)}});
        GARemoteconfig::appopen_splash = c.appOpenSplash;
        int requests = 0;
        // Refers to this round's counter, so it has to be replaced before the next round's bar
        // runs.
        Splash_Loading::appOpenAdRequest = [&requests] { ++requests; };
        platform::LogCapture log;
        // A thousand frames is over 16 seconds, so the load cannot complete and change the scene
        // while requests are being counted.
        BuildBar(1000);
        // Stops at whichever comes first. A request made in an earlier frame would end the wait
        // with isFinished still false and fail the next check.
        SecondsUntil([this, &requests] { return bar->isFinished || requests > 0; });
        EXPECT_TRUE(bar->isFinished) << "never before the bar passes 0.6";
        // Waits on after the first request, so a bar that asked again every frame would exceed the
        // expected count.
        world->Seconds(3.0f);
        EXPECT_EQ(requests, c.requests) << c.firstLevelComplete << "/" << c.appOpenSplash;
        EXPECT_EQ(log.Contains("Appopen Show on start"), c.requests == 1);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Intro video

class IntroTest : public StartupTest {
protected:
    IntroVideoPlayer* BuildIntro() {
        platform::BuildScope scope(world->e());
        auto& e = world->e();
        GameObject* go = e.CreateObject("Intro");
        video = go->AddComponent<platform::VideoPlayer>();
        // A five second clip: the finishing case waits longer than this, while the skipping case
        // ends well before it.
        video->clip = {"intro", 5.0f};
        intro = go->AddComponent<IntroVideoPlayer>();
        // All three parts start hidden, so any that is active later was switched on by the player
        // component.
        for (auto* slot : {&intro->loadingUI, &intro->skipPrompt, &intro->videoUI}) {
            *slot = e.CreateObject("Part", go);
            (*slot)->SetActive(false);
        }
        return intro;
    }
    platform::VideoPlayer* video = nullptr;
    IntroVideoPlayer* intro = nullptr;
};

TEST_F(IntroTest, TheOfferIsUsedUpOnlyOnceTheVideoIsOnScreen) {
    // The switch holds its built-in 0 until the remote answer comes: the first launch must not spend the
    // once-per-install offer on a video it never showed.
    Open();
    BuildIntro();
    world->Seconds(1.0f);
    EXPECT_FALSE(video->isPrepared());
    EXPECT_FALSE(On(intro->loadingUI));
    EXPECT_EQ(platform::PlayerPrefs::GetInt("videoPref", 0), 0);
    // Carries this launch's saved values into the next one, as a real restart would.
    auto save = world->prefsBackend->committed;

    // The next launch, with the switch on: the video plays, and only now is the offer spent.
    Open(save);
    GARemoteconfig::video_Intro = 1;
    BuildIntro();
    // One frame is enough to start preparing the video but not to show it, so the loading cover is
    // up and the offer is still unspent.
    world->Step();
    EXPECT_TRUE(On(intro->loadingUI));
    EXPECT_FALSE(On(intro->videoUI));
    EXPECT_EQ(platform::PlayerPrefs::GetInt("videoPref", 0), 0) << "preparing is not showing";
    // Gives the video time to become ready and start, which is when the offer is marked as used.
    world->Seconds(0.5f);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_FALSE(On(intro->loadingUI));
    EXPECT_TRUE(On(intro->skipPrompt));
    EXPECT_TRUE(On(intro->videoUI));
    EXPECT_EQ(platform::PlayerPrefs::GetInt("videoPref", 0), 1);

    // And never again.
    world->Step();
    // A third launch from the same save, where the stored 1 alone must keep the video from being
    // prepared.
    Open(world->prefsBackend->committed);
    BuildIntro();
    world->Seconds(1.0f);
    EXPECT_FALSE(video->isPrepared());
    EXPECT_FALSE(On(intro->loadingUI));
}

TEST_F(IntroTest, SkippingAndFinishingEndTheVideoTheSameWayAndLoadNoScene) {
    // The first round lets the video run out and the second skips it; both must leave the same
    // state behind.
    for (bool skip : {false, true}) {
        Open();
        GARemoteconfig::video_Intro = 1;
        BuildIntro();
        intro->skipable = !skip;  // the prompt follows the flag; the skip button works either way
        // Long enough for the video to be prepared and playing, yet far from its end.
        world->Seconds(0.6f);
        ASSERT_TRUE(video->isPlaying());
        EXPECT_EQ(On(intro->skipPrompt), !skip);
        if (skip)
            intro->SkipVideo();
        else
            world->Seconds(5.5f);
        EXPECT_TRUE(intro->videoFinished) << skip;
        EXPECT_FALSE(video->isPlaying());
        EXPECT_FALSE(On(intro->loadingUI));
        EXPECT_FALSE(On(intro->videoUI));
        // A scene load requested at the end of the video would take effect in these frames.
        world->Frames(3);
        EXPECT_EQ(world->e().activeSceneName(), "StartupScene") << skip;
    }
}

TEST_F(IntroTest, AnIntroWithoutAVideoPlayerSaysSoAndKeepsTheOffer) {
    Open();
    // The switch is on and the offer unspent, so the absent video player is the one thing that
    // stops the intro.
    GARemoteconfig::video_Intro = 1;
    platform::LogCapture log;
    {
        // The inner block closes the scope before time runs, so the component has started by the
        // time the log is checked.
        platform::BuildScope scope(world->e());
        intro = world->e().CreateObject("Intro")->AddComponent<IntroVideoPlayer>();
    }
    world->Seconds(1.0f);
    EXPECT_TRUE(log.Contains("no video player", platform::LogLevel::Error));
    EXPECT_EQ(platform::PlayerPrefs::GetInt("videoPref", 0), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Menu

class MenuTest : public StartupTest {
protected:
    MainMenuScript* BuildMenu() {
        platform::BuildScope scope(world->e());
        GameObject* go = world->e().CreateObject("Menu");
        menu = go->AddComponent<MainMenuScript>();
        menu->Loading = world->e().CreateObject("Loading", go);
        menu->Loading->SetActive(false);
        // The amount DoubleDailyReward adds to the old cash total.
        menu->coinsToAdd = 50;
        menu->privacyPolicyUrl = "https://courier.test/privacy";
        menu->moreAppsUrl = "https://courier.test/";
        menu->applicationIdentifier = "test.courier";
        return menu;
    }
    MainMenuScript* menu = nullptr;
};

TEST_F(MenuTest, PlayShowsTheCoverAndLoadsBuildIndexTwoAfterFourSecondsOfGameTime) {
    Open();
    BuildMenu();
    world->Step();
    menu->PlayClicked();
    EXPECT_TRUE(On(menu->Loading));
    world->e().SetTimeScale(0.0f);
    // Longer than the four second delay, so a wait on real time would already have left the scene.
    world->Seconds(5.0f);
    EXPECT_EQ(world->e().activeSceneIndex(), 0) << "game time: a paused game does not leave";
    world->e().SetTimeScale(1.0f);
    // 3.9 and then 0.2 seconds bracket the four second mark. The paused five seconds must not have
    // counted, or the change would come too early.
    world->Seconds(3.9f);
    EXPECT_EQ(world->e().activeSceneIndex(), 0);
    world->Seconds(0.2f);
    EXPECT_EQ(world->e().activeSceneIndex(), 2);
}

TEST_F(MenuTest, TheTutorialLoadsGamePlayByNameAfterFourSecondsOfRealTimeWithNoCover) {
    Open();
    BuildMenu();
    world->Step();
    menu->StartTutorial();
    // Paused after the tutorial was requested, so only a wait on real time can end; PlayClicked
    // behaves the opposite way.
    world->e().SetTimeScale(0.0f);  // real time runs on
    world->Seconds(3.9f);
    EXPECT_EQ(world->e().activeSceneName(), "StartupScene");
    // Checked just before the load, so the cover never came up during the wait.
    EXPECT_FALSE(On(menu->Loading));
    world->Seconds(0.2f);
    EXPECT_EQ(world->e().activeSceneName(), "GamePlay");
}

TEST_F(MenuTest, TheLinksExitAndLegacyCoinsDoWhatTheirButtonsSay) {
    Open({{"Cash", PrefValue::Int(7)}});
    BuildMenu();
    world->Step();
    EXPECT_EQ(world->SavedInt("startTut"), 1);
    menu->privacyLink();
    menu->LikeClicked();
    menu->MoreAppsClicked();
    EXPECT_EQ(platform::Application::openedURLs(),
              (std::vector<std::string>{"https://courier.test/privacy", "market://details?id=test.courier",
                                        "https://courier.test/"}));
    menu->DoubleDailyReward();
    menu->AddCoins(3);
    // 7 saved, plus 50 from the doubled reward, plus 3 added directly, makes 60.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 60);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("PlayerMoney", -1), -1) << "never the wallet";
    menu->WatchVideoForCash(40);
    EXPECT_EQ(Data_GP::_adstype, Data_GP::AdsType::cash);
    EXPECT_EQ(Data_GP::newCash, 40);
    // Set to something other than cash so the next call shows whether it touches the type. The
    // garage variant stores the amount but leaves the type alone.
    Data_GP::_adstype = Data_GP::AdsType::removeads;
    menu->WatchVideoForCashGarage(25);
    EXPECT_EQ(Data_GP::_adstype, Data_GP::AdsType::removeads);
    EXPECT_EQ(Data_GP::newCash, 25);
    // None of the buttons pressed so far may quit; only the confirmation does.
    EXPECT_FALSE(world->e().quitRequested());
    menu->ConfirmExit();
    EXPECT_TRUE(world->e().quitRequested());
}

TEST_F(MenuTest, ReEnablingTheMenuListensToTheCashEventOnce) {
    Open();
    BuildMenu();
    menu->gameObject()->SetActive(false);
    menu->gameObject()->SetActive(true);
    // Two enables but one listener: if disabling did not unsubscribe, the count would be 2 and
    // each cash change would be handled twice.
    EXPECT_EQ(Data_GP::_updateCashText.Count(), 1u);
}

TEST_F(MenuTest, TheBeforePlayPanelRemovesItselfWhenItStarts) {
    Open();
    world->e().CreateObject("BeforePlay")->AddComponent<BeforePlayPanel>();
    world->Step();
    // After the first frame the panel can no longer be found by name. A further frame follows
    // before the engine is expected to hold no objects at all.
    EXPECT_EQ(world->e().Find("BeforePlay"), nullptr);
    world->Step();
    EXPECT_EQ(world->e().objectCount(), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// The menu's cash store across returns to the menu

TEST_F(MenuTest, EachReturnToTheMenuKeepsOneCashStore) {
    Open();
    // Every load of this scene creates a store of its own, so three visits create three and the
    // extras have to remove themselves.
    world->e().AddScene("MenuWithStore", [](platform::Engine& e) {
        e.CreateObject("Data_GP")->AddComponent<Data_GP>();
    });
    for (int visit = 0; visit < 3; ++visit) {
        world->e().LoadScene("MenuWithStore");
        // LoadScene is given two frames to take effect, which also leaves time for a duplicate
        // store to go.
        world->Frames(2);
        world->e().LoadScene("GamePlay");
        world->Frames(2);
    }
    int stores = 0;
    world->e().ForEachObject([&stores](const GameObject& o) { stores += o.GetComponent<Data_GP>() ? 1 : 0; });
    // The last scene loaded is the empty GamePlay, so the one store counted here has outlived the
    // scene that created it.
    EXPECT_EQ(stores, 1);
    ASSERT_TRUE(Data_GP::instance);
    EXPECT_EQ(Data_GP::instance->gameObject()->name, "Data_GP");
}

}  // namespace
}  // namespace courier
