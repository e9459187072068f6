#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/ui.h"
#include "progression/coins_generator.h"
#include "progression/enhanced_store_manager.h"
#include "progression/get_rewarded.h"
#include "core/global_constant.h"
#include "progression/statics.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using testing_support::World;

World SeededWith(int money) {
    return World([money](platform::MemoryPrefsBackend& b) {
        b.committed["PlayerMoney"] = platform::PrefValue::Int(money);
    });
}

class WalletTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgressionStatics(); }
    void TearDown() override { ResetProgressionStatics(); }

    /// The store in a scene, built (Awake has run) but not yet started.
    EnhancedStoreManager* BuildStore(World& w) {
        platform::BuildScope scope(w.e());
        auto* go = w.e().CreateObject("Store");
        store = go->AddComponent<EnhancedStoreManager>();
        store->moneyText = w.e().CreateObject("Money", go)->AddComponent<platform::Text>();
        EnhancedStoreManager::OnMoneyChanged.Add(store, [this](int m) { events.push_back(m); });
        return store;
    }

    EnhancedStoreManager* store = nullptr;
    std::vector<int> events;
};

TEST_F(WalletTest, FreshInstallStartsAt100AndEveryChangeIsSavedAndAnnounced) {
    World w;
    BuildStore(w);
    w.Step();
    EXPECT_EQ(store->playerMoney, 100);
    EXPECT_EQ(store->moneyText->text, "100");

    store->AddMoney(37);
    EXPECT_EQ(store->playerMoney, 137);
    EXPECT_EQ(w.SavedInt("PlayerMoney"), 137);  // flushed at once, not at the end of the frame
    store->DeductMoney(10);
    EXPECT_EQ(w.SavedInt("PlayerMoney"), 127);
    EXPECT_EQ(store->moneyText->text, "127");
    EXPECT_EQ(events, (std::vector<int>{137, 127}));
}

TEST_F(WalletTest, DeductingTheWholeBalanceLeavesZero) {
    World w = SeededWith(10);
    BuildStore(w);
    w.Step();
    store->DeductMoney(10);
    EXPECT_EQ(store->playerMoney, 0);
    EXPECT_EQ(w.SavedInt("PlayerMoney", -1), 0);
}

TEST_F(WalletTest, ACreditBeforeTheStoreStartedAddsToTheSavedBalanceNotTheConstructedOne) {
    World w = SeededWith(500);
    BuildStore(w);  // Start has not run: the wallet still holds the constructed 45
    store->AddMoney(10);
    EXPECT_EQ(w.SavedInt("PlayerMoney"), 510);
    w.Step();  // Start must not reload over the credit either
    EXPECT_EQ(store->playerMoney, 510);
}

TEST_F(WalletTest, BalanceSaturatesInsteadOfOverflowing) {
    World w = SeededWith(INT_MAX - 5);
    BuildStore(w);
    w.Step();
    store->AddMoney(100);
    EXPECT_EQ(store->playerMoney, INT_MAX);
    store->DeductMoney(INT_MIN);  // negating INT_MIN must not overflow either
    EXPECT_EQ(store->playerMoney, INT_MAX);
}

/// The reward panel, coin pipeline and store of the gameplay scene; the panel starts hidden.
class RewardPanelTest : public WalletTest {
protected:
    void Build(World& w) {
        BuildStore(w);
        platform::BuildScope scope(w.e());
        auto* coins = w.e().CreateObject("Coins")->AddComponent<CoinsGenerator>();
        coins->Cashtext = w.e().CreateObject("CashText")->AddComponent<platform::Text>();
        panel = w.e().CreateObject("GetRewardedPanel");
        panel->AddComponent<GetRewarded>();
        panel->SetActive(false);
    }
    platform::GameObject* panel = nullptr;
};

TEST_F(RewardPanelTest, OneActivationCreditsThePendingAmountOnceAndHidesThePanel) {
    World w = SeededWith(200);
    Build(w);
    w.Step();
    GlobalConstant::CoinsToAdd = 37;
    panel->SetActive(true);

    w.Seconds(2.1f);
    EXPECT_FALSE(panel->activeSelf());  // hidden at 2000 ms, before the credit
    EXPECT_EQ(store->playerMoney, 200);
    w.Seconds(0.4f);  // count-up 2150..2350 ms, credit at its end
    EXPECT_EQ(store->playerMoney, 237);
    EXPECT_EQ(w.SavedInt("PlayerMoney"), 237);
    EXPECT_EQ(CoinsGenerator::instance->Cashtext->text, "237");

    w.Seconds(5.0f);
    EXPECT_EQ(store->playerMoney, 237);
    EXPECT_EQ(events, (std::vector<int>{237}));
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 37);  // a credit reads the pending amount, never clears it
}

TEST_F(RewardPanelTest, CreditIsTheAmountPendingWhenThePanelShowedNotWhenTheCountUpStarts) {
    World w = SeededWith(0);
    Build(w);
    w.Step();
    GlobalConstant::CoinsToAdd = 120;
    panel->SetActive(true);
    w.Seconds(1.5f);                   // handed to the pipeline at 1000 ms; its count-up starts at 2150 ms
    GlobalConstant::CoinsToAdd = 240;  // a later payer's amount, not this showing's
    w.Seconds(2.0f);
    EXPECT_EQ(store->playerMoney, 120);
    EXPECT_EQ(events, (std::vector<int>{120}));
}

}  // namespace
}  // namespace courier
