/*
 * Follows a payment from the static pending amount to the credited balance and checks that it
 * arrives once, even when a second payer, a pause, a scene change or a quit comes in between. The
 * fixture saves a balance, loads scene 0 and pays through the reward panel or straight into the
 * coin pipeline; the store announces new balances, which the fixture collects. Many times in the
 * tests are chosen against one chain: the panel holds a payment for 1000 ms, the pipeline waits
 * 1150 ms, and a short count-up ends in the credit after about 2.4 s. Start has to run before a
 * payment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "interface/sound_manager.h"
#include "interface/statics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progression/coins_generator.h"
#include "progression/enhanced_store_manager.h"
#include "progression/get_rewarded.h"
#include "core/global_constant.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::GameObject;
using testing_support::World;

/// Which of the scene's money objects a test builds.
struct Parts {
    bool store = true;
    bool coins = true;
};

/// The gameplay scene's store, coin pipeline and reward panel (hidden), built as scene 0 with an empty
/// menu as scene 1, so a test can leave for the menu and come back. The payers are imitated as the game
/// writes them: the pending amount first, then the hand-over.
class CashPipelineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetInterfaceStatics(); }
    void TearDown() override { ResetInterfaceStatics(); }

    void Start(int savedMoney, Parts p = {}) {
        // Set before the scene loads, since BuildGameplay reads the member while the load runs.
        parts = p;
        world = std::make_unique<World>([savedMoney](platform::MemoryPrefsBackend& b) {
            // Written to the backend before the store exists, so the store finds this value as its
            // saved balance.
            b.committed["PlayerMoney"] = platform::PrefValue::Int(savedMoney);
        });
        // The builder runs at every load of scene 0, which is how a return from the menu gets a
        // fresh store, pipeline and panel.
        world->e().AddScene("GamePlay", [this](platform::Engine& e) { BuildGameplay(e); });
        world->e().AddScene("MainMenu", [](platform::Engine&) {});
        world->e().LoadSceneNow(0);
        world->Step();
    }

    void BuildGameplay(platform::Engine& e) {
        // Cleared first because a reload comes here again and a part left out must read as null.
        store = nullptr;
        coins = nullptr;
        if (parts.store) {
            GameObject* go = e.CreateObject("Store");
            store = go->AddComponent<EnhancedStoreManager>();
            store->moneyText = e.CreateObject("Money", go)->AddComponent<platform::Text>();
            // The list is not cleared on a reload, so a second credit after coming back would show
            // up here as well.
            EnhancedStoreManager::OnMoneyChanged.Add(store, [this](int m) { balances.push_back(m); });
        }
        if (parts.coins) {
            GameObject* bar = e.CreateObject("CashBar");
            coins = bar->AddComponent<CoinsGenerator>();
            coins->Cashtext = e.CreateObject("Cash", bar)->AddComponent<platform::Text>();
        }
        panel = e.CreateObject("GetRewardedPanel");
        rewardPanel = panel->AddComponent<GetRewarded>();
        // Hidden from the start, because activating it is what begins a payment.
        panel->SetActive(false);
    }

    // The three roads a payment takes.
    void PayThroughPanel(int amount) {  // result panel, day end
        // Activation starts a payment only when the panel was hidden; one that is already showing
        // takes a further amount through rewardPanel->Pay instead.
        GlobalConstant::CoinsToAdd = amount;
        panel->SetActive(true);
    }
    void PayRewardedCash(int amount) {  // the HUD's and the cash panel's rewarded cash
        GlobalConstant::CoinsToAdd = amount;
        coins->ActiveCashParticles();
        coins->AnimateCashText();
    }
    void PayGift(int amount) {  // day gifts
        GlobalConstant::CoinsToAdd = amount;
        coins->AddCash();
    }

    std::string Label() const { return coins->Cashtext->text; }
    // Read through the world and not through the store, so it also works after the scene is left;
    // -1 stands apart from the balances used here.
    int Saved() const { return world->SavedInt("PlayerMoney", -1); }
    void LeaveForMenu() {
        // The frame after the request lets the change finish. From then on store, coins and panel
        // refer to the left scene until BuildGameplay sets them again.
        world->e().LoadScene(1);
        world->Step();
    }

    Parts parts;
    std::unique_ptr<World> world;
    EnhancedStoreManager* store = nullptr;
    CoinsGenerator* coins = nullptr;
    GameObject* panel = nullptr;
    GetRewarded* rewardPanel = nullptr;
    std::vector<int> balances;  // every OnMoneyChanged
};

// ---------------------------------------------------------------------------------------------------------
// Timing and the single credit

TEST_F(CashPipelineTest, RewardPanelBurstsAt1000HidesAt2000AndCreditsOnceAtTheEndOfTheCountUp) {
    Start(200);
    coins->Cashtext->text = "999";  // whatever it showed before: the count-up starts from the saved balance
    PayThroughPanel(37);

    world->Seconds(0.98f);
    EXPECT_EQ(coins->cashBursts, 0);
    world->Seconds(0.04f);  // 1.02 s
    EXPECT_EQ(coins->cashBursts, 1);
    EXPECT_TRUE(panel->activeSelf());
    world->Seconds(1.0f);  // 2.02 s
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Label(), "999") << "the count-up waits 1150 ms after the burst";

    // The count-up starts at 1000 + 1150 = 2150 ms, so at 2.17 s the label has left "999" but must
    // not have reached 237 yet.
    world->Seconds(0.15f);  // 2.17 s: counting from the saved balance
    const int shown = std::stoi(Label());
    EXPECT_GE(shown, 200);
    EXPECT_LT(shown, 237);
    EXPECT_EQ(store->playerMoney, 200) << "nothing credited before the count-up ends";
    world->Seconds(0.11f);  // 2.28 s
    EXPECT_EQ(store->playerMoney, 200);

    // Together with the check at 2.28 s this places the end of the count-up between 0.13 s and
    // 0.25 s after its start.
    world->Seconds(0.12f);  // 2.40 s
    EXPECT_EQ(store->playerMoney, 237);
    EXPECT_EQ(Saved(), 237) << "flushed at the credit";
    EXPECT_EQ(Label(), "237");

    world->Seconds(5.0f);
    EXPECT_EQ(balances, std::vector<int>{237}) << "credited exactly once";
    EXPECT_EQ(coins->pendingPayments(), 0);
    EXPECT_EQ(rewardPanel->pendingPayments(), 0);
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 37) << "a credit never clears the pending amount";
}

TEST_F(CashPipelineTest, TheWaitRunsInRealTimeWhilePausedButTheCountUpFollowsGameTime) {
    Start(200);
    // This road skips the panel's first second, so the 1150 ms wait begins at once.
    PayRewardedCash(100);
    platform::Time::SetTimeScale(0.0f);

    // More than 1.15 s of real time passes with game time stopped; the label showing the saved
    // balance marks the count-up's first value.
    world->Seconds(1.2f);
    EXPECT_EQ(Label(), "200") << "the 1150 ms wait ran on while paused";
    world->Seconds(5.0f);
    EXPECT_EQ(Label(), "200") << "the count-up itself is frozen";
    EXPECT_EQ(store->playerMoney, 200);

    platform::Time::SetTimeScale(1.0f);
    // Enough game time for the whole count-up, which takes at most 0.25 s by the timing test
    // above.
    world->Seconds(0.3f);
    EXPECT_EQ(store->playerMoney, 300);
    EXPECT_EQ(balances, std::vector<int>{300});
}

// ---------------------------------------------------------------------------------------------------------
// Two payers inside one window

enum class Road { Panel, PanelShowing, RewardedCash, Gift, OverwriteOnly };

struct TwoPayers {
    const char* name;
    Road first;
    int a;
    float gapSeconds;  // from the first hand-over to the second payer
    Road second;
    int b;
};

void PrintTo(const TwoPayers& c, std::ostream* os) {
    *os << c.name;
}

class CashTwoPayersTest : public CashPipelineTest, public ::testing::WithParamInterface<TwoPayers> {
protected:
    void Pay(Road road, int amount) {
        switch (road) {
            case Road::Panel:
                PayThroughPanel(amount);
                break;
            case Road::PanelShowing:  // showing it again starts nothing, so the payer adds to it
                GlobalConstant::CoinsToAdd = amount;
                ASSERT_TRUE(panel->activeSelf());
                rewardPanel->Pay(amount);
                break;
            case Road::RewardedCash:
                PayRewardedCash(amount);
                break;
            case Road::Gift:
                PayGift(amount);
                break;
            case Road::OverwriteOnly:
                // The first payment has to keep its own copy of the amount: with 120 under way and
                // 240 written here, only 120 may be credited.
                GlobalConstant::CoinsToAdd = amount;  // written, never handed over
                break;
        }
    }
};

TEST_P(CashTwoPayersTest, EachPaymentCreditsItsOwnAmountOnce) {
    const TwoPayers& c = GetParam();
    Start(200);
    Pay(c.first, c.a);
    world->Seconds(c.gapSeconds);
    Pay(c.second, c.b);
    // Two panel payments run one after the other need about 2 x 2.4 = 4.8 s, which fits into 6 s.
    world->Seconds(6.0f);

    // Balances are turned back into single amounts: 237 then 337 gives 37 and 100. If the second
    // payer's amount replaced the first, 300 then 400 would give 100 twice and fail.
    std::vector<int> credits;
    int before = 200;
    for (int balance : balances) {
        credits.push_back(balance - before);
        before = balance;
    }
    std::vector<int> expected{c.a};
    if (c.second != Road::OverwriteOnly) expected.push_back(c.b);
    // Sorted, because the order in which the two credits land is not part of the rule.
    std::sort(credits.begin(), credits.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(credits, expected);
    EXPECT_EQ(store->playerMoney, before);
    EXPECT_EQ(Saved(), before);
}

// The gaps aim at phases of the first payment: 0.5 s is inside the panel's first second, 1.5 s
// inside the pipeline's wait from 1.0 s to 2.15 s, and at 2.1 s the panel has hidden and can be
// shown again. The case number serves as the test name because GoogleTest accepts no spaces in
// names.
INSTANTIATE_TEST_SUITE_P(
    Window, CashTwoPayersTest,
    ::testing::Values(
        TwoPayers{"rewarded cash while the reward panel waits", Road::Panel, 37, 0.5f, Road::RewardedCash,
                  100},
        TwoPayers{"day gift while the pipeline waits for the panel's count-up", Road::Panel, 37, 1.5f,
                  Road::Gift, 1000},
        TwoPayers{"rewarded cash 50 ms after a day gift", Road::Gift, 1000, 0.05f, Road::RewardedCash, 100},
        TwoPayers{"second payer while the panel still shows", Road::Panel, 37, 0.5f, Road::PanelShowing, 50},
        TwoPayers{"second showing of the panel during the first count-up", Road::Panel, 37, 2.1f, Road::Panel,
                  50},
        TwoPayers{"reward panel during a rewarded-cash wait", Road::RewardedCash, 100, 0.3f, Road::Panel,
                  120},
        TwoPayers{"a pending amount written later without a hand-over", Road::Panel, 120, 1.5f,
                  Road::OverwriteOnly, 240}),
    [](const ::testing::TestParamInfo<TwoPayers>& param) { return "case" + std::to_string(param.index); });

// ---------------------------------------------------------------------------------------------------------
// Leaving the scene inside the window

struct Leaving {
    const char* name;
    float atSeconds;  // after the reward panel was shown
    bool pauseFirst;  // the pause menu's home button: paused at that moment, left a while later
};

void PrintTo(const Leaving& c, std::ostream* os) {
    *os << c.name;
}

class CashLeavingTest : public CashPipelineTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(CashLeavingTest, MoneyShownAsPlusXIsKeptAndCreditedOnce) {
    const Leaving& c = GetParam();
    Start(200);
    PayThroughPanel(37);
    world->Seconds(c.atSeconds);
    if (c.pauseFirst) {
        // Ten seconds with game time stopped must not complete the payment, since the count-up
        // cannot end while frozen.
        platform::Time::SetTimeScale(0.0f);
        world->Seconds(10.0f);
    }
    ASSERT_EQ(Saved(), 200) << "not credited yet: the scene change is inside the window";

    LeaveForMenu();
    // Leaving has to credit at once, as the objects that would finish the count-up go with the
    // scene.
    EXPECT_EQ(Saved(), 237);
    world->Seconds(5.0f);
    EXPECT_EQ(Saved(), 237);

    // Back in the game the store loads the credited balance, and nothing arrives a second time.
    platform::Time::SetTimeScale(1.0f);
    world->e().LoadScene(0);
    world->Step();
    world->Seconds(5.0f);
    EXPECT_EQ(store->playerMoney, 237);
    EXPECT_EQ(Saved(), 237);
}

// The first three moments fall at 0.5 s in the panel's second, 1.5 s in the pipeline's wait and
// 2.25 s in the count-up, which begins at 2.15 s. The last two stop game time first, at 2.2 s and
// 0.3 s.
INSTANTIATE_TEST_SUITE_P(Window, CashLeavingTest,
                         ::testing::Values(Leaving{"before the panel hands over", 0.5f, false},
                                           Leaving{"while the pipeline waits", 1.5f, false},
                                           Leaving{"during the count-up", 2.25f, false},
                                           Leaving{"paused during the count-up, then home", 2.2f, true},
                                           Leaving{"paused before the hand-over, then home", 0.3f, true}),
                         [](const ::testing::TestParamInfo<Leaving>& param) {
                             return "case" + std::to_string(param.index);
                         });

TEST_F(CashPipelineTest, GoingToTheBackgroundCreditsAtOnceAndTheCountUpOnlyShowsIt) {
    Start(200);
    PayThroughPanel(37);
    world->Seconds(2.2f);
    ASSERT_EQ(store->playerMoney, 200);

    world->e().SetPaused(true);  // the app may be killed now without another call
    EXPECT_EQ(Saved(), 237);
    world->e().SetPaused(false);
    // The count-up resumes and ends on a balance that already holds the payment, so it must not
    // add the amount again.
    world->Seconds(1.0f);
    EXPECT_EQ(store->playerMoney, 237);
    EXPECT_EQ(Label(), "237");
    EXPECT_EQ(balances, std::vector<int>{237});
}

// The reward panel holds the payment for its first second before handing it to the pipeline; an app
// backgrounded (and then killed) or quit inside that second must not lose the "+x" it showed.
TEST_F(CashPipelineTest, BackgroundOrQuitBeforeThePanelHandsOverKeepsTheMoney) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "background");
        // Start assigns a new world over the old one, and the new one would be constructed before
        // the old is destroyed; the reset avoids two engines side by side.
        world.reset();  // one engine at a time
        balances.clear();
        Start(200);
        PayThroughPanel(37);
        world->Seconds(0.5f);
        if (quit) {
            world->e().Quit();
            EXPECT_EQ(Saved(), 237);
            continue;
        }
        world->e().SetPaused(true);
        EXPECT_EQ(Saved(), 237) << "committed while backgrounded";
        world->e().SetPaused(false);
        world->Seconds(3.0f);
        // The payment, though already credited, still has to pass through the pipeline, which must
        // show it without paying it again.
        EXPECT_EQ(coins->cashBursts, 1) << "the burst and count-up still play at the hand-over";
        EXPECT_EQ(Label(), "237");
        EXPECT_EQ(store->playerMoney, 237);
        EXPECT_EQ(balances, std::vector<int>{237}) << "credited once";
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(rewardPanel->pendingPayments(), 0);
        EXPECT_EQ(coins->pendingPayments(), 0);
    }
}

// A payment credited when the app went to the background stays credited once however often the app
// goes away again before the panel hands it over, and whether it then comes back or quits.
TEST_F(CashPipelineTest, PausingTwiceOrPausingThenQuittingBeforeTheHandOverCreditsOnce) {
    for (bool thenQuit : {false, true}) {
        SCOPED_TRACE(thenQuit ? "paused, then quit" : "paused twice");
        world.reset();  // one engine at a time
        balances.clear();
        Start(200);
        PayThroughPanel(37);
        world->Seconds(0.3f);
        world->e().SetPaused(true);
        world->e().SetPaused(false);
        // 0.3 s + 0.2 s = 0.5 s keeps both pauses, or the pause and the quit, before the hand-over
        // at 1 s.
        world->Seconds(0.2f);
        ASSERT_EQ(Saved(), 237);
        if (thenQuit) {
            world->e().Quit();
            EXPECT_EQ(Saved(), 237);
            EXPECT_EQ(store->playerMoney, 237);
            continue;
        }
        world->e().SetPaused(true);
        EXPECT_EQ(Saved(), 237);
        world->e().SetPaused(false);
        world->Seconds(3.0f);
        EXPECT_EQ(store->playerMoney, 237);
        EXPECT_EQ(Saved(), 237);
        EXPECT_EQ(Label(), "237");
        EXPECT_EQ(balances, std::vector<int>{237});
        EXPECT_EQ(rewardPanel->pendingPayments(), 0);
        EXPECT_EQ(coins->pendingPayments(), 0);
    }
}

TEST_F(CashPipelineTest, QuittingInsideTheWindowKeepsTheMoney) {
    Start(200);
    PayGift(1000);
    // A gift goes straight into the pipeline, so 0.5 s is inside its 1150 ms wait.
    world->Seconds(0.5f);
    world->e().Quit();
    EXPECT_EQ(Saved(), 1200);
}

// ---------------------------------------------------------------------------------------------------------
// Range and bad input

TEST_F(CashPipelineTest, ACreditPastTheIntRangeStopsAtTheTop) {
    Start(INT_MAX - 5);
    // Adding 100 to INT_MAX - 5 would pass the range by 95, and signed overflow is undefined in
    // C++; the sum has to stop at INT_MAX.
    PayThroughPanel(100);
    world->Seconds(3.0f);
    EXPECT_EQ(store->playerMoney, INT_MAX);
    EXPECT_EQ(Saved(), INT_MAX);
    EXPECT_EQ(Label(), std::to_string(INT_MAX));
}

TEST_F(CashPipelineTest, WithoutAStoreTheCreditGoesToTheSavedBalanceClampedAtTheTop) {
    Start(INT_MAX - 5, {.store = false});
    platform::LogCapture log;
    PayGift(100);
    world->Seconds(2.0f);
    EXPECT_EQ(Saved(), INT_MAX);
    EXPECT_TRUE(log.Contains("no store", platform::LogLevel::Error));
}

TEST_F(CashPipelineTest, WithoutAPipelineThePanelStillPaysAndHides) {
    Start(200, {.coins = false});
    platform::LogCapture log;
    PayThroughPanel(37);
    world->Seconds(1.1f);
    EXPECT_EQ(store->playerMoney, 237) << "paid at the hand-over, without a count-up";
    EXPECT_TRUE(log.Contains("no coin pipeline", platform::LogLevel::Error));
    world->Seconds(1.0f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(balances, std::vector<int>{237});
}

TEST_F(CashPipelineTest, ANegativePendingAmountIsRefused) {
    Start(200);
    platform::LogCapture log;
    PayThroughPanel(-50);
    PayRewardedCash(-50);
    world->Seconds(3.0f);
    EXPECT_EQ(store->playerMoney, 200);
    EXPECT_TRUE(balances.empty());
    EXPECT_TRUE(log.Contains("negative", platform::LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------------
// Icons and the cash sound

TEST_F(CashPipelineTest, GeneratedIconsFlyOneAfterAnotherAndRestHiddenAtTheirStart) {
    Start(200);
    GameObject* target = world->e().CreateObject("CashTarget");
    // With the target on x = 10 and the start on x = 0, y = 5, a positive x means the icon is
    // under way, and the final check cannot confuse the two places.
    target->transform().SetPosition({10, 0, 0});
    coins->endingPosition = target;
    coins->transform().SetPosition({0, 5, 0});
    std::vector<MoveCoins*> made;
    for (int i = 0; i < 2; ++i)
        coins->PollingArray.push_back([&made](platform::Engine& e) {
            GameObject* go = e.CreateObject("Coin");
            MoveCoins* icon = go->AddComponent<MoveCoins>();
            icon->Delay = 0.5f;
            made.push_back(icon);
            return go;
        });

    coins->Generate(nullptr, 5);  // more than there are templates: flies those
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->transform().parent(), &coins->transform());
    EXPECT_EQ(made[0]->_startPos, (platform::Vec3{0, 5, 0})) << "taken where it was placed";
    world->Seconds(0.25f);
    ASSERT_EQ(made.size(), 2u) << "the next icon 0.2 s of game time later";

    // 0.45 s in all, just short of the first icon's Delay of 0.5 s.
    world->Seconds(0.2f);
    EXPECT_TRUE(made[0]->enabled()) << "still flying";
    EXPECT_GT(made[0]->transform().position().x, 0.0f);
    world->Seconds(1.0f);
    for (MoveCoins* icon : made) {
        EXPECT_FALSE(icon->enabled());
        EXPECT_TRUE(icon->gameObject()->activeSelf()) << "the behaviour stops, not the object";
        EXPECT_EQ(icon->transform().position(), (platform::Vec3{0, 5, 0}));
        EXPECT_EQ(icon->transform().localScale, platform::Vec3::Zero());
    }
}

struct SoundCase {
    float sounds;
    bool soundManager;
    bool plays;
};

class CashSoundTest : public CashPipelineTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(CashSoundTest, CashParticlesPlayTheCounterSoundAtAnyEffectsVolumeAboveZero) {
    const SoundCase& c = GetParam();
    Start(200);
    // Saved before the SoundManager is created, so it cannot start with an older volume.
    platform::PlayerPrefs::SetFloat("sounds", c.sounds);
    SoundManager* sound = nullptr;
    if (c.soundManager) sound = world->e().CreateObject("Sound")->AddComponent<SoundManager>();
    GameObject* particles = world->e().CreateObject("CashParticles");
    coins->cashParticles = particles;
    coins->endingPosition = world->e().CreateObject("CashTarget");
    GameObject* note = world->e().CreateObject("Note", particles);
    auto* icon = note->AddComponent<MoveCoins>();
    note->SetActive(false);
    coins->cashParticlesList.push_back(icon);

    coins->CashParticleActivation();
    world->Seconds(0.95f);
    EXPECT_FALSE(note->activeSelf());
    world->Seconds(0.1f);
    EXPECT_TRUE(note->activeSelf());
    EXPECT_TRUE(icon->enabled());
    if (sound) {
        const auto clips = sound->Played();
        // Exactly one play counts, so a sound started twice fails the cases that expect it.
        const bool played = std::count(clips.begin(), clips.end(), sound->cashCounterSound) == 1;
        EXPECT_EQ(played, c.plays);
        if (c.plays) {
            EXPECT_FLOAT_EQ(sound->LastEffectVolume(), c.sounds);
        }
    }
    // 1.05 s + 1.5 s = 2.55 s, just past 1 s + 1.5 s.
    world->Seconds(1.5f);
    EXPECT_FALSE(particles->activeSelf()) << "hidden 1500 ms after the icons flew";
}

// 0.99 and 0.5 show that a volume above zero is enough and need not be full; the last case shows
// that the icons fly without a SoundManager.
INSTANTIATE_TEST_SUITE_P(Volumes, CashSoundTest,
                         ::testing::Values(SoundCase{1.0f, true, true}, SoundCase{0.99f, true, true},
                                           SoundCase{0.5f, true, true}, SoundCase{0.0f, true, false},
                                           SoundCase{1.0f, false, false}));

}  // namespace
}  // namespace courier
