/*
 * Runs the order desk through its cycle: a record is offered, accepted, timed against its
 * deadline, and then either delivered and paid or failed and offered again. The fixture builds an
 * OrderManager with a phone card, and the tests move time forward through the World and read the
 * card's texts, the public fields and the events collected in vectors. The accepted flag and the
 * saved "LEVEL" live outside the manager, so the tests set or clear them where the rest of the
 * game would. Most tests need one frame after Build before anything is shown or activated.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "core/global_constant.h"
#include "progression/order_manager.h"
#include "progression/statics.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::Color;
using testing_support::World;

// The defaults of 10 points and 60 seconds are what the timer and income checks below count on.
// The record is shared, so a test can change it in the manager's list after Build.
OrderDataPtr Record(const char* name, int reward = 10, float duration = 60.0f) {
    auto r = std::make_shared<OrderData>();
    r->foodName = name;
    r->rewardPoints = reward;
    r->orderDuration = duration;
    r->price = 25;
    r->distance = 850.5f;
    r->foodImage.name = std::string(name) + ".png";
    return r;
}

class OrderManagerTest : public ::testing::Test {
protected:
    // Statics outlive a World, so they are reset on both sides of each test; otherwise one test's
    // state would carry over into the next.
    void SetUp() override { ResetProgressionStatics(); }
    void TearDown() override { ResetProgressionStatics(); }

    /// The order desk with its phone card, holding `n` records, after its first frame.
    OrderManager* Build(int n = 3, int savedLevel = 0) {
        // Has to be written before the first frame, which picks the record from it. With 0 the key
        // is not written at all.
        if (savedLevel != 0) platform::PlayerPrefs::SetInt("LEVEL", savedLevel);
        platform::BuildScope scope(w.e());
        auto* card = w.e().CreateObject("Card");
        om = w.e().CreateObject("OrderManager")->AddComponent<OrderManager>();
        om->foodImage = card->AddComponent<platform::Image>();
        om->foodImage2 = w.e().CreateObject("Image2", card)->AddComponent<platform::Image>();
        om->foodNameText = w.e().CreateObject("Name", card)->AddComponent<platform::Text>();
        om->priceText = w.e().CreateObject("Price", card)->AddComponent<platform::Text>();
        om->distanceText = w.e().CreateObject("Distance", card)->AddComponent<platform::Text>();
        om->timerText = w.e().CreateObject("Timer", card)->AddComponent<platform::Text>();
        om->pointsText = w.e().CreateObject("Points", card)->AddComponent<platform::Text>();
        // Each name carries its index, so a name on the card or in an event shows which record was
        // meant.
        for (int i = 0; i < n; ++i)
            om->orderDataList_Bike.push_back(Record(("Order" + std::to_string(i)).c_str()));
        // The handlers copy the name out, so the vectors stay valid whatever happens to the record
        // later. They also capture the fixture and om, which the fixture replaces when Build is
        // called again.
        om->OnOrderFailed.Add([this](OrderData* d) { failed.push_back(d->foodName); });
        om->OnOrderCompleted.Add([this](OrderData* d) { completed.push_back(d->foodName); });
        om->OnOrderDeliveredWithDetails.Add([this](const OrderDeliveryResult& r) { results.push_back(r); });
        return om;
    }
    void Accept() {
        // The flag goes up before the manager is told, so it is already set when OrderAccepted
        // runs.
        GlobalConstant::orderAccpted = true;
        om->OrderAccepted();
    }

    World w;
    OrderManager* om = nullptr;
    std::vector<std::string> failed, completed;
    std::vector<OrderDeliveryResult> results;
};

TEST_F(OrderManagerTest, SceneStartShowsTheRecordOfTheSavedLevel) {
    // The saved level is a zero-based index: 2 picks the third and last record.
    Build(3, 2);
    w.Step();
    ASSERT_TRUE(om->currentOrderData);
    EXPECT_EQ(om->currentOrderIndex, 2);
    EXPECT_EQ(om->foodNameText->text, "Order2");
    EXPECT_EQ(om->priceText->text, "25$");
    EXPECT_EQ(om->distanceText->text, "850.5 m");
    EXPECT_EQ(om->pointsText->text, "Points: 0");
    EXPECT_TRUE(om->foodImage->enabled);
    EXPECT_EQ(om->foodImage2->sprite.name, "Order2.png");
    // Being shown is only an offer; the order becomes active once it is accepted.
    EXPECT_FALSE(om->isOrderActive);
    EXPECT_EQ(OrderManager::instance.get(), om);
}

class SavedLevelOutsideTheList : public OrderManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(SavedLevelOutsideTheList, FallsBackToTheFirstRecordAndKeepsTheSave) {
    // Created before the step, so that it is listening when the first frame reports the bad level.
    platform::LogCapture log;
    Build(3, GetParam());
    w.Step();
    EXPECT_EQ(om->currentOrderIndex, 0);
    EXPECT_EQ(om->foodNameText->text, "Order0");
    EXPECT_TRUE(log.Contains("\"LEVEL\"", platform::LogLevel::Error));
    // The save itself is left alone: the level sequence decides about the template.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("LEVEL"), GetParam());
}

// With three records, 3 is the first index past the end, 7 lies well beyond it and -1 lies below
// the start.
INSTANTIATE_TEST_SUITE_P(OrderManager, SavedLevelOutsideTheList, ::testing::Values(3, 7, -1));

TEST_F(OrderManagerTest, DeadlineRunsOnlyWhileAcceptedAndStopsWhenPaused) {
    Build();
    w.Step();
    // Five seconds pass before the offer is taken, and none of them may come off the deadline.
    w.Seconds(5);
    EXPECT_FLOAT_EQ(om->currentOrderTimer, 60.0f);
    Accept();
    w.Seconds(10.5f);
    EXPECT_NEAR(om->currentOrderTimer, 49.5f, 0.05f);
    // Whole seconds are cut, not rounded: 49.5 shows as 49.
    EXPECT_EQ(om->timerText->text, "00:49");
    w.e().SetTimeScale(0);
    w.Seconds(10);
    EXPECT_NEAR(om->currentOrderTimer, 49.5f, 0.05f);
}

TEST_F(OrderManagerTest, TimerTextAndColourFollowTheTimeLeft) {
    Build(1);
    w.Step();
    om->orderDataList_Bike[0]->orderDuration = 65.5f;
    // The first frame already took the old duration, so the record has to be activated again for
    // 65.5 to count.
    om->ActivateFirstOrder();
    Accept();
    w.Step(0.25f);
    EXPECT_EQ(om->timerText->text, "01:05");
    EXPECT_EQ(om->timerText->color, OrderManager::WhiteColor);
    // Steps of 0.25 are exact in binary, so the clock lands right on 30 and later on 10. Both
    // limits belong to the lower band: exactly 30 is yellow and exactly 10 is red.
    w.Seconds(35.5f - 0.25f, 0.25f);  // 30 s left
    EXPECT_EQ(om->timerText->color, OrderManager::YellowColor);
    w.Seconds(20.0f, 0.25f);  // 10 s left
    EXPECT_EQ(om->timerText->color, OrderManager::RedColor);
}

TEST_F(OrderManagerTest, TheFrameTheDeadlineEndsFailsAndTheSameRecordReturns) {
    Build(2);
    w.Step();
    om->orderDataList_Bike[0]->orderDuration = 1.0f;
    om->ActivateFirstOrder();
    Accept();
    w.Seconds(0.9f, 0.1f);
    // Kept to show that the frame in which the deadline ends does not write the timer text again.
    std::string shown = om->timerText->text;
    w.Seconds(0.2f, 0.1f);
    ASSERT_EQ(failed, std::vector<std::string>{"Order0"});
    EXPECT_FALSE(om->isOrderActive);
    EXPECT_EQ(om->timerText->text, shown);
    // Nobody cleared the accepted flag here: a further failure does nothing.
    w.Seconds(1.0f);
    EXPECT_EQ(failed.size(), 1u);
    // Together with the second above, this passes the two seconds after which a failed record is
    // offered again. The index stays at 0 because a failure does not move on to the next record.
    w.Seconds(1.1f);
    EXPECT_EQ(om->currentOrderIndex, 0);
    EXPECT_FLOAT_EQ(om->orderStartTime, 1.0f);
}

// An offer can be taken in the seconds before a failed record returns (a new day offers at once, and the
// day's pay is taken as soon as no order is under way). The order taken is that record: it gets its whole
// deadline, it does not fail again in the next frame, and the return still pending does not reset its
// clock in the middle of the ride.
TEST_F(OrderManagerTest, AnOrderTakenBeforeItsFailedRecordReturnsRunsItsWholeDeadlineOnce) {
    // The return is due two seconds after the failure, so these take the offer at once, in between
    // and just before it.
    for (float takenAfter : {0.0f, 0.5f, 1.9f}) {
        SCOPED_TRACE(takenAfter);
        failed.clear();
        Build(2);
        w.Step();
        om->orderDataList_Bike[0]->orderDuration = 10.0f;
        om->ActivateFirstOrder();
        Accept();
        // One frame more than the ten seconds, so that the deadline has surely run out.
        w.Seconds(10.05f, 0.05f);
        ASSERT_EQ(failed.size(), 1u);
        GlobalConstant::orderAccpted = false;  // the level sequence's part of a failure
        if (takenAfter > 0) w.Seconds(takenAfter, 0.05f);
        Accept();
        w.Seconds(0.5f, 0.05f);
        EXPECT_EQ(failed.size(), 1u) << "one failure, reported once";
        EXPECT_TRUE(om->isOrderActive);
        EXPECT_NEAR(om->currentOrderTimer, 9.5f, 0.06f) << "the whole deadline, counting";
        // For the two earlier takes, the pending return falls due within this stretch. A restart
        // there would show close to 10 seconds instead of 6.5.
        w.Seconds(3.0f, 0.05f);
        EXPECT_NEAR(om->currentOrderTimer, 6.5f, 0.06f) << "not started over by the pending return";
        EXPECT_EQ(om->currentOrderIndex, 0);
        // 0.5 + 3 + 7 = 10.5 seconds since the offer was taken, just past its deadline of 10.
        w.Seconds(7.0f, 0.05f);
        EXPECT_EQ(failed.size(), 2u) << "run out, it fails once more";
        // The World lives on through the loop, so this round's manager has to go before the next
        // Build makes another.
        platform::Destroy(om->gameObject());
        w.Step();
        GlobalConstant::orderAccpted = false;
    }
}

TEST_F(OrderManagerTest, CompletionPublishesTheIncomeAfterOneSecondAndMovesOnAfterTwo) {
    Build(2, 1);
    w.Step();
    Accept();
    w.Seconds(6);
    om->currentOrderTimer = 54.0f;         // exact, so the half-to-even case below is exact too
    GlobalConstant::orderAccpted = false;  // the level sequence clears it with the completion
    om->CompleteCurrentOrder();
    om->CompleteCurrentOrder();  // a second report changes nothing
    EXPECT_EQ(completed, std::vector<std::string>{"Order1"});
    w.Seconds(0.9f);
    EXPECT_TRUE(results.empty());
    w.Seconds(0.2f);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_EQ(r.baseIncome, 10);
    EXPECT_EQ(r.timeBonus, 4);  // 54/60 * 0.5 * 10 in single precision lands just below 4.5
    // 54 of 60 seconds left is a fraction of 0.9, which is above the 0.8 needed for five stars.
    EXPECT_EQ(r.ratingStars, 5);
    EXPECT_EQ(r.totalIncome, 14);
    EXPECT_FLOAT_EQ(r.deliveryTimeUsed, 6.0f);
    EXPECT_EQ(om->pointsText->text, "Points: 14");
    // The income is out, but the delivered record stays current until the second second has
    // passed.
    EXPECT_EQ(om->currentOrderIndex, 1);
    w.Seconds(1.0f);
    EXPECT_EQ(om->currentOrderIndex, 0);  // wrapped past the end
    EXPECT_EQ(om->foodNameText->text, "Order0");
}

TEST_F(OrderManagerTest, ADeliveredOrderKeepsItsTimeWhileTheAcceptedFlagStaysUp) {
    // After the last template the level sequence leaves the accepted flag up until its restart.
    Build(2, 1);
    w.Step();
    Accept();
    w.Seconds(6);
    om->currentOrderTimer = 54.0f;
    om->CompleteCurrentOrder();
    // The flag is still up during this wait. If the clock went on running, the time used would
    // come out above 6 seconds.
    w.Seconds(1.1f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FLOAT_EQ(results[0].deliveryTimeUsed, 6.0f) << "paid on the time left at the delivery";
    EXPECT_EQ(results[0].totalIncome, 14);
    // 2.6 seconds after the delivery, the next record has been on offer for about 0.6 seconds. A
    // raised flag alone must not start its clock; that takes a call to OrderAccepted.
    w.Seconds(1.5f);
    ASSERT_EQ(om->currentOrderIndex, 0);
    EXPECT_FLOAT_EQ(om->currentOrderTimer, 60.0f) << "the next order waits with its whole deadline";
    EXPECT_EQ(failed.size(), 0u);
}

TEST_F(OrderManagerTest, IncomeRuleTable) {
    Build(1);
    w.Step();
    struct Case {
        int reward;
        // The bonus is half the reward times the fraction left, with halves rounded to the even
        // number: 5 gives 2.5 and then 2, 3 gives 1.5 and then 2, 7 gives 3.5 and then 4.
        // Fractions are held to 0..1, so -0.5 pays nothing and 2.0 pays the same as 1.0. The star
        // limits are inclusive: 0.8 earns five and 0.79 four.
        float fractionLeft;
        int bonus, stars;
    } cases[] = {
        {10, 1.0f, 5, 5},  {5, 1.0f, 2, 5},   {3, 1.0f, 2, 5},  {10, 0.8f, 4, 5},
        {10, 0.79f, 4, 4}, {10, 0.6f, 3, 4},  {10, 0.2f, 1, 2}, {10, 0.19f, 1, 1},
        {10, 0.0f, 0, 1},  {10, -0.5f, 0, 1}, {10, 2.0f, 5, 5}, {7, 1.0f, 4, 5},
    };
    for (const auto& c : cases) {
        om->orderDataList_Bike[0]->rewardPoints = c.reward;
        om->orderDataList_Bike[0]->orderDuration = 100.0f;
        om->ActivateFirstOrder();
        // Set after the activation, which puts the clock back to the whole duration.
        om->currentOrderTimer = 100.0f * c.fractionLeft;
        OrderDeliveryResult r = om->CalculateDeliveryResult();
        EXPECT_EQ(r.timeBonus, c.bonus) << c.reward << " at " << c.fractionLeft;
        EXPECT_EQ(r.ratingStars, c.stars) << c.reward << " at " << c.fractionLeft;
        EXPECT_EQ(r.totalIncome, c.reward + c.bonus);
    }
}

TEST_F(OrderManagerTest, NavigationWrapsOrStopsByTheLoopSetting) {
    Build(3);
    w.Step();
    om->ActivatePreviousOrder();
    EXPECT_EQ(om->currentOrderIndex, 2);
    om->ActivateNextOrder();
    EXPECT_EQ(om->currentOrderIndex, 0);
    // An index outside the list is ignored and the current record stays.
    om->ActivateSpecificOrder(5);
    EXPECT_EQ(om->currentOrderIndex, 0);
    om->ActivateSpecificOrder(om->orderDataList_Bike[1]);
    EXPECT_EQ(om->currentOrderIndex, 1);

    om->loopOrders = false;
    om->ActivateSpecificOrder(2);
    // Without looping, stepping past the last record leaves no current order and hides the
    // picture.
    om->ActivateNextOrder();
    EXPECT_FALSE(om->currentOrderData);
    EXPECT_FALSE(om->foodImage->enabled);
    // With no order, accepting has nothing to start, and the completion and failure below must
    // raise no event.
    Accept();
    om->CompleteCurrentOrder();
    om->FailCurrentOrder();
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(failed.empty());
    om->currentOrderIndex = 0;
    // Going back from the first record without looping changes nothing: the index stays at 0 and
    // no order appears.
    om->ActivatePreviousOrder();
    EXPECT_EQ(om->currentOrderIndex, 0);
    EXPECT_FALSE(om->currentOrderData);
}

TEST_F(OrderManagerTest, RandomPickStaysInTheListAndMayRepeat) {
    Build(3);
    w.Step();
    // A fixed seed makes the 200 draws the same on every run.
    platform::Random::InitState(7);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 200; ++i) {
        int before = om->currentOrderIndex;
        om->ActivateRandomOrder();
        // The range is asserted before the index is used, because a failed ASSERT leaves the test
        // before seen is touched.
        ASSERT_GE(om->currentOrderIndex, 0);
        ASSERT_LT(om->currentOrderIndex, 3);
        seen[static_cast<std::size_t>(om->currentOrderIndex)] += om->currentOrderIndex == before ? 1 : 0;
    }
    EXPECT_GT(seen[0] + seen[1] + seen[2], 0);  // the record just offered can be drawn again
}

TEST_F(OrderManagerTest, EmptyListIsHarmless) {
    Build(0);
    w.Step();
    om->ActivateNextOrder();
    om->ActivateRandomOrder();
    // Accepting with no record and then letting a second pass must not start a clock or fail an
    // order.
    Accept();
    w.Seconds(1);
    om->CompleteCurrentOrder();
    EXPECT_FALSE(om->currentOrderData);
    EXPECT_EQ(om->GetOrderStatusText(), "No active order");
}

TEST(OrderDataText, FormattedHelpers) {
    OrderData d;
    d.price = 25;
    d.distance = 1200.0f;
    EXPECT_EQ(d.GetFormattedPrice(), "25$");
    // A whole distance is written without decimals, while 850.5 keeps its fraction.
    EXPECT_EQ(d.GetFormattedDistance(), "1200 m");
    OrderDeliveryResult r;
    r.baseIncome = 10;
    r.timeBonus = 5;
    r.totalIncome = 15;
    r.ratingStars = 4;
    // The parts of the income are written with two decimals and the total with none.
    EXPECT_EQ(r.GetFormattedBaseIncome(), "$10.00");
    EXPECT_EQ(r.GetFormattedTimeBonus(), "$5.00");
    EXPECT_EQ(r.GetFormattedTotalIncome(), "$15");
    EXPECT_EQ(r.GetRatingDisplay(), "4/5\u2B50");
    OrderData pizza;
    // The outer spaces and capitals are there on purpose: a match ignores both, accepts a single
    // word of the name, and also accepts the name written without its inner space.
    pizza.foodName = " Pepperoni Pizza ";
    EXPECT_TRUE(OrderManager::DoesItemMatchOrder("pepperoni pizza", &pizza));
    EXPECT_TRUE(OrderManager::DoesItemMatchOrder("PIZZA", &pizza));
    EXPECT_TRUE(OrderManager::DoesItemMatchOrder("PepperoniPizza", &pizza));
    EXPECT_FALSE(OrderManager::DoesItemMatchOrder("sofa", &pizza));
}

}  // namespace
}  // namespace courier
