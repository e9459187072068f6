/*
 * Follows the panel that shows a delivery's income from the result it receives to the payout and
 * the close. A result arrives through ShowOrderDeliveredPanel or from the order manager; one
 * button then puts the total into GlobalConstant::CoinsToAdd, the other asks for a rewarded ad
 * whose grant puts in twice as much. After either payout the panel closes about two seconds later,
 * and closing also advances the saved day if ShowGiftPanel was set. Because the grant is a global
 * event, it can arrive late or twice, and a group of cases covers what it may still pay then.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/interface/characters_fixture.h"

namespace courier::characters_test {
namespace {

// The total is passed in, not summed from base and bonus, so a test controls exactly the amount
// that is shown and paid.
OrderDeliveryResult Result(int base, int bonus, int stars, int total) {
    OrderDeliveryResult r;
    r.baseIncome = base;
    r.timeBonus = bonus;
    r.ratingStars = stars;
    r.totalIncome = total;
    return r;
}

// The members are public because the functions in the LateGrant table are not part of the class,
// yet use the scene and GrantReward.
class ResultPanelTest : public CharactersScene {
public:
    void SetUp() override {
        CharactersScene::SetUp();
        // Needs the base SetUp to have run. Tests that want another day or an earlier marker use
        // CharactersScene directly, since the scene is already built here.
        Build({.sequence = false});
    }
    bool Shown() const { return panel->panelObject->activeSelf(); }
    /// The rewarded network reports the reward (its per-frame step calls this on the main thread).
    static void GrantReward() { RewardedAdsController::RewardedCompleteEvent("Max"); }
};

// ---------------------------------------------------------------------------------------------------------
// Showing a result

TEST_F(ResultPanelTest, StartsHiddenAndShowsTheOrderManagersResultOneSecondAfterTheDelivery) {
    EXPECT_FALSE(Shown());
    orders->OrderAccepted();
    orders->CompleteCurrentOrder();
    // The checks at 0.9 s and 1.1 s bracket the one-second delay without depending on the exact
    // frame.
    w.Seconds(0.9f);
    EXPECT_FALSE(Shown());
    w.Seconds(0.2f);
    // Stops the test here on failure, as the lines below read the optional result.
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(panel->currentResult.has_value());
    EXPECT_EQ(panel->currentResult->baseIncome, 10);
    // Taken from the panel's own result, so the check does not have to know the time bonus of this
    // delivery.
    EXPECT_EQ(panel->totalIncomeText->text, "$" + std::to_string(panel->currentResult->totalIncome));
}

TEST_F(ResultPanelTest, TextsShowBaseAndBonusWithCentsAndTotalsWithout) {
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    EXPECT_EQ(panel->incomeText->text, "$10.00");
    EXPECT_EQ(panel->timeBonusText->text, "$5.00");
    EXPECT_EQ(panel->ratingBonusText->text, "3/5\u2b50");
    EXPECT_EQ(panel->totalIncomeText->text, "$15");
    EXPECT_EQ(panel->continueIncomeText->text, "$15");
    EXPECT_EQ(panel->doubleIncomeText->text, "$30");
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(panel->hasWatchedAd);
}

TEST_F(ResultPanelTest, EarnedStarsAreYellowAndTheRestSwitchedOff) {
    // Runs on to 6, one more than there are images: all five are lit and the extra star is
    // ignored.
    for (int stars = 0; stars <= 6; ++stars) {
        SCOPED_TRACE(std::to_string(stars) + " stars");
        panel->ShowOrderDeliveredPanel(Result(10, 5, stars, 15));
        for (int i = 0; i < 5; ++i) {
            const platform::Image& star = *panel->ratingStars[static_cast<std::size_t>(i)];
            // With 3 stars, images 0 to 2 are enabled and yellow; 3 and 4 are disabled and also
            // set to faint white, so no yellow remains from an earlier result.
            EXPECT_EQ(star.enabled, i < stars) << "star " << i;
            EXPECT_EQ(star.color,
                      i < stars ? OrderDeliveredPanel::kStarColor : platform::Color(1, 1, 1, 0.3f));
        }
    }
}

TEST_F(ResultPanelTest, MissingTextsAndStarsAreSkipped) {
    panel->incomeText = nullptr;
    panel->doubleIncomeText = nullptr;
    // The third star is among the three earned ones, so filling the row really meets the gap.
    panel->ratingStars[2] = nullptr;
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    EXPECT_EQ(panel->totalIncomeText->text, "$15");
    EXPECT_TRUE(panel->ratingStars[1]->enabled);
}

TEST_F(ResultPanelTest, AutoHideClosesAfterTheDisplayDuration) {
    panel->autoHide = true;
    panel->displayDuration = 3.0f;
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    w.Seconds(2.9f);
    EXPECT_TRUE(Shown());
    w.Seconds(0.2f);
    EXPECT_FALSE(Shown());
}

// ---------------------------------------------------------------------------------------------------------
// Take it

TEST_F(ResultPanelTest, TakeItPaysTheTotalAndClosesTwoSecondsLater) {
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    ASSERT_TRUE(panel->continueButton->Press());
    // No frame has passed since the press: the amount is handed over at once, and just the close
    // is delayed.
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 15);
    EXPECT_TRUE(ui->GetRewardedPanel->activeSelf());
    EXPECT_EQ(ui->cashRewardText->text, "+15");
    EXPECT_FALSE(panel->continueButton->interactable);
    EXPECT_FALSE(panel->doubleIncomeButton->interactable);
    EXPECT_FLOAT_EQ(panel->_canvasGroupDoubleBtn->alpha, 0.7f);
    EXPECT_FLOAT_EQ(panel->_canvasGroupMissoutBtn->alpha, 0.7f);
    EXPECT_FALSE(panel->continueButton->Press()) << "a second tap is refused";
    EXPECT_FALSE(panel->doubleIncomeButton->Press());

    w.Seconds(1.9f);
    EXPECT_TRUE(Shown());
    w.Seconds(0.2f);
    EXPECT_FALSE(Shown());
    // The close must leave the panel ready for the next order: the result dropped, both buttons
    // usable and their groups back at full alpha.
    EXPECT_FALSE(panel->currentResult.has_value());
    EXPECT_TRUE(panel->continueButton->interactable);
    EXPECT_TRUE(panel->doubleIncomeButton->interactable);
    EXPECT_FLOAT_EQ(panel->_canvasGroupDoubleBtn->alpha, 1.0f);
    EXPECT_FLOAT_EQ(panel->_canvasGroupMissoutBtn->alpha, 1.0f);
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 15) << "the pending cash is the reward panel's to pay";
}

TEST_F(ResultPanelTest, CloseWaitsOnGameTime) {
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    panel->OnMissOutClicked();
    // Five seconds of frames go by at scale 0 without a close; once the scale is back at 1, the
    // two seconds run. The scale is global, so it also has to be restored for the tests that
    // follow.
    platform::Time::SetTimeScale(0.0f);
    w.Seconds(5.0f);
    EXPECT_TRUE(Shown());
    platform::Time::SetTimeScale(1.0f);
    w.Seconds(2.1f);
    EXPECT_FALSE(Shown());
}

TEST_F(ResultPanelTest, TakeItWithoutAResultPaysNothing) {
    platform::LogCapture log;
    // Calls the handler directly, because no result has been shown and the panel is still hidden.
    panel->OnMissOutClicked();
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 0);
    EXPECT_FALSE(ui->GetRewardedPanel->activeSelf());
    EXPECT_TRUE(log.Contains("no result on show", platform::LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------------
// Double it

TEST_F(ResultPanelTest, DoublingAsksForTheAdAndTheGrantPaysTwiceTheTotal) {
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    ASSERT_TRUE(panel->doubleIncomeButton->Press());
    // The press just requests the ad; the 30, twice the total of 15, appears with the grant below.
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 0) << "nothing before the reward";
    EXPECT_TRUE(Shown());
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "doubleIncome");

    GrantReward();
    EXPECT_TRUE(panel->hasWatchedAd);
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 30);
    EXPECT_EQ(ui->cashRewardText->text, "+30");
    EXPECT_FALSE(panel->continueButton->gameObject()->activeSelf()) << "the take-it button goes";
    EXPECT_FALSE(panel->doubleIncomeButton->interactable);
    EXPECT_FLOAT_EQ(panel->_canvasGroupDoubleBtn->alpha, 0.7f);
    EXPECT_FLOAT_EQ(panel->_canvasGroupMissoutBtn->alpha, 0.7f);

    w.Seconds(2.1f);
    EXPECT_FALSE(Shown());
    // The grant had switched this button off, so the close has to bring it back for the next
    // result.
    EXPECT_TRUE(panel->continueButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->hasWatchedAd);
}

// One case of a reward that arrives after the panel has moved on. The grant event names no result,
// so the panel itself must know whether it still belongs to the one on show.
struct LateGrant {
    const char* name;
    void (*between)(ResultPanelTest&);  // what happens between the request and the grant
    int paid;                           // CoinsToAdd after the grant
    bool showsAfter;                    // the panel still shows 2 s later
};

// Picked up by gtest, so a failing case is printed by its name and not as raw bytes.
void PrintTo(const LateGrant& c, std::ostream* os) {
    *os << c.name;
}

class LateGrantTest : public ResultPanelTest, public ::testing::WithParamInterface<LateGrant> {};

TEST_P(LateGrantTest, GrantPaysOnlyItsOwnResultOnShow) {
    const LateGrant& c = GetParam();
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    panel->OnDoubleIncomeClicked();
    c.between(*this);
    GrantReward();
    EXPECT_EQ(GlobalConstant::CoinsToAdd, c.paid);
    w.Seconds(2.1f);
    EXPECT_EQ(Shown(), c.showsAfter);
}

// A grant after the close pays nothing. With a new result of 20 on show it pays neither 30 nor 40,
// and the panel stays open because nobody answered the new result. After the plain payout the 15
// stand and are not doubled, and a second grant leaves 30, not 60. The case names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateGrantTest,
    ::testing::Values(
        LateGrant{"AfterTheClose", [](ResultPanelTest& scene) { scene.panel->HidePanel(); }, 0, false},
        LateGrant{"AfterANewResult",
                  [](ResultPanelTest& scene) {
                      scene.panel->HidePanel();
                      scene.panel->ShowOrderDeliveredPanel(Result(20, 0, 1, 20));
                  },
                  0, true},
        LateGrant{"AfterTakeIt", [](ResultPanelTest& scene) { scene.panel->OnMissOutClicked(); }, 15, false},
        LateGrant{"Twice", [](ResultPanelTest&) { ResultPanelTest::GrantReward(); }, 30, false}),
    [](const ::testing::TestParamInfo<LateGrant>& param) { return std::string(param.param.name); });

TEST_F(ResultPanelTest, GrantWithoutAnOrderManagerStillFadesAndCloses) {
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    panel->OnDoubleIncomeClicked();
    platform::Destroy(orders->gameObject());
    // Completes the destruction before the grant arrives. With the order manager gone no cash is
    // handed over and no reward panel opens, but the panel must still fade and close, or the
    // player would be stuck on it.
    w.Step();
    GrantReward();
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 0);
    EXPECT_FALSE(ui->GetRewardedPanel->activeSelf());
    EXPECT_FLOAT_EQ(panel->_canvasGroupMissoutBtn->alpha, 0.7f);
    w.Seconds(2.1f);
    EXPECT_FALSE(Shown());
}

// ---------------------------------------------------------------------------------------------------------
// The day counter

struct DayCase {
    int day;
    bool giftSwitch;
    bool marker;   // the delivery was a day's last
    int gift;      // gift panel opened, 0 for none
    int dayAfter;  // saved "Day" after the close
};

// Describes a case in failure output, for example "day 3, gifts on, day's last".
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << "day " << c.day << (c.giftSwitch ? ", gifts on" : ", gifts off")
        << (c.marker ? ", day's last" : "");
}

// Based on CharactersScene and not on ResultPanelTest, whose SetUp would already have built a
// scene without the case's day.
class DayAdvanceTest : public CharactersScene, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayAdvanceTest, ClosingAfterTheDaysLastDeliveryAdvancesTheDay) {
    const DayCase c = GetParam();
    Build({.day = c.day, .sequence = false});
    firebasecall::giftPanel = c.giftSwitch;
    // Set after Build on purpose: a marker that is already there when the panel starts is used up
    // at once, and the day would advance before the delivery.
    GlobalConstant::ShowGiftPanel = c.marker;
    panel->ShowOrderDeliveredPanel(Result(10, 5, 3, 15));
    panel->continueButton->Press();
    w.Seconds(1.9f);
    EXPECT_TRUE(gifts->shownPanels.empty()) << "nothing before the close";
    w.Seconds(0.2f);
    EXPECT_EQ(gifts->shownPanels, c.gift ? std::vector<int>{c.gift} : std::vector<int>{});
    if (c.gift) {
        // Gift panels are numbered from 1 but stored from 0, so gift 3 is entry 2.
        EXPECT_TRUE(gifts->day_panels[static_cast<std::size_t>(c.gift - 1)]->activeSelf());
    }
    EXPECT_FALSE(GlobalConstant::ShowGiftPanel);
    // The fallback of -1 matches no expected day, so a missing save fails the check.
    EXPECT_EQ(w.SavedInt("Day", -1), c.dayAfter);
    EXPECT_EQ(ui->day_text->text, "DAY " + std::to_string(c.dayAfter));
}

// Days 1 to 7 have a gift panel, so day 8 moves on to 9 without one. With gifts switched off the
// day still advances, from 3 to 4; without the marker it stays at 3. Saved days of 0 and -4 are
// treated as day 1 without a gift, which is why both end at 2.
INSTANTIATE_TEST_SUITE_P(Days, DayAdvanceTest,
                         ::testing::Values(DayCase{1, true, true, 1, 2}, DayCase{3, true, true, 3, 4},
                                           DayCase{7, true, true, 7, 8}, DayCase{8, true, true, 0, 9},
                                           DayCase{3, false, true, 0, 4}, DayCase{3, true, false, 0, 3},
                                           DayCase{0, true, true, 0, 2}, DayCase{-4, true, true, 0, 2}));

TEST_F(CharactersScene, DamagedSavedDayIsLoggedWhenTheDayAdvances) {
    platform::LogCapture log;
    Build({.day = -4, .sequence = false});
    GlobalConstant::ShowGiftPanel = true;
    // No result was shown: closing the panel with the marker set is enough to advance the day, and
    // that is when the bad value is reported.
    panel->HidePanel();
    EXPECT_TRUE(log.Contains("\"Day\" -4", platform::LogLevel::Error));
}

TEST_F(CharactersScene, MarkerLeftFromTheLastSceneAdvancesTheDayWhenThePanelStarts) {
    GlobalConstant::ShowGiftPanel = true;  // set by a delivery whose panel never closed (a restart)
    firebasecall::giftPanel = true;
    // Built after the marker is set, the reverse of the order in DayAdvanceTest, because here the
    // start of the panel has to find it.
    Build({.day = 5, .sequence = false});
    EXPECT_EQ(gifts->shownPanels, std::vector<int>{5});
    EXPECT_EQ(w.SavedInt("Day", -1), 6);
    EXPECT_FALSE(GlobalConstant::ShowGiftPanel);
    EXPECT_FALSE(panel->panelObject->activeSelf());
}

// ---------------------------------------------------------------------------------------------------------
// Lifetime

TEST_F(ResultPanelTest, DestroyedPanelLeavesTheOrderManagerAndItsButtons) {
    // Serves as the key under which the panel subscribed. After the destruction it is just
    // compared by address, never dereferenced.
    const platform::Object* owner = panel;
    ASSERT_TRUE(orders->OnOrderDeliveredWithDetails.Has(owner));
    // Fetched while the panel exists, as its fields cannot be read once it is destroyed.
    platform::Button* take = panel->continueButton.get();
    platform::Button* twice = panel->doubleIncomeButton.get();
    ASSERT_TRUE(take->onClick.Has(owner));
    // The buttons sit on other objects, so they outlast the panel behaviour.
    platform::Destroy(panel);
    w.Step();
    EXPECT_FALSE(orders->OnOrderDeliveredWithDetails.Has(owner)) << "removed, not merely skipped";
    EXPECT_FALSE(take->onClick.Has(owner));
    EXPECT_FALSE(twice->onClick.Has(owner));
    orders->OrderAccepted();
    orders->CompleteCurrentOrder();
    // Longer than the one-second delay before a result is shown, so a forgotten subscription would
    // have had time to act.
    w.Seconds(1.5f);  // the result goes out to nobody
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 0);
}

}  // namespace
}  // namespace courier::characters_test
