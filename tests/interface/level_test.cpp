/*
 * Builds a single level template and calls its methods directly, to check its order count,
 * validation, pick points, drop point, guidance target and bus. BuildAlone comes first in each
 * test, and changes to the level have to follow it, because the step inside it lets the template
 * initialise itself. Progress then rests on currentPickupIndex: ActivateFirstPickPoint lights the
 * first point, OnPickupCompleted moves on, and when the index reaches orderCount the drop point
 * takes over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/log.h"
#include "tests/interface/level_fixture.h"

namespace courier::level_test {
namespace {

using platform::GameObject;

/// One template on its own, without the level sequence: the task target, the route line, the minimap and
/// the HUD's order text are there unless a test leaves them out.
class LevelTest : public LevelScene {
protected:
    // Builds the scene with an empty template list and no sequence, then makes the one template
    // from the factory MakeTemplate returns for index 0. The level is returned and also kept in
    // the fixture for Pick and the tests.
    Level* BuildAlone(TemplateLayout layout, bool taskController = true) {
        Build({.templates = {}, .sequence = false, .taskController = taskController});
        {
            platform::BuildScope scope(w.e());
            root = MakeTemplate(0, layout, built)(w.e());
        }
        level = root->GetComponent<Level>();
        w.Step();  // the template's own start initialises it
        return level;
    }
    // There is no range check: i has to be below the number of pick points. An entry that was
    // unset gives null.
    GameObject* Pick(int i) const { return level->pickPoints[static_cast<std::size_t>(i)].get(); }

    // Plain pointers that do not notice destruction. A test that destroys root has to fetch what
    // it still needs from level beforehand.
    GameObject* root = nullptr;
    Level* level = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Creation and validation

struct ClampCase {
    int pickPoints;
    int orderCount;
    // The order count forced into the range from 1 to pickPoints. The lower bound wins when there
    // are no points at all.
    int expected;
};

class OrderCountClamp : public LevelTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(OrderCountClamp, IsClampedToThePickPointsAtCreation) {
    const ClampCase c = GetParam();
    BuildAlone({.pickPoints = c.pickPoints, .orderCount = c.orderCount});
    EXPECT_EQ(level->orderCount, c.expected);
}

// Three orders for two points become 2, while 0 and -4 become 1. No points with two orders also
// gives 1, a count that validation can then report as unplayable. Values already in range stay as
// they are.
INSTANTIATE_TEST_SUITE_P(Cases, OrderCountClamp,
                         ::testing::Values(ClampCase{2, 3, 2}, ClampCase{2, 0, 1}, ClampCase{3, 2, 2},
                                           ClampCase{1, -4, 1}, ClampCase{0, 2, 1}, ClampCase{4, 4, 4}));

TEST_F(LevelTest, OrderCountThreeWithTwoPickPointsPlaysTwoPickUps) {
    BuildAlone({.pickPoints = 2, .orderCount = 3});
    level->ActivateFirstPickPoint();
    level->OnPickupCompleted();
    // One of two pick-ups is done, so the phase must still be on. The count clamped from 3 to 2
    // ends it with the next.
    EXPECT_TRUE(level->IsPickupPhaseActive());
    level->OnPickupCompleted();
    EXPECT_TRUE(level->IsAllPickupsCompleted());
    EXPECT_TRUE(Active(level->dropPoint));
}

TEST_F(LevelTest, OrderCountZeroPlaysOnePickUp) {
    BuildAlone({.pickPoints = 2, .orderCount = 0});
    level->ActivateFirstPickPoint();
    level->OnPickupCompleted();
    EXPECT_TRUE(level->IsAllPickupsCompleted());
    // The count was raised from 0 to 1, so one pick-up leaves 1 - 1 = 0.
    EXPECT_EQ(level->GetRemainingPickups(), 0);
    EXPECT_TRUE(Active(level->dropPoint));
}

TEST_F(LevelTest, CustomerAndDropPointComeFromTheChildrenWhenUnset) {
    BuildAlone({});
    ASSERT_TRUE(level->customer);
    EXPECT_EQ(level->customer->gameObject()->name, "Drop");
    // Customer and drop point are one object, the child named Drop, so switching the drop point on
    // or off does the same to the customer.
    EXPECT_EQ(level->dropPoint.get(), level->customer->gameObject());
    EXPECT_TRUE(level->ValidateLevel());
}

TEST_F(LevelTest, ValidationNamesWhatIsMissing) {
    BuildAlone({.pickPoints = 2, .orderCount = 2});
    // breakIt damages one thing in a valid level, and logged is the part of the error that has to
    // name it.
    struct Case {
        const char* what;
        std::function<void(Level&)> breakIt;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"no pick points", [](Level& l) { l.pickPoints.clear(); }, "0 pick points for 2 pick-ups"},
        {"unset pick point", [](Level& l) { l.pickPoints[1] = nullptr; }, "a pick point is not set"},
        {"no drop point", [](Level& l) { l.dropPoint = nullptr; }, "no drop point"},
        {"no customer", [](Level& l) { l.customer = nullptr; }, "no customer"},
        {"count above points", [](Level& l) { l.orderCount = 3; }, "2 pick points for 3 pick-ups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fields are copied by value, so each case can damage the level freely and the copy
        // puts it back.
        auto saved = std::make_tuple(level->pickPoints, level->dropPoint, level->customer, level->orderCount);
        c.breakIt(*level);
        // A fresh capture for each case, so that an error logged by an earlier one cannot satisfy
        // this check.
        platform::LogCapture log;
        EXPECT_FALSE(level->ValidateLevel());
        EXPECT_TRUE(log.Contains(c.logged, platform::LogLevel::Error));
        std::tie(level->pickPoints, level->dropPoint, level->customer, level->orderCount) = saved;
        // Proves that the restore worked, so the next case starts from a valid level and fails
        // only for its own reason.
        EXPECT_TRUE(level->ValidateLevel());
    }
}

TEST_F(LevelTest, AnUnsetPickPointPastTheOrderCountIsAllowed) {
    BuildAlone({.pickPoints = 2, .orderCount = 1});
    // Entry 1 lies past the one pick-up that is played and is never lit, so validation need not
    // ask for it.
    level->pickPoints[1] = nullptr;
    EXPECT_TRUE(level->ValidateLevel());
}

TEST_F(LevelTest, InitialisationSwitchesEverythingOffAndTheBusOn) {
    BuildAlone({.pickPoints = 2, .orderCount = 2, .bus = true});
    // Everything is put in the opposite state first, including an index that stands for a finished
    // pick phase. A part the initialisation left alone would show.
    for (auto& p : level->pickPoints) p->SetActive(true);
    level->dropPoint->SetActive(true);
    level->Bus->SetActive(false);
    level->currentPickupIndex = 2;
    level->InitializeLevel();
    EXPECT_EQ(level->currentPickupIndex, 0);
    EXPECT_FALSE(Active(level->pickPoints[0]));
    EXPECT_FALSE(Active(level->pickPoints[1]));
    EXPECT_FALSE(Active(level->dropPoint));
    EXPECT_TRUE(Active(level->Bus));
}

// ---------------------------------------------------------------------------------------------------------
// Pick points, the drop point and the task target

TEST_F(LevelTest, TwoPickUpsLightThePointsInTurnAndTheVisitedOneGoesOffTwoSecondsLater) {
    BuildAlone({.pickPoints = 2, .orderCount = 2});
    level->ActivateFirstPickPoint();
    EXPECT_TRUE(Pick(0)->activeSelf());
    EXPECT_FALSE(Pick(1)->activeSelf());
    EXPECT_EQ(task->currentTarget.get(), Pick(0));

    level->OnPickupCompleted();
    // The next point lights at once while the visited one stays on for its 2 s, so for a while
    // both are on and only the target tells which one counts.
    EXPECT_TRUE(Pick(1)->activeSelf());
    EXPECT_EQ(task->currentTarget.get(), Pick(1));
    EXPECT_EQ(level->GetCurrentPickPoint(), Pick(1));
    EXPECT_EQ(OrderText(), "Pick order from restaurant");
    w.Seconds(1.9f);
    EXPECT_TRUE(Pick(0)->activeSelf());
    w.Seconds(0.2f);
    EXPECT_FALSE(Pick(0)->activeSelf());

    level->OnPickupCompleted();
    EXPECT_TRUE(level->dropPoint->activeSelf());
    EXPECT_EQ(task->currentTarget.get(), level->dropPoint.get());
    EXPECT_EQ(OrderText(), "Deliver Order to Customer");
    // The index now equals orderCount, so there is no current pick point, and callers have to
    // expect null.
    EXPECT_EQ(level->GetCurrentPickPoint(), nullptr);
    w.Seconds(2.1f);
    EXPECT_FALSE(Pick(1)->activeSelf());

    // Past the last pick-up nothing moves.
    level->OnPickupCompleted();
    EXPECT_EQ(level->currentPickupIndex, 2);
}

TEST_F(LevelTest, ChangeWayShowsTheDropPointButLeadsToTheDetour) {
    BuildAlone({.changeWay = true});
    level->ActivateFirstPickPoint();
    level->OnPickupCompleted();
    EXPECT_TRUE(level->dropPoint->activeSelf());
    // The drop point is on, yet both the task target and the route line go to the detour, so being
    // visible and being the target are separate things here.
    EXPECT_EQ(task->currentTarget.get(), level->fakePosition.get());
    EXPECT_EQ(route->Target.get(), level->fakePosition.get());
}

TEST_F(LevelTest, ChangeWayWithoutADetourLeadsToTheDropPoint) {
    BuildAlone({.changeWay = true});
    // Removed after the build to reach the fallback: the missing detour is logged as an error, but
    // the order can still be finished because the target becomes the drop point.
    level->fakePosition = nullptr;
    platform::LogCapture log;
    level->ActivateFirstPickPoint();
    level->OnPickupCompleted();
    EXPECT_EQ(task->currentTarget.get(), level->dropPoint.get());
    EXPECT_TRUE(log.Contains("ChangeWay without a fakePosition", platform::LogLevel::Error));
}

TEST_F(LevelTest, WithoutTheTaskControllerPointsStillLightAndTheTextIsSet) {
    BuildAlone({}, /*taskController=*/false);
    level->ActivateFirstPickPoint();
    EXPECT_TRUE(Pick(0)->activeSelf());
    EXPECT_EQ(OrderText(), "Pick order from restaurant");
    // The route line gets its target through the task controller, so it stays empty without one,
    // while the lights and the text do not depend on it.
    EXPECT_FALSE(route->Target);
    level->OnPickupCompleted();
    EXPECT_TRUE(level->dropPoint->activeSelf());
    EXPECT_EQ(OrderText(), "Deliver Order to Customer");
}

