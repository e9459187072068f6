/*
 * Checks the money kept beside the main wallet: a capped balance under "Currency", a menu balance
 * under "Cash" and a video counter per pack, and that they stay apart from the wallet's
 * "PlayerMoney". A test opens a world on a seeded save, spawns the holders it needs, acts, and
 * compares the live prefs with the committed save; a gap between the two shows that a change is
 * still waiting for the frame. Statics outlive a world, so they are reset around each test and
 * between two runs inside one test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/ui.h"
#include "progression/coins_generator.h"
#include "progression/currency_manager.h"
#include "progression/data_gp.h"
#include "progression/enhanced_store_manager.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "progression/store_script.h"
#include "services/adjust_tracking_manager.h"
#include "services/max_ads_manager.h"
#include "services/rewarded_ads_controller.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::PrefValue;
using testing_support::World;

/// A fresh engine per test whose save holds `seed`; scene 0 and scene 1 are empty so a test can load
/// across. The legacy holders are added by each test.
class LegacyCashTest : public ::testing::Test {
protected:
    // Only statics are cleared here. The world stays null until the test calls Open, so nothing
    // may touch the engine or PlayerPrefs before that.
    void SetUp() override {
        ResetStatics();
    }
    // The world goes first, so whatever its objects do to the statics while being destroyed is
    // wiped by the reset that follows.
    void TearDown() override {
        world.reset();
        ResetStatics();
    }
    static void ResetStatics() { ResetInterfaceStatics(); }

    // The seed is written straight into the backend's committed values while the world is being
    // made, so the code under test meets it as a save from an earlier run. An empty map stands for
    // a fresh install.
    void Open(std::map<std::string, PrefValue> save = {}) {
        world = std::make_unique<World>([&save](platform::MemoryPrefsBackend& b) {
            for (auto& [key, value] : save) b.committed[key] = value;
        });
        world->e().AddScene("Menu", [](platform::Engine&) {});
        world->e().AddScene("GamePlay", [](platform::Engine&) {});
        // Scene 0 is loaded at once, so objects spawned by the test belong to a loaded scene and a
        // later LoadScene(1) really leaves it.
        world->e().LoadSceneNow(0);
    }
    /// The committed save, to open the next run with.
    std::map<std::string, PrefValue> Save() const { return world->prefsBackend->committed; }

    template <class T>
    T* Spawn(const std::string& name) {
        // Made outside a build scope, so fields a test sets on the returned component come after
        // it was added. Panels that need their fields when first enabled are built in a scope
        // instead.
        return world->e().CreateObject(name)->AddComponent<T>();
    }

    std::unique_ptr<World> world;
};

// ---------------------------------------------------------------------------------------------------------
// CurrencyManager

class CurrencyTest : public LegacyCashTest {
protected:
    // The handlers capture this fixture and append to its vectors, so each vector holds the
    // announcements in the order they were raised.
    void Record() {
        CurrencyManager::OnMoneyChanged.Add([this](int m) { changed.push_back(m); });
        CurrencyManager::OnMoneyEarned.Add([this](int m) { earned.push_back(m); });
        CurrencyManager::OnMoneySpent.Add([this](int m) { spent.push_back(m); });
    }
    // The order matters: Open makes the prefs, Record subscribes before the manager exists, and
    // only then does the frame run its start. Subscribing later would miss the opening
    // announcement, so tests that count later changes clear `changed` first.
    CurrencyManager* StartWith(std::map<std::string, PrefValue> save = {}) {
        Open(std::move(save));
        Record();
        auto* c = Spawn<CurrencyManager>("Currency");
        world->Step();
        return c;
    }
    std::vector<int> changed, earned, spent;
};

TEST_F(CurrencyTest, AFreshInstallHolds45AndAnnouncesItAtStart) {
    CurrencyManager* c = StartWith();
    EXPECT_EQ(c->GetMoney(), 45);
    // Exactly one entry: the starting balance is announced once, not once for loading and again
    // for starting.
    EXPECT_EQ(changed, std::vector<int>{45});
    EXPECT_EQ(CurrencyManager::Instance.get(), c);
}

TEST_F(CurrencyTest, TheFirstCopyIsKeptAcrossLoadsAndLaterCopiesGo) {
    CurrencyManager* first = StartWith();
    GameObject* secondObject = world->e().CreateObject("Currency2");
    secondObject->AddComponent<CurrencyManager>();
    // The frame gives the second copy time to remove itself; only then can Find be expected to
    // return null.
    world->Step();
    EXPECT_EQ(world->e().Find("Currency2"), nullptr);
    EXPECT_EQ(changed, std::vector<int>{45}) << "the copy neither loads nor announces";

    world->e().LoadScene(1);
    world->Step();
    ASSERT_TRUE(CurrencyManager::Instance);
    // Comparing the pointer, not just the balance, shows that the same object crossed the load and
    // was not replaced by a new one reading the same save.
    EXPECT_EQ(CurrencyManager::Instance.get(), first);
}

// One earning: the balance in the save, the amount asked, the balance expected after it, and
// whether the call should raise events and write the save at all.
struct EarnCase {
    int balance, amount, expected;
    bool announced;
};

class CurrencyEarnTest : public CurrencyTest, public ::testing::WithParamInterface<EarnCase> {};

TEST_P(CurrencyEarnTest, EarningIsCappedAndIgnoresNonPositiveAmounts) {
    const EarnCase& c = GetParam();
    CurrencyManager* m = StartWith({{"Currency", PrefValue::Int(c.balance)}});
    // Drops the announcement made at start, so what is left comes from EarnMoney alone.
    changed.clear();
    m->EarnMoney(c.amount);
    EXPECT_EQ(m->GetMoney(), c.expected);
    // No frame runs between the call and this check, so the value can be in the committed save
    // only if EarnMoney flushed it itself.
    EXPECT_EQ(world->SavedInt("Currency"), c.announced ? c.expected : c.balance) << "flushed at once";
    EXPECT_EQ(earned, c.announced ? std::vector<int>{c.amount} : std::vector<int>{})
        << "the full amount asked";
    EXPECT_EQ(changed, c.announced ? std::vector<int>{c.expected} : std::vector<int>{});
}

// 999990 + 100 passes the cap and becomes 999999, yet the earned event still carries 100. With
// INT_MAX a plain int sum would overflow, so the cap has to be applied without forming it. A call
// at the cap is still announced although the balance does not move.
INSTANTIATE_TEST_SUITE_P(Amounts, CurrencyEarnTest,
                         ::testing::Values(EarnCase{45, 55, 100, true}, EarnCase{999990, 100, 999999, true},
                                           EarnCase{999999, INT_MAX, 999999, true},
                                           EarnCase{45, 0, 45, false}, EarnCase{45, -10, 45, false}));

// One spending attempt against a fixed balance of 100.
struct SpendCase {
    int amount;
    bool accepted;
    int expected;
};

class CurrencySpendTest : public CurrencyTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(CurrencySpendTest, SpendingRefusesNonPositiveAmountsAndAmountsAboveTheBalance) {
    const SpendCase& c = GetParam();
    CurrencyManager* m = StartWith({{"Currency", PrefValue::Int(100)}});
    changed.clear();
    // HasMoney only compares with the balance, so it is true for 0 and -5 while SpendMoney refuses
    // both. A true answer is therefore no promise that the spending will be accepted.
    EXPECT_EQ(m->HasMoney(c.amount), c.amount <= 100);
    EXPECT_EQ(m->SpendMoney(c.amount), c.accepted);
    EXPECT_EQ(m->GetMoney(), c.expected);
    EXPECT_EQ(world->SavedInt("Currency"), c.expected);
    EXPECT_EQ(spent, c.accepted ? std::vector<int>{c.amount} : std::vector<int>{});
    EXPECT_EQ(changed.size(), c.accepted ? 1u : 0u);
}

// 100 and 101 sit on either side of the limit: the whole balance may be spent down to 0, one more
// is refused and leaves 100.
INSTANTIATE_TEST_SUITE_P(Amounts, CurrencySpendTest,
                         ::testing::Values(SpendCase{30, true, 70}, SpendCase{100, true, 0},
                                           SpendCase{101, false, 100}, SpendCase{0, false, 100},
                                           SpendCase{-5, false, 100}));

TEST_F(CurrencyTest, ASavedBalanceItCouldNeverHaveWrittenIsReportedAndReadAsTheNearestSaneOne) {
    // The capture has to exist before StartWith, because the error is logged while the balance is
    // loaded.
    platform::LogCapture log;
    CurrencyManager* m = StartWith({{"Currency", PrefValue::Int(-20)}});
    EXPECT_EQ(m->GetMoney(), 0);
    EXPECT_TRUE(log.Contains("Currency", platform::LogLevel::Error));
    EXPECT_EQ(world->SavedInt("Currency"), -20) << "the save is left alone until the holder changes";
}

// ---------------------------------------------------------------------------------------------------------
// Data_GP

TEST_F(LegacyCashTest, MenuCashAddsToCashAndAnnouncesButWaitsForTheFrameToCommit) {
    Open({{"Cash", PrefValue::Int(10)}});
    Spawn<Data_GP>("DataGP");
    int updates = 0;
    Data_GP::_updateCashText.Add([&updates] { ++updates; });

    // The live prefs hold 10 + 25 = 35 at once, while the committed save stays at 10 until the
    // frame ends.
    Data_GP::AddCash(25);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 35);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(world->SavedInt("Cash"), 10) << "no flush of its own";
    world->Step();
    EXPECT_EQ(world->SavedInt("Cash"), 35);
    // The default of -1 tells a missing key from a stored 0, so this shows that "PlayerMoney" was
    // not even created.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("PlayerMoney", -1), -1) << "never the wallet";
}

TEST_F(LegacyCashTest, ARewardedMenuAdPaysOnlyWhenItWasForCash) {
    Open();
    // The pending amount is set once and left alone: the first reward, of another ad type, must
    // neither pay it nor use it up, so the second can still pay the 40.
    Data_GP::newCash = 40;
    Data_GP::_adstype = Data_GP::AdsType::removeads;
    Data_GP::RewardedAdWatched("Max");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 0);
    Data_GP::_adstype = Data_GP::AdsType::cash;
    Data_GP::RewardedAdWatched("Max");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 40);
}

TEST_F(LegacyCashTest, MenuCashStopsAtTheTopOfTheIntRange) {
    Open({{"Cash", PrefValue::Int(INT_MAX - 1)}});
    // INT_MAX - 1 plus 100 would overflow, so the sum has to stop at INT_MAX. No Data_GP object is
    // spawned: AddCash works on the prefs alone.
    Data_GP::AddCash(100);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), INT_MAX);
}

TEST_F(LegacyCashTest, TheMenuCashStoreOutlivesASceneLoad) {
    Open();
    Spawn<Data_GP>("DataGP");
    world->Step();
    world->e().LoadScene(1);
    world->Step();
    EXPECT_NE(world->e().Find("DataGP"), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// StoreScript

class CashPanelTest : public LegacyCashTest {
protected:
    /// The cash panel (disabled until `Show`) with one label per pack.
    StoreScript* Build(std::vector<int> videos, std::vector<int> rewards) {
        // The panel is enabled when the scope closes, after its label and packs are wired. That is
        // why the tests can read cashText right after Build without running a frame.
        platform::BuildScope scope(world->e());
        GameObject* go = world->e().CreateObject("CashPanel");
        panel = go->AddComponent<StoreScript>();
        panel->numberOfvideo = std::move(videos);
        panel->reward = std::move(rewards);
        panel->cashText = world->e().CreateObject("CashText", go)->AddComponent<platform::Text>();
        // The labels follow the order of numberOfvideo, so pack i writes to label i.
        for (std::size_t i = 0; i < panel->numberOfvideo.size(); ++i)
            panel->watchvideoCount.push_back(
                world->e().CreateObject("Pack" + std::to_string(i), go)->AddComponent<platform::Text>());
        return panel;
    }
    std::string PackLabel(int i) const { return panel->watchvideoCount[static_cast<std::size_t>(i)]->text; }
    StoreScript* panel = nullptr;
};

TEST_F(CashPanelTest, AFreshInstallShowsTheWallets100) {
    Open();
    Build({3}, {50});
    EXPECT_EQ(panel->cashText->text, "100");
    EXPECT_EQ(PrefsManager::GetCash(), 100);
}

TEST_F(CashPanelTest, ItShowsTheSavedWalletEachTimeItIsEnabled) {
    Open({{"PlayerMoney", PrefValue::Int(321)}});
    Build({3}, {50});
    EXPECT_EQ(panel->cashText->text, "321");
    // Writing the pref does not touch the label; only switching the object off and on makes the
    // panel read the wallet again.
    platform::PlayerPrefs::SetInt("PlayerMoney", 400);
    panel->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(true);
    EXPECT_EQ(panel->cashText->text, "400");
}

TEST_F(CashPanelTest, TheThirdVideoOfAThreeVideoPackPaysItsRewardAndStartsAgain) {
    Open({{"Cash", PrefValue::Int(5)}});
    Build({3, 2}, {50, 20});
    // CurrentVideoNo is still 0, so these calls count for pack 0. The third one reaches 3, adds
    // the reward to "Cash" (5 + 50 = 55) and sets the counter back to 0, which is why the label
    // never reads "3 / 3".
    panel->WatchStatus();
    EXPECT_EQ(PackLabel(0), "1 / 3");
    // The label showed the wallet when the panel was enabled; after a video it shows "Cash"
    // instead.
    EXPECT_EQ(panel->cashText->text, "5");
    panel->WatchStatus();
    EXPECT_EQ(PackLabel(0), "2 / 3");
    panel->WatchStatus();
    EXPECT_EQ(PackLabel(0), "0 / 3");
    EXPECT_EQ(panel->cashText->text, "55");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("GetWatchVideo0", -1), 0);

    panel->CurrentVideoNo = 1;
    panel->WatchStatus();
    EXPECT_EQ(PackLabel(1), "1 / 2");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("GetWatchVideo1"), 1) << "each pack counts under its own key";
    EXPECT_EQ(PrefsManager::GetCash(), 100) << "never the wallet";
}

TEST_F(CashPanelTest, ACounterSavedAboveThePacksCountPaysAtTheNextVideoInsteadOfClimbingForever) {
    Open({{"GetWatchVideo0", PrefValue::Int(5)}});
    Build({3}, {50});
    // The saved 5 becomes 6, already past 3, so the pack pays once and restarts at 0. A test for
    // exact equality with 3 would never be met again.
    panel->WatchStatus();
    EXPECT_EQ(PackLabel(0), "0 / 3");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 50);
}

TEST_F(CashPanelTest, APackThatDoesNotExistIsReportedAndCountsNothing) {
    Open();
    Build({3}, {50});
    platform::LogCapture log;
    // With one pack, 1 is the first index past the end and -1 lies before the start. Neither may
    // create a counter key or pay anything.
    for (int pack : {1, -1}) {
        panel->CurrentVideoNo = pack;
        panel->WatchStatus();
    }
    EXPECT_TRUE(log.Contains("no video pack", platform::LogLevel::Error));
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("GetWatchVideo1"));
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Cash"));
}

TEST_F(CashPanelTest, UpdateCashTextAddsToCash) {
    Open({{"Cash", PrefValue::Int(7)}});
    Build({3}, {50});
    panel->UpdateCashText(8);
    EXPECT_EQ(panel->cashText->text, "15");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 15);
}

TEST_F(CashPanelTest, RewardedCashPaysTheWallet100ThroughTheCoinPipelineOnlyOnTheReward) {
    Open({{"PlayerMoney", PrefValue::Int(3)}});
    platform::sdk::SdkRegistry::InstallRecording();
    {
        platform::BuildScope scope(world->e());
        world->e().CreateObject("RewardedAds")->AddComponent<RewardedAdsController>();
        world->e().CreateObject("Store")->AddComponent<EnhancedStoreManager>();
        GameObject* bar = world->e().CreateObject("CashBar");
        auto* coins = bar->AddComponent<CoinsGenerator>();
        coins->Cashtext = world->e().CreateObject("Cash", bar)->AddComponent<platform::Text>();
        auto* hub = world->e().CreateObject("Hud")->AddComponent<UiManager>();
        // The dialog is built active, so the first check on it below shows that asking for an ad
        // leaves it open, and the second that the reward closes it.
        hub->NoCashDialouge = world->e().CreateObject("NoCashDialog");
    }
    Build({3}, {50});
    world->Step();

    panel->WatchAdToGetCash();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "get_cash_100");
    // Two seconds pass with no reward reported, longer than the payout is given later, so a
    // payment made on the mere request would show.
    world->Seconds(2.0f);
    EXPECT_EQ(EnhancedStoreManager::instance->playerMoney, 3) << "no ad, no cash";
    EXPECT_TRUE(UiManager::instance->NoCashDialouge->activeSelf());

    // Plays the part of the finished ad. The amount, the single burst and the closed dialog are
    // checked at once; the wallet is read 1.5 s later, when the coins have had time to pay 3 +
    // 100.
    RewardedAdsController::RewardedCompleteEvent("Max");
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 100);
    EXPECT_EQ(CoinsGenerator::instance->cashBursts, 1);
    EXPECT_FALSE(UiManager::instance->NoCashDialouge->activeSelf());
    EXPECT_EQ(AdjustTrackingManager::store_rewarded_cash_count, 1);
    world->Seconds(1.5f);
    EXPECT_EQ(EnhancedStoreManager::instance->playerMoney, 103);
    EXPECT_EQ(world->SavedInt("PlayerMoney"), 103);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 0) << "the legacy balance is not touched";
}

// ---------------------------------------------------------------------------------------------------------
// The three keys across runs

TEST_F(LegacyCashTest, EveryLegacyKeySurvivesASaveAndReload) {
    Open();
    auto* currency = Spawn<CurrencyManager>("Currency");
    world->Step();
    currency->EarnMoney(55);  // 100
    Data_GP::AddCash(30);
    // No labels and no cash text are wired here, so this also relies on WatchStatus counting and
    // paying without them.
    StoreScript* panel = world->e().CreateObject("CashPanel")->AddComponent<StoreScript>();
    panel->numberOfvideo = {3, 4};
    panel->reward = {50, 60};
    panel->WatchStatus();  // "Cash" 30, pack 0 at 1
    panel->CurrentVideoNo = 1;
    panel->WatchStatus();
    panel->WatchStatus();  // pack 1 at 2
    world->Step();         // the frame commits what was not flushed
    // The save is copied while the world still exists, because Save reads from its backend.
    // Clearing the statics as well makes sure that the second run can know the values only from
    // the save.
    const auto save = Save();
    world.reset();
    ResetStatics();

    Open(save);
    auto* again = Spawn<CurrencyManager>("Currency");
    world->Step();
    EXPECT_EQ(again->GetMoney(), 100);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 30);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("GetWatchVideo0"), 1);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("GetWatchVideo1"), 2);

    StoreScript* panel2 = world->e().CreateObject("CashPanel")->AddComponent<StoreScript>();
    panel2->numberOfvideo = {3, 4};
    panel2->reward = {50, 60};
    panel2->CurrentVideoNo = 1;
    // Pack 1 resumes at 2: this video makes 3 and the next makes 4, which pays 60 on top of the
    // saved 30 and resets the counter.
    panel2->WatchStatus();
    panel2->WatchStatus();  // the fourth video of pack 1, counted across the two runs
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Cash"), 90);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("GetWatchVideo1"), 0);
}

}  // namespace
}  // namespace courier
