/*
 * Plays through the two ends of a delivery: taking the parcel from a delivery boy and giving it to
 * the customer. Tests place the player in a trigger, press a button and then advance the clock,
 * checking at each stage the flags, the visible parcels, the animations and the order's progress.
 * The pick-up has to come first, since it puts the parcel in the player's hand and opens the drop
 * point. The two hand-overs mix turns on game time with real-time waits, so the checks depend on
 * the exact sum of the waits before them. Much of the state is global, which is why several tests
 * watch when a flag is cleared as well as when it is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/interface/characters_fixture.h"

namespace courier::characters_test {
namespace {

using platform::Transform;

class DeliveryBoyTest : public CharactersScene {};

// ---------------------------------------------------------------------------------------------------------
// The delivery boy's trigger and hand-over

TEST_F(DeliveryBoyTest, TriggerShowsThePickUpHandAndSetsTheFlagUntilThePlayerLeaves) {
    Build({.tutorial = 0});
    BoySet& b = boys[0];
    EnterBoy();
    EXPECT_TRUE(DeliveryBoy::canPickItem);
    EXPECT_TRUE(ui->PickUpHand->activeSelf());
    EXPECT_TRUE(ui->pickHandOutLine->activeSelf());
    EXPECT_TRUE(tutorial->PickItemHand->activeSelf()) << "first run: the tutorial's hint";
    EXPECT_FALSE(b.zone->activeSelf());

    LeaveTriggers();
    EXPECT_FALSE(DeliveryBoy::canPickItem);
    EXPECT_FALSE(ui->PickUpHand->activeSelf());
    EXPECT_FALSE(tutorial->PickItemHand->activeSelf());
    EXPECT_TRUE(b.zone->activeSelf());
    EXPECT_TRUE(b.marker->activeSelf()) << "no hand-over without a press";
}

// All the times in this test count from the press, and each wait adds to the ones before it: 0.2,
// 0.3, 0.6, 1.45, 1.55, 4.05 and 6.65 s. Changing one wait moves every later check.
TEST_F(DeliveryBoyTest, HandOverTimeline) {
    Build({.type = PickupType::Pizza});
    BoySet& b = boys[0];
    ASSERT_TRUE(b.pickPoint->activeInHierarchy());
    EXPECT_TRUE(b.animator->GetBool("parcle")) << "a one-hand parcel is in the boy's hand";
    EXPECT_EQ(b.parcel->transform().parent(), &b.hand->transform());

    EnterBoy();
    PressPickUp();
    EXPECT_FALSE(b.marker->activeSelf()) << "the marker goes at the press";
    EXPECT_FALSE(GlobalConstant::isItemInHand);

    // The press alone must not move the parcel. Until the turn ends the trigger stays on and the
    // map marker remains.
    w.Seconds(0.2f);  // the player is still turning toward the boy
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(b.trigger->enabled());
    EXPECT_NE(b.pickPoint->GetComponent<platform::MapMarker>(), nullptr);

    w.Seconds(0.1f);  // 0.3 s: the turn has ended, the parcel changed hands
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(GlobalConstant::isAnythingInBag);
    EXPECT_FALSE(b.trigger->enabled());
    EXPECT_EQ(b.pickPoint->GetComponent<platform::MapMarker>(), nullptr) << "the served point leaves the map";
    EXPECT_EQ(carried->transform().parent(), &cycleHand->transform());
    EXPECT_TRUE(DeliveryBoy::canPickItem) << "the switched-off trigger is not the player walking away";
    const Vec3 toBoy = b.position - player->transform().position();
    // Yaw is measured from the z axis, hence x before z in atan2, and 57.29578 turns radians into
    // degrees. Adding 360 before fmod makes a negative angle positive: a boy straight to the left
    // gives -90, which becomes 270.
    EXPECT_NEAR(YawOf(player), std::fmod(std::atan2(toBoy.x, toBoy.z) * 57.29578f + 360.0f, 360.0f), 0.5f);

    w.Seconds(0.3f);  // 0.6 s
    EXPECT_FALSE(b.animator->GetBool("parcle"));
    EXPECT_FALSE(b.parcel->activeSelf()) << "0.31 s after the take the models swap";
    EXPECT_TRUE(carried->activeSelf());

    w.Seconds(0.85f);  // 1.45 s: the level has not moved on yet
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_EQ(b.animator->TriggerCount("walk"), 0);
    EXPECT_TRUE(Design("received_order_").empty());

    w.Seconds(0.1f);  // 1.55 s
    EXPECT_FALSE(sequence->isPickPhase) << "the only pick-up done: on to the drop point";
    EXPECT_TRUE(customer.dropPoint->activeInHierarchy());
    EXPECT_EQ(b.animator->TriggerCount("walk"), 1);
    // The flag goes only now, at the end of the hand-over, and not when the trigger was switched
    // off at 0.3 s.
    EXPECT_FALSE(DeliveryBoy::canPickItem);
    EXPECT_EQ(Design("received_order_"), (std::vector<std::string>{"received_order_4"}));
    EXPECT_EQ(AdjustTrackingManager::received_order_count, 1);
    EXPECT_EQ(ui->waitingText_mobile->text, "Delivering");
    EXPECT_FALSE(ui->PickUpHand->activeSelf());
    EXPECT_TRUE(bagTrigger->enabled()) << "the tutorial's bag trigger opens";
    EXPECT_TRUE(ui->cameraButton->interactable) << "one-hand parcel: the camera view may change";
    EXPECT_FALSE(b.boy->isHandingOver());

    // The walk began at about 1.5 s and lasts 5 s, so the boy is still on his way at 4.05 s and
    // has arrived by 6.65 s.
    w.Seconds(2.5f);
    EXPECT_FALSE(Near(b.person->transform().position(), b.endPoint->transform().position(), 0.1f))
        << "the walk takes 5 s";
    w.Seconds(2.6f);
    EXPECT_TRUE(Near(b.person->transform().position(), b.endPoint->transform().position()));
}

TEST_F(DeliveryBoyTest, CameraTurnsTowardTheVehiclePlusOffsetMinusTwenty) {
    Build();
    HandOver();  // the 0.5 s yaw tween started at 1.5 s
    const Vec3 toVehicle = kVehiclePosition - player->transform().position();
    float heading = std::atan2(toVehicle.x, toVehicle.z) * 57.29578f;
    // atan2 returns negative angles for targets on the left, so they are raised to the 0 to 360
    // range before the camera sum is formed.
    if (heading < 0) heading += 360.0f;
    // With a heading of 90 the camera would end at 80 while the player himself faces 90, so the
    // two turns have to be checked separately.
    EXPECT_NEAR(camera->yaw, heading + 10.0f - 20.0f, 0.01f);
    EXPECT_NEAR(YawOf(player), heading, 0.5f) << "the player turned toward his vehicle";
}

TEST_F(DeliveryBoyTest, RotateTowardsTargetGivesAYawInZeroTo360) {
    GameObject* from = w.e().CreateObject("From");
    // The start lies away from the origin so that a position mistaken for a direction is caught.
    // The first target minus the start is (0, 0, 4), a yaw of 0, while the bare target (1, 0, 5)
    // would give about 11.3.
    from->transform().localPosition = {1, 0, 1};
    struct Case {
        Vec3 target;
        float yaw;
    };
    const Case cases[] = {
        {{1, 0, 5}, 0.0f},          // ahead
        {{4, 0, 1}, 90.0f},         // right
        {{1, 0, -3}, 180.0f},       // behind
        {{-2, 0, 1}, 270.0f},       // left, made positive
        {{0, 0, 0}, 225.0f},        // behind-left
        {{1, 7, 1}, 0.0f},          // straight up: no horizontal heading
        {{1, 0, 1}, 0.0f},          // the same point
        {{1.000001f, 0, 1}, 0.0f},  // closer than 1e-5: the zero direction
    };
    for (const Case& c : cases) {
        const float yaw = DeliveryBoy::RotateTowardsTarget(from->transform(), c.target);
        EXPECT_NEAR(yaw, c.yaw, 0.01f) << c.target.x << "," << c.target.y << "," << c.target.z;
        EXPECT_GE(yaw, 0.0f);
        // The range is half open: a full turn has to come out as 0, not 360.
        EXPECT_LT(yaw, 360.0f);
    }
}

TEST_F(DeliveryBoyTest, CharactersKeepFacingTheWalkingPlayer) {
    Build();
    MovePlayer(boys[0].position + Vec3{4, 0, 0});  // beside the boy, outside his trigger
    EXPECT_NEAR(YawOf(boys[0].person.get()), 90.0f, 0.5f);
    // The offset (0, 3, -4) points straight back once the height is dropped, which gives 180.
    MovePlayer(boys[0].position + Vec3{0, 3, -4});  // height is ignored
    EXPECT_NEAR(YawOf(boys[0].person.get()), 180.0f, 0.5f);
    const float before = YawOf(boys[0].person.get());
    // The player is about 0.014 away on the diagonal. Following him would turn the boy to 45, so
    // an unchanged 180 shows that the small distance was ignored.
    MovePlayer(boys[0].person->transform().position() + Vec3{0.01f, 0, 0.01f});  // too close to tell
    EXPECT_NEAR(YawOf(boys[0].person.get()), before, 0.01f);
}

TEST_F(DeliveryBoyTest, PressOutsideTheTriggerLeavesTheBoyIdle) {
    Build();
    // The button reaches the boy without the player having entered his trigger, so the press may
    // start no part of the hand-over.
    PressPickUp();
    w.Seconds(2.0f);
    EXPECT_TRUE(boys[0].marker->activeSelf());
    EXPECT_TRUE(boys[0].trigger->enabled());
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_EQ(AdjustTrackingManager::received_order_count, 0);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
}

TEST_F(DeliveryBoyTest, DecideParclePickSetsTheCameraButtonByParcelKind) {
    struct Case {
        int type;
        bool before, after;
    };
    // For 0, 6, 7 and 10, the ends of the two parcel groups, the button starts opposite to the
    // expected result, so a call that did nothing would fail. For 11 and -1, outside both groups,
    // it must end as it began.
    const Case cases[] = {{0, true, false},  {6, true, false}, {7, false, true},
                          {10, false, true}, {11, true, true}, {-1, false, false}};
    Build();
    for (const Case& c : cases) {
        orders->currentOrderData->_pickupType = static_cast<PickupType>(c.type);
        ui->cameraButton->interactable = c.before;
        boys[0].boy->DecideParclePick();
        EXPECT_EQ(ui->cameraButton->interactable, c.after) << "type " << c.type;
    }
}

// ---------------------------------------------------------------------------------------------------------
// A second tap must not hand over twice

class DoubleTapTest : public CharactersScene, public ::testing::WithParamInterface<float> {};

TEST_P(DoubleTapTest, SecondTapDuringTheHandOverChangesNothing) {
    // Two pick points are needed here: a second hand-over by the same boy would raise the index to
    // 2 and end the pick-up phase without a visit to the second boy.
    Build({.pickPoints = 2});
    EnterBoy(0);
    PressPickUp();
    w.Seconds(GetParam());
    PressPickUp();
    // Long enough for a hand-over started by the second tap, which takes about 1.5 s, to finish
    // and show up in the counts.
    w.Seconds(2.0f);
    EXPECT_EQ(level->currentPickupIndex, 1) << "the second pick point must not be skipped";
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_TRUE(boys[1].pickPoint->activeInHierarchy());
    EXPECT_EQ(Design("received_order_").size(), 1u);
    EXPECT_EQ(AdjustTrackingManager::received_order_count, 1);
    EXPECT_EQ(boys[0].animator->TriggerCount("walk"), 1);
}

// The taps cover the whole hand-over: the same frame, during the turn, around the moment the
// parcel changes hands, and the wait up to just before the level moves on at 1.5 s.
INSTANTIATE_TEST_SUITE_P(Taps, DoubleTapTest, ::testing::Values(0.0f, 0.1f, 0.24f, 0.3f, 1.0f, 1.45f));

TEST_F(DeliveryBoyTest, TwoPickOrderVisitsBothBoysInTurn) {
    Build({.pickPoints = 2});
    HandOver(0);
    ASSERT_EQ(level->currentPickupIndex, 1);
    // A requirement for the next part rather than a result: the first boy must still be switched
    // on, otherwise he could not hear the second press at all.
    ASSERT_TRUE(boys[0].pickPoint->activeInHierarchy()) << "the visited point stays on 2 s";

    // The first boy still hears the pick-up button; only the one the player stands at serves it.
    EnterBoy(1);
    PressPickUp();
    w.Seconds(1.6f);
    EXPECT_FALSE(sequence->isPickPhase);
    // The index counts the pick-ups done, so with two points the value 2 goes together with the
    // end of the pick-up phase.
    EXPECT_EQ(level->currentPickupIndex, 2);
    EXPECT_EQ(boys[0].animator->TriggerCount("walk"), 1);
    EXPECT_EQ(boys[1].animator->TriggerCount("walk"), 1);
    EXPECT_EQ(Design("received_order_").size(), 2u);
}

// ---------------------------------------------------------------------------------------------------------
// The pick flag never outlives the boy who set it

struct Removal {
    const char* name;
    void (*remove)(CharactersScene&, BoySet&);
};

// GoogleTest finds this overload through the namespace of its argument and uses it to print the
// parameter when a test fails, so it has to stay in the same namespace as the struct.
void PrintTo(const Removal& r, std::ostream* os) {
    *os << r.name;
}

// The ways of removal are public static functions because the parameter table below takes their
// addresses from outside the class. They receive the running fixture, since the scene does not
// exist yet when the table is made.
class PickFlagRemovalTest : public CharactersScene, public ::testing::WithParamInterface<Removal> {
public:
    static void DestroyTemplate(CharactersScene& s, BoySet&) { s.sequence->DestroyLevelOnRestart(); }
    static void SwitchOffPickPoint(CharactersScene&, BoySet& b) { b.pickPoint->SetActive(false); }
    static void DisableBoy(CharactersScene&, BoySet& b) { b.boy->SetEnabled(false); }
    static void DestroyBoy(CharactersScene&, BoySet& b) { platform::Destroy(b.boy.get()); }
};

TEST_P(PickFlagRemovalTest, FlagClearsAndTheNextPressTakesFromTheBag) {
    Build();
    EnterBoy();
    ASSERT_TRUE(DeliveryBoy::canPickItem);
    GetParam().remove(*this, boys[0]);
    // A few frames let the removal take effect before the flag is read.
    w.Frames(3);
    EXPECT_FALSE(DeliveryBoy::canPickItem);

    // With the parcel in the bag, the pick-up press now belongs to the carrying controller.
    GlobalConstant::isAnythingInBag = true;
    PressPickUp();
    w.Seconds(0.3f);
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(carried->activeSelf());
}

// The lambda turns each name into part of the test's name, so the names must be unique and may not
// contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, PickFlagRemovalTest,
    ::testing::Values(Removal{"TemplateDestroyed", &PickFlagRemovalTest::DestroyTemplate},
                      Removal{"PickPointSwitchedOff", &PickFlagRemovalTest::SwitchOffPickPoint},
                      Removal{"BoyDisabled", &PickFlagRemovalTest::DisableBoy},
                      Removal{"BoyDestroyed", &PickFlagRemovalTest::DestroyBoy}),
    [](const ::testing::TestParamInfo<Removal>& param) { return std::string(param.param.name); });

TEST_F(DeliveryBoyTest, FlagOfOneBoyIsNotClearedByAnotherGoingAway) {
    Build();
    EnterBoy();
    GameObject* stray = w.e().CreateObject("StrayBoy");
    // Far from the player, so this boy never sets the flag and has no right to clear it when he
    // goes. The step before the removal lets him start up first.
    stray->transform().localPosition = {50, 0, 50};
    stray->AddComponent<DeliveryBoy>();
    w.Step();
    platform::Destroy(stray);
    w.Frames(2);
    EXPECT_TRUE(DeliveryBoy::canPickItem);
}

TEST_F(DeliveryBoyTest, TemplateDestroyedMidHandOverStopsItSafely) {
    Build();
    EnterBoy();
    PressPickUp();
    // At 0.4 s the parcel has already changed hands, but the order is not reported until 1.5 s.
    // The next 2 s run past that point, so a count of 0 shows that the rest of the routine did not
    // run.
    w.Seconds(0.4f);
    sequence->DestroyLevelOnRestart();
    w.Seconds(2.0f);
    EXPECT_FALSE(DeliveryBoy::canPickItem);
    EXPECT_EQ(AdjustTrackingManager::received_order_count, 0) << "the hand-over died with its boy";
}

// ---------------------------------------------------------------------------------------------------------
// The customer

class CustomerTest : public CharactersScene {
protected:
    /// Picks up at the only boy and walks to the customer.
    void ToCustomer(Options o) {
        // The order matters: the hand-over gives the player a parcel and switches on the drop
        // point, and only then is there a customer to walk up to.
        Build(o);
        HandOver();
        EnterCustomer();
    }
};

TEST_F(CustomerTest, TriggerSwitchesTheParkingPointAndTheHintsWhileThePlayerStands) {
    ToCustomer({.tutorial = 0});
    EXPECT_TRUE(ui->DropOffHandforCustomer->activeSelf());
    EXPECT_TRUE(tutorial->DeilverOrderToCustomer->activeSelf());
    EXPECT_FALSE(ui->joystick->gameObject()->activeSelf()) << "first run: stand still and deliver";
    EXPECT_FALSE(customer.parking->enabled());
    EXPECT_FALSE(customer.zone->activeSelf());

    // The hint is taken away while the player stays in the trigger. One shown only on entry would
    // remain hidden, so its return proves that it is refreshed while he stands there.
    ui->HideAllHands();
    w.Frames(3);  // every physics step while he stands with the parcel in hand
    EXPECT_TRUE(ui->DropOffHandforCustomer->activeSelf());

    LeaveTriggers();
    EXPECT_FALSE(ui->DropOffHandforCustomer->activeSelf());
    EXPECT_TRUE(customer.parking->enabled());
    EXPECT_TRUE(customer.zone->activeSelf());
}

TEST_F(CustomerTest, DeliverWithNothingInHandOnlyShowsTheToast) {
    ToCustomer({});
    // Only the hand is emptied. The bag flag stays set, and the checks below need it to be
    // untouched by the refused delivery.
    GlobalConstant::isItemInHand = false;  // the parcel went back into the bag
    customer.customer->GiveBagToCustomer();
    EXPECT_TRUE(ui->_donthaveItemInHand->activeSelf());
    w.Seconds(1.5f);
    EXPECT_FALSE(ui->_donthaveItemInHand->activeSelf()) << "the toast shows for 1000 ms";
    EXPECT_TRUE(customer.trigger->enabled());
    EXPECT_TRUE(customer.marker->activeSelf());
    EXPECT_TRUE(GlobalConstant::isAnythingInBag);
    EXPECT_TRUE(sound->Played().empty());
    EXPECT_EQ(customer.animator->TriggerCount("thanks") + customer.animator->TriggerCount("parclepicked"), 0);
    EXPECT_TRUE(orders->isOrderActive);
}

struct KindCase {
    PickupType type;
    bool oneHand;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "type " << static_cast<int>(c.type);
}

class ParcelKindTest : public CustomerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ParcelKindTest, DropOffTimelineFollowsTheParcelKind) {
    const KindCase c = GetParam();
    ToCustomer({.type = c.type});
    EXPECT_EQ(ui->cameraButton->interactable, c.oneHand) << "after the pick-up";
    EXPECT_EQ(boys[0].parcel->transform().parent() == &boys[0].hand->transform(), c.oneHand)
        << "only a one-hand parcel sits in the boy's hand";

    PressDeliver();
    // The one-hand customer takes the parcel with one animation and walks off later, while the
    // other kind says thanks with another and stays. All checks in this block hold between the end
    // of the turn and the 400 ms mark.
    w.Seconds(0.3f);  // the player's turn has ended
    Customer* k = customer.customer.get();
    EXPECT_EQ(k->canWalk, c.oneHand);
    EXPECT_EQ(customer.animator->TriggerCount("parclepicked"), c.oneHand ? 1 : 0);
    EXPECT_EQ(customer.animator->TriggerCount("thanks"), c.oneHand ? 0 : 1);
    EXPECT_EQ(customer.parcel->activeSelf(), !c.oneHand) << "both-arms: shown at once; one-hand: at 400 ms";
    EXPECT_EQ(customer.parcel->transform().parent() == &customer.hand->transform(), c.oneHand);
    EXPECT_FALSE(customer.trigger->enabled());
    EXPECT_FALSE(customer.marker->activeSelf());
    EXPECT_FALSE(customer.arrow->activeSelf());
    EXPECT_EQ(customer.dropPoint->GetComponent<platform::MapMarker>(), nullptr);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_FALSE(GlobalConstant::isAnythingInBag);
    EXPECT_FALSE(GlobalConstant::playerOnDropPoint);
    EXPECT_FALSE(carried->activeSelf()) << "the player's parcel goes at once, without a turn to the bag";
    EXPECT_FALSE(carrier->RotatePlayer);
    EXPECT_FALSE(customer.parking->enabled()) << "the switched-off trigger is not the player walking away";

    // Just past 400 ms, so by now both kinds of parcel are visible. The voice has played, but the
    // order is not yet complete.
    w.Seconds(0.15f);  // 0.45 s
    EXPECT_TRUE(customer.parcel->activeSelf());
    EXPECT_EQ(sound->Played(), (std::vector<std::string>{"MaleThanku"}));
    EXPECT_TRUE(orders->isOrderActive);

    w.Seconds(0.5f);  // 0.95 s
    EXPECT_TRUE(carrier->RotatePlayer);
    EXPECT_FALSE(orders->isOrderActive) << "the level sequence heard the delivery and completed the order";
    EXPECT_EQ(ui->OrderText->text, "Order Delivered!");
    EXPECT_EQ(ui->waitingText_mobile->text, "Order Complete");
    EXPECT_EQ(customer.animator->TriggerCount("walk"), c.oneHand ? 1 : 0);

    // Taken at 0.95 s, when a one-hand customer has already been told to walk. After 3 of the 10 s
    // he must have left this spot without reaching the end point, while the other customer has not
    // moved.
    const Vec3 start = customer.person->transform().position();
    w.Seconds(3.0f);
    EXPECT_EQ(Near(customer.person->transform().position(), start, 0.01f), !c.oneHand);
    EXPECT_FALSE(
        Near(customer.person->transform().position(), customer.endPoint->transform().position(), 0.1f))
        << "the walk takes 10 s";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ParcelKindTest,
                         ::testing::Values(KindCase{PickupType::Pizza, true},
                                           KindCase{PickupType::GeneralItem, true},
                                           KindCase{PickupType::sofa, false},
                                           KindCase{PickupType::furnitureBox, false}),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                             // The number is part of the test's name, where a minus sign is not
                             // allowed, so this naming works only for types of zero or more.
                             return "Type" + std::to_string(static_cast<int>(param.param.type));
                         });

struct VoiceCase {
    int gender;
    std::vector<std::string> clips;
};

void PrintTo(const VoiceCase& c, std::ostream* os) {
    *os << "gender " << c.gender;
}

class VoiceTest : public CustomerTest, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(VoiceTest, ThanksClipFollowsTheLevelVoice) {
    ToCustomer({.gender = static_cast<GenderType>(GetParam().gender)});
    PressDeliver();
    w.Seconds(1.0f);
    EXPECT_EQ(sound->Played(), GetParam().clips);
    EXPECT_FALSE(orders->isOrderActive) << "the drop-off completes without a clip too";
    EXPECT_EQ(ui->waitingText_mobile->text, "Order Complete");
}

// 2 and -1 match neither voice. They must play nothing, and the delivery has to complete all the
// same.
INSTANTIATE_TEST_SUITE_P(Voices, VoiceTest,
                         ::testing::Values(VoiceCase{0, {"MaleThanku"}}, VoiceCase{1, {"FemaleThanku"}},
                                           VoiceCase{2, {}}, VoiceCase{-1, {}}));

TEST_F(CustomerTest, SecondDeliverPressDoesNotDeliverTwice) {
    ToCustomer({});
    int completed = 0;
    // The handler holds a reference to the local counter, so no order may complete once the test
    // body has returned.
    orders->OnOrderCompleted.Add([&](OrderData*) { ++completed; });
    PressDeliver();
    // The three presses meet three different states: idle, turning with the parcel still in hand,
    // and finished with empty hands. Only the first may start a delivery.
    w.Seconds(0.1f);
    PressDeliver();  // still turning: the parcel is in hand
    w.Seconds(1.0f);
    PressDeliver();  // done: nothing in hand, so only the toast
    w.Seconds(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(sound->Played().size(), 1u);
    EXPECT_EQ(customer.animator->TriggerCount("parclepicked"), 1);
    EXPECT_EQ(PrefsManager::TaskNumber(), 5) << "the HUD counted one delivered order";
}

TEST_F(CustomerTest, PausedGameStillRunsTheRealTimeSteps) {
    ToCustomer({});
    PressDeliver();
    // With a time scale of 0 the turn stands still, while the waits counted in milliseconds go on.
    // This separates the steps that hang on the turn from those that do not.
    platform::Time::SetTimeScale(0.0f);
    w.Seconds(1.0f);
    // The turn is a tween on game time and has not ended; the millisecond steps ran on regardless.
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(customer.trigger->enabled());
    EXPECT_EQ(sound->Played().size(), 1u);
    EXPECT_FALSE(orders->isOrderActive) << "the delivery was reported before the parcel left the hand";
    // Game time has to run again before the last wait, or the turn would never end and the parcel
    // would stay in the player's hand.
    platform::Time::SetTimeScale(1.0f);
    w.Seconds(0.3f);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_FALSE(customer.trigger->enabled());
}

TEST_F(CustomerTest, ActiveCustomerFollowsEnableAndDisable) {
    ToCustomer({});
    EXPECT_EQ(Customer::activeCustomer.get(), customer.customer.get());
    // Switching off the drop point disables the customer beneath it, and that has to clear the
    // shared reference so that nobody is left as the active customer.
    customer.dropPoint->SetActive(false);
    EXPECT_EQ(Customer::activeCustomer.get(), nullptr);
}

}  // namespace
}  // namespace courier::characters_test