TEST_F(LevelTest, ActivatingPastTheCountOrAnUnsetPointDoesNothing) {
    BuildAlone({.pickPoints = 2, .orderCount = 2});
    // A marker text: if either of the two calls below got as far as guiding the player, it would
    // be replaced.
    ui->OrderText->text = "before";
    level->currentPickupIndex = 2;
    level->ActivateCurrentPickPoint();
    // This index is within the order count, so only the unset entry can stop the second call.
    level->currentPickupIndex = 1;
    level->pickPoints[1] = nullptr;
    level->ActivateCurrentPickPoint();
    EXPECT_EQ(OrderText(), "before");
    EXPECT_FALSE(task->currentTarget);
}

TEST_F(LevelTest, DeactivateAllStopsThePendingSwitchOff) {
    BuildAlone({.pickPoints = 2, .orderCount = 2});
    level->ActivateFirstPickPoint();
    level->OnPickupCompleted();
    level->DeactivateAllPickPoints();
    EXPECT_FALSE(Pick(0)->activeSelf());
    EXPECT_FALSE(Pick(1)->activeSelf());
    // Lit again by hand, because a point that is already off could not show whether the old
    // switch-off still runs.
    Pick(0)->SetActive(true);
    w.Seconds(2.5f);
    EXPECT_TRUE(Pick(0)->activeSelf());  // the stopped switch-off never came
}

