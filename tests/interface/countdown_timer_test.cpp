/*
 * Drives the phone's order timer through simulated time and checks what the player sees and hears.
 * The timer has two modes that share its second text and its coroutine handle: a repeating 15 s
 * offer, and the delivery countdown that follows an accepted order. A test saves its preferences,
 * builds the scene, triggers a mode and then advances the clock to just before and just after an
 * expected change. Preferences have to be written before the scene is built, while the global
 * flags are set right before the call or step that should react to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/tween.h"
#include "tests/interface/level_fixture.h"

namespace courier::level_test {
namespace {

using platform::Color;
using platform::PlayerPrefs;

class CountdownTimerTest : public LevelScene {
protected:
    /// The scene with a first-run save (no offer of its own at start) unless `tutorial` says otherwise.
    void BuildScene(int tutorialStatus = 0, float orderDuration = 60.0f) {
        // Saved before Build, because the scene decides at its start whether an offer comes by
        // itself.
        PlayerPrefs::SetInt("tutorial", tutorialStatus);
        Build({.orderDuration = orderDuration});
    }
    std::string Text2() const { return timer->timerText2->text; }
    bool OfferUp() const { return Active(ui->_OrderDetailCanvas); }
    /// What the device was asked to play (the desktop's haptics keep every request).
    static const std::vector<HapticTypes>& Buzzes() {
        // The cast to a reference throws when another haptics implementation is registered, so a
        // wrong setup fails the test instead of giving a false count. The list returned is the
        // live one and keeps growing with later requests.
        return dynamic_cast<platform::sdk::RecordingHaptics&>(platform::sdk::SdkRegistry::haptics()).played;
    }
    int Haptics() const { return static_cast<int>(Buzzes().size()); }
};

// ---------------------------------------------------------------------------------------------------------
// The offer loop

struct FirstOfferCase {
    int tutorial;
    bool offered;
};

class FirstOfferAtSceneStart : public CountdownTimerTest,
                               public ::testing::WithParamInterface<FirstOfferCase> {};

TEST_P(FirstOfferAtSceneStart, ComesTwoSecondsAfterStartOnlyForAReturningPlayer) {
    BuildScene(GetParam().tutorial);
    // 1.9 s and then 2.1 s enclose the 2 s delay from both sides.
    w.Seconds(1.9f);
    EXPECT_EQ(Chimes(), 0);
    EXPECT_FALSE(OfferUp());
    w.Seconds(0.2f);
    EXPECT_EQ(Chimes(), GetParam().offered ? 1 : 0);
    EXPECT_EQ(OfferUp(), GetParam().offered);
    w.Seconds(30.0f);  // a first-run player waits for the phone raise however long it takes
    // A returning player's loop may chime again within these 30 s, so only the first-run count is
    // checked here.
    if (!GetParam().offered) {
        EXPECT_EQ(Chimes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, FirstOfferAtSceneStart,
                         ::testing::Values(FirstOfferCase{1, true}, FirstOfferCase{0, false}));

TEST_F(CountdownTimerTest, AnOfferShowsTheCardAndCountsFromFifteenToZero) {
    BuildScene();
    // Both canvases are switched on and the text is made red first, so the checks below prove that
    // the offer changed them.
    ui->_EmptyDetailCanvas->SetActive(true);
    ui->_DeliveringCanvas->SetActive(true);
    timer->timerText2->color = Color{1, 0, 0, 1};
    const float start = w.e().time();
    timer->StartTimer();

    // The first frame of the offer, inside the call.
    EXPECT_EQ(timer->timerText->text, "00:15");
    EXPECT_EQ(Text2(), "00:15");
    EXPECT_EQ(timer->timerText2->color, OrderManager::WhiteColor);
    EXPECT_EQ(OrderText(), "Accept the order");
    EXPECT_TRUE(OfferUp());
    EXPECT_FALSE(Active(ui->_EmptyDetailCanvas));
    EXPECT_FALSE(Active(ui->_DeliveringCanvas));
    EXPECT_TRUE(Active(timer->timerBar));
    EXPECT_TRUE(hub->_mobileOutline->enabled());
    EXPECT_EQ(Chimes(), 1);
    EXPECT_EQ(Buzzes(), std::vector<HapticTypes>{HapticTypes::LightImpact});

    // Every whole second from 15 down to 0 is shown, in order, and the offer ends on 00:00.
    std::vector<std::string> shown{Text2()};
    float barAtHalfSecond = -1.0f;
    // The 20 s limit ends the loop if the card never goes away, and the checks below then fail
    // instead of the test hanging.
    while (OfferUp() && w.e().time() - start < 20.0f) {
        w.Step();
        // Recording only changes folds the many frames of one second into a single entry. A
        // skipped second or one shown out of order would make the list differ from the expected 16
        // entries.
        if (shown.back() != Text2()) shown.push_back(Text2());
        // -1 means not sampled yet, so the bar is read once, on the first frame past 0.55 s. It
        // must still be at full width then.
        if (barAtHalfSecond < 0.0f && w.e().time() - start > 0.55f)
            barAtHalfSecond = timer->timerBar->transform().localScale.x;
    }
    std::vector<std::string> expected;
    for (int s = 15; s >= 0; --s) expected.push_back(platform::Format("00:{0:00}", s));
    EXPECT_EQ(shown, expected);
    EXPECT_FLOAT_EQ(barAtHalfSecond, 1.0f);
    // The tolerance is slightly more than one frame of 1/30 s, because the end can only be seen on
    // a frame boundary.
    EXPECT_NEAR(w.e().time() - start, 15.0f, 0.035f);
    EXPECT_EQ(timer->timerText->text, "00:00");
    EXPECT_EQ(OrderText(), "waiting for the order");
    EXPECT_TRUE(Active(ui->_EmptyDetailCanvas));
    EXPECT_FALSE(hub->_mobileOutline->enabled());
    // The bar reaches zero later than the text, so it gets another 0.6 s before its width is read.
    w.Seconds(0.6f);
    EXPECT_FLOAT_EQ(timer->timerBar->transform().localScale.x, 0.0f);
}

TEST_F(CountdownTimerTest, TheNextOfferComesFiveSecondsLaterWithChimeAndHapticAgain) {
    BuildScene();
    timer->StartTimer();
    w.Seconds(15.1f);
    ASSERT_FALSE(OfferUp());
    // 15.1 + 4.8 = 19.9 s is still inside the pause. The next 0.2 s crosses 20 s, which is the 15
    // s offer plus 5 s of waiting.
    w.Seconds(4.8f);
    EXPECT_FALSE(OfferUp());
    EXPECT_EQ(Chimes(), 1);
    w.Seconds(0.2f);
    EXPECT_TRUE(OfferUp());
    EXPECT_EQ(Chimes(), 2);
    EXPECT_EQ(Haptics(), 2);
    // And so on every 20 s until the player accepts.
    w.Seconds(20.0f);
    EXPECT_EQ(Chimes(), 3);
}

TEST_F(CountdownTimerTest, NoHapticWhenVibrationIsOff) {
    PlayerPrefs::SetFloat("VibrationKey", 0.0f);
    BuildScene();
    timer->StartTimer();
    EXPECT_EQ(Haptics(), 0);
    EXPECT_EQ(Chimes(), 1);  // the chime is not gated
}

TEST_F(CountdownTimerTest, StartingAgainRestartsTheOneLoop) {
    BuildScene();
    timer->StartTimer();
    w.Seconds(6.0f);
    // Counted once the scene hub's staged start (4 s of real time) is over, so only the loop is left.
    const std::size_t routines = w.e().runningRoutineCount();
    timer->StartTimer();
    // An equal count means that the second call replaced the running loop instead of adding
    // another.
    EXPECT_EQ(w.e().runningRoutineCount(), routines);
    EXPECT_EQ(Text2(), "00:15");
    EXPECT_EQ(Chimes(), 2);
    // A surviving first loop would have begun its next offer 20 s after its own start, which is 14
    // s after the restart, and would hold the card up at this point.
    w.Seconds(15.1f);
    EXPECT_FALSE(OfferUp());  // no older loop left to put the card back up
    w.Seconds(4.0f);
    EXPECT_FALSE(OfferUp());
}

struct HandCase {
    int tutorial;
    bool phoneView;
    bool shown;
};

class AcceptOrderHand : public CountdownTimerTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(AcceptOrderHand, ShownOnTheFirstRunInThePhoneViewAndHiddenWhenTheOfferEnds) {
    const HandCase c = GetParam();
    BuildScene(c.tutorial);
    // Set after the build but before StartTimer, because the hand is decided inside that call.
    GlobalConstant::isFrontCameraView = c.phoneView;
    timer->StartTimer();
    EXPECT_EQ(Active(tutorial->AcceptOrderHand), c.shown);
    w.Seconds(15.1f);
    EXPECT_FALSE(Active(tutorial->AcceptOrderHand));
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptOrderHand,
                         ::testing::Values(HandCase{0, true, true}, HandCase{0, false, false},
                                           HandCase{1, true, false}));

TEST_F(CountdownTimerTest, WithoutTheFirstTextNothingIsWritten) {
    BuildScene();
    timer->timerText = nullptr;
    // The marker text would be overwritten by any write. It has to survive although only the first
    // text is missing, while the offer itself still comes up.
    timer->timerText2->text = "--";
    timer->StartTimer();
    w.Seconds(3.0f);
    EXPECT_EQ(Text2(), "--");
    EXPECT_TRUE(OfferUp());
}

TEST_F(CountdownTimerTest, StopAllTimersStopsHidesAndShowsZero) {
    BuildScene();
    timer->StartTimer();
    w.Seconds(3.0f);
    timer->StopAllTimers();
    EXPECT_EQ(Text2(), "00:00");
    EXPECT_FALSE(Active(timer->timerBar));
    EXPECT_FALSE(timer->currentCoroutine.running());
    // The next offer would have been due 17 s from here, so 20 s of silence shows that the loop is
    // really gone.
    w.Seconds(20.0f);
    EXPECT_EQ(Chimes(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Decline and accept

TEST_F(CountdownTimerTest, DeclineHidesAtOnceAndOffersAgainFiveSecondsLater) {
    BuildScene();
    timer->StartTimer();
    w.Seconds(3.0f);
    // A decline is these two calls in this order: the first ends the running offer and hides it,
    // the second starts the 5 s pause before the next one.
    timer->StopAndHideTimer();
    timer->StartTimerAgainAfterDecline();
    EXPECT_EQ(OrderText(), "waiting for the order");
    EXPECT_FALSE(Active(timer->timerBar));
    EXPECT_FALSE(timer->currentCoroutine.running());
    w.Seconds(4.9f);
    EXPECT_EQ(Chimes(), 1);
    w.Seconds(0.2f);
    EXPECT_EQ(Chimes(), 2);
    EXPECT_TRUE(OfferUp());
    EXPECT_TRUE(Active(timer->timerBar));
}

TEST_F(CountdownTimerTest, ASecondDeclineRestartsThePauseInsteadOfStackingOffers) {
    BuildScene();
    timer->StartTimer();
    timer->StopAndHideTimer();
    timer->StartTimerAgainAfterDecline();
    w.Seconds(3.0f);
    timer->StopAndHideTimer();
    timer->StartTimerAgainAfterDecline();
    // The first pause would have run out at 5 s. The second began at 3 s and ends at 8 s, so there
    // is no chime at 7 s and exactly one more by 8.1 s.
    w.Seconds(4.0f);  // 7 s after the first decline
    EXPECT_EQ(Chimes(), 1);
    w.Seconds(1.1f);
    EXPECT_EQ(Chimes(), 2);
    // Still within the 15 s of the new offer, so a further chime here could only come from a
    // second pending offer.
    w.Seconds(10.0f);
    EXPECT_EQ(Chimes(), 2);
}

TEST_F(CountdownTimerTest, AnAcceptCancelsTheOfferPendingAfterADecline) {
    BuildScene();
    timer->StartTimer();
    timer->StopAndHideTimer();
    timer->StartTimerAgainAfterDecline();
    w.Seconds(2.0f);
    ASSERT_TRUE(Accept());
    // Six seconds after the decline, one more than the pause, the pending offer would have
    // appeared. The 60 s order has lost only the 4 s since the accept, which leaves 56.
    w.Seconds(4.0f);
    EXPECT_EQ(Chimes(), 1);
    EXPECT_FALSE(OfferUp());
    EXPECT_NEAR(timer->timeLeftOrder, 56.0f, 0.1f);  // still the delivery countdown
}

// ---------------------------------------------------------------------------------------------------------
// The delivery countdown

TEST_F(CountdownTimerTest, DeliveryCountdownFollowsTheDeadlineAndColoursIt) {
    BuildScene(0, 40.0f);
    w.Step();
    ASSERT_TRUE(Accept());
    EXPECT_EQ(Text2(), "00:40");
    EXPECT_FALSE(hub->_mobileOutline->enabled());
    struct Point {
        float at;
        const char* text;
        Color color;
    };
    // The samples lie in the middle of a second, so a frame of drift cannot change the digits. The
    // text drops the fraction: at 5.5 s there are 34.5 s left and it shows 34.
    const std::vector<Point> points = {
        {5.5f, "00:34", OrderManager::WhiteColor},
        {15.5f, "00:24", OrderManager::YellowColor},
        {32.5f, "00:07", OrderManager::RedColor},
    };
    float elapsed = 0.0f;
    for (const Point& p : points) {
        SCOPED_TRACE(p.text);
        // The times in the table count from the accept, so each pass advances only by the
        // difference from the previous point.
        w.Seconds(p.at - elapsed);
        elapsed = p.at;
        EXPECT_EQ(Text2(), p.text);
        EXPECT_EQ(timer->timerText2->color, p.color);
        // The phone's copy agrees with the deadline that decides failure to within a frame.
        EXPECT_NEAR(timer->timeLeftOrder, orders->currentOrderTimer, 1.0f / 30.0f);
    }
}

struct ExtraTimeCase {
    int showTimer;
    bool orderActive;
    bool offered;
};

class ExtraTimeOffer : public CountdownTimerTest, public ::testing::WithParamInterface<ExtraTimeCase> {};

TEST_P(ExtraTimeOffer, ComesAtFifteenSecondsOnlyWhileTheOrderIsActiveAndSwitchedOn) {
    const ExtraTimeCase c = GetParam();
    GARemoteconfig::showTimerPanel = c.showTimer;
    BuildScene(0, 30.0f);
    w.Step();
    ASSERT_TRUE(Accept());
    // Only the active flag is cleared. The order remains accepted, so the countdown goes on and
    // still passes the 15 s mark.
    if (!c.orderActive) orders->isOrderActive = false;
    // 30 - 14.8 leaves 15.2 s, just above the mark, and 0.4 s later 14.8 s are left.
    w.Seconds(14.8f);
    EXPECT_FALSE(Active(ui->IncreaseTime_Panel));
    w.Seconds(0.4f);
    EXPECT_EQ(Active(ui->IncreaseTime_Panel), c.offered);
    EXPECT_EQ(timer->canShowTimePanel, c.offered);
}

// The value 2 is there to show that the switch means exactly 1, not any nonzero number.
INSTANTIATE_TEST_SUITE_P(Cases, ExtraTimeOffer,
                         ::testing::Values(ExtraTimeCase{1, true, true}, ExtraTimeCase{0, true, false},
                                           ExtraTimeCase{2, true, false}, ExtraTimeCase{1, false, false}));

TEST_F(CountdownTimerTest, ExtraTimeOfferIsLatchedUntilTheRewardReArmsIt) {
    BuildScene(0, 30.0f);
    w.Step();
    ASSERT_TRUE(Accept());
    w.Seconds(15.2f);
    ASSERT_TRUE(Active(ui->IncreaseTime_Panel));

    // Dismissed without the reward: not shown again in this countdown.
    ui->IncreaseTime_Panel->SetActive(false);
    // The latch stays set after the panel is closed. Without it, the panel would return on the
    // next frame, as the time left is still under 15 s.
    w.Seconds(5.0f);
    EXPECT_FALSE(Active(ui->IncreaseTime_Panel));

    // The reward, as the HUD grants it: 60 s more on both clocks and the latch open again.
    timer->timeLeftOrder += 60.0f;
    orders->currentOrderTimer += 60.0f;
    timer->canShowTimePanel = false;
    w.Step();
    // 20.2 s of the 30 have passed, so 9.8 + 60 gives 69.8 s, shown as 01:09. After 54.5 s more
    // about 15.3 s remain, and the following 0.4 s cross the mark a second time.
    EXPECT_EQ(Text2(), "01:09");
    EXPECT_EQ(timer->timerText2->color, OrderManager::WhiteColor);
    w.Seconds(54.5f);
    EXPECT_FALSE(Active(ui->IncreaseTime_Panel));
    w.Seconds(0.4f);
    EXPECT_TRUE(Active(ui->IncreaseTime_Panel));
}

TEST_F(CountdownTimerTest, CountdownRunOutWhileStillAcceptedStartsAgainFromTheFullDuration) {
    BuildScene(0, 20.0f);
    w.Step();
    ASSERT_TRUE(Accept());
    orders->isOrderActive = false;  // the deadline cannot fail the order: the flag stays set
    w.Seconds(20.1f);
    EXPECT_EQ(Text2(), "00:00");
    // The clock is at 24.9 s, just inside the 5 s rest that follows the 20 s countdown. At 25.2 s
    // the restarted countdown has used about 0.2 s, which reads as 00:19.
    w.Seconds(4.8f);
    EXPECT_EQ(Text2(), "00:00");
    w.Seconds(0.3f);
    EXPECT_GT(timer->timeLeftOrder, 19.5f);
    EXPECT_EQ(Text2(), "00:19");
}

TEST_F(CountdownTimerTest, CountdownEndsFiveSecondsAfterTheOrderIsNoLongerAccepted) {
    BuildScene(0, 20.0f);
    w.Step();
    ASSERT_TRUE(Accept());
    w.Seconds(3.0f);
    GlobalConstant::orderAccpted = false;  // e.g. the deadline's failure cleared it
    w.Seconds(0.1f);
    // Read 0.1 s after the flag was cleared, so the countdown has had frames in which to notice
    // it. From then on the value must not move, though the routine lives on through its 5 s pause.
    const float frozen = timer->timeLeftOrder;
    EXPECT_TRUE(timer->currentCoroutine.running());
    w.Seconds(5.0f);
    EXPECT_FALSE(timer->currentCoroutine.running());
    EXPECT_FLOAT_EQ(timer->timeLeftOrder, frozen);
}

TEST_F(CountdownTimerTest, AcceptWithoutARecordWaitsQuietly) {
    BuildScene();
    // The record is removed and the flag set by hand, so OrderStarted meets an accepted order that
    // has no data. The routine must stay alive without counting anything.
    orders->currentOrderData.reset();
    GlobalConstant::orderAccpted = true;
    timer->OrderStarted();
    w.Seconds(11.0f);
    EXPECT_TRUE(timer->currentCoroutine.running());
    EXPECT_FLOAT_EQ(timer->timeLeftOrder, 0.0f);
}

}  // namespace
}  // namespace courier::level_test