TEST_F(LevelTest, StatusAndGetters) {
    BuildAlone({.pickPoints = 2, .orderCount = 2});
    EXPECT_EQ(level->GetLevelStatus(), "Order 1: Orders 0/2, Phase: Pickup, Completed: False");
    level->currentPickupIndex = 2;
    level->CompleteLevel();
    // The phase follows from the index alone, since no pick-up was reported here. Completed is a
    // separate state that only CompleteLevel has changed.
    EXPECT_EQ(level->GetLevelStatus(), "Order 1: Orders 2/2, Phase: Delivery, Completed: True");
    EXPECT_EQ(level->GetCustomer(), level->customer.get());
}

TEST_F(LevelTest, TaskTargetPointsEveryGuidanceDisplay) {
    BuildAlone({.pickPoints = 2, .orderCount = 2});
    task->SetCurrentTarget(Pick(0));
    EXPECT_EQ(route->Target.get(), Pick(0));
    EXPECT_EQ(hub->routes->destination.get(), Pick(0));
    auto* item0 = Pick(0)->GetComponent<platform::MinimapItem>();
    EXPECT_TRUE(item0->highlighted);

    task->SetCurrentTarget(Pick(1));
    // The old highlight has to go when the target moves, or the minimap would mark two places.
    EXPECT_FALSE(item0->highlighted);
    EXPECT_TRUE(Pick(1)->GetComponent<platform::MinimapItem>()->highlighted);

    // A target without a minimap item highlights nothing.
    GameObject* bare = w.e().CreateObject("Bare");
    task->SetCurrentTarget(bare);
    EXPECT_EQ(task->GetCurrentTarget(), bare);
    EXPECT_FALSE(hub->minimapItem->highlightedItem);
    EXPECT_FALSE(Pick(1)->GetComponent<platform::MinimapItem>()->highlighted);
    EXPECT_EQ(hub->routes->destination.get(), bare);
}

TEST_F(LevelTest, TaskTargetWithoutTheHubStillSetsTheRouteLine) {
    BuildAlone({});
    platform::Destroy(hub->gameObject());
    w.Step();
    task->SetCurrentTarget(Pick(0));
    EXPECT_EQ(task->currentTarget.get(), Pick(0));
    // The hub feeds the minimap and its routes, but the route line is reached without it, so
    // losing the hub must not stop the rest.
    EXPECT_EQ(route->Target.get(), Pick(0));
}

// ---------------------------------------------------------------------------------------------------------
// The bus

TEST_F(LevelTest, BusLeavesItsTemplateDrivesItsPathAndIsGoneTenSecondsLater) {
    BuildAlone({.bus = true});
    w.Step();  // the bus, switched on by the initialisation, runs its start
    GameObject* bus = level->Bus.get();
    auto* moving = bus->GetComponent<MovingBus>();
    EXPECT_EQ(moving->path.get(), bus->GetComponent<PathTween>());
    // Has to come before the template is destroyed: it takes the bus out of the template, which
    // would otherwise take the bus with it.
    moving->MoveBus();
    platform::Destroy(root);
    w.Step();
    platform::Ref<GameObject> busRef(bus);
    ASSERT_TRUE(busRef);
    EXPECT_TRUE(bus->GetComponent<PathTween>()->isPlaying());
    w.Seconds(4.0f);
    // After 4 s the bus is at the corner between the legs, and after 8.1 s it stands at the end.
    // The tolerance is wider here because the bus is still moving when it is read.
    EXPECT_NEAR(bus->transform().position().z, 50.0f, 0.5f);  // the first leg takes half of the 8 s
    w.Seconds(4.1f);
    EXPECT_NEAR(bus->transform().position().x, 50.0f, 0.01f);
    EXPECT_FALSE(bus->GetComponent<PathTween>()->isPlaying());
    // 4.0, 4.1 and 1.7 make 9.8 s, and the last 0.3 s passes the 10 s. The bus stands at the end
    // of its path for about 2 s before it goes.
    w.Seconds(1.7f);
    EXPECT_TRUE(busRef);
    w.Seconds(0.3f);
    EXPECT_FALSE(busRef);
}

TEST_F(LevelTest, PathWithoutWaypointsLogsAndStaysPut) {
    BuildAlone({.bus = true});
    auto* path = level->Bus->GetComponent<PathTween>();
    // Emptied after the build, so Play itself has to notice that there is nowhere to go and start
    // nothing.
    path->waypoints.clear();
    platform::LogCapture log;
    path->Play();
    EXPECT_FALSE(path->isPlaying());
    EXPECT_TRUE(log.Contains("needs waypoints", platform::LogLevel::Error));
}

TEST_F(LevelTest, ResetBusSwitchesItOff) {
    BuildAlone({.bus = true});
    level->Bus->GetComponent<MovingBus>()->ResetBus();
    // The initialisation had switched the bus on, so only the reset can have switched it off.
    EXPECT_FALSE(Active(level->Bus));
}

}  // namespace
}  // namespace courier::level_test
