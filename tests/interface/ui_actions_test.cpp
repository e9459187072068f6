// The HUD's button handlers: orders, the phone, the hand buttons, delivered and failed orders, refills
// and rewards, the day end, the store and the leave-the-scene buttons.

#include <cmath>

#include "platform/log.h"
#include "tests/interface/hud_fixture.h"

namespace hud_test {
namespace {

using courier::AdjustTrackingManager;
using courier::GARemoteconfig;
using courier::MaxAdsManager;
using courier::PrefsManager;
using courier::ToastType;

// ---------------------------------------------------------------------------------------------------------
// Accept and decline

TEST_F(HudTest, AcceptStartsTheOrderEverywhere) {
    // The saved task status is the order number: the 6 comes back in the event name
    // accepted_order_6, in the attribution data and in AdjustTrackingManager::order.
    Build({.tutorial = 1, .taskStatus = 6});
    OfferOrder(90.0f);
    LiveLevel live = AddLevel();
    GlobalConstant::isPlayerOnVehicle = true;
    phone->isPickUpPhone = true;  // the player raised the phone to read the offer
    // The mode that a raised phone leaves the camera in, so that the return to SmoothFollow after
    // the accept is a real change.
    vehicleCamera->mode = courier::VehicleCameraController::Mode::Fixed;
    timer->StartTimer();
    ASSERT_TRUE(On(hub->_OrderDetailCanvas));
    // Taking the recorded ad also clears it. The result is dropped here so that the later check
    // sees just the ad requested by the accept.
    TakeInterstitial();

    // Press reports whether the button acted, so asserting it also proves that the button was
    // usable and wired to the handler.
    ASSERT_TRUE(acceptBtn->Press());

    EXPECT_TRUE(GlobalConstant::orderAccpted);
    EXPECT_TRUE(On(hub->_DeliveringCanvas));
    EXPECT_FALSE(On(hub->_OrderDetailCanvas));
    EXPECT_FALSE(On(hub->_EmptyDetailCanvas));
    EXPECT_EQ(hub->waitingText_mobile->text, "Picking Order");
    EXPECT_FALSE(hub->mobile_anim->isPlaying());
    EXPECT_FALSE(On(hub->mobile_outline));
    EXPECT_EQ(Names("progression"), std::vector<std::string>{"accepted_order_6"});
    EXPECT_EQ(TakeInterstitial(), "accept_order");
    EXPECT_TRUE(hub->mobileButton->enabled);
    EXPECT_EQ(AdjustTrackingManager::order, 6);
    EXPECT_EQ(AdjustTrackingManager::accepted_order_count, 1);
    EXPECT_EQ(LastParam("attribution", "level_started", "order"), "6");
    EXPECT_EQ(bag->boxStatusCalls, 1);
    EXPECT_FALSE(phone->isPickUpPhone) << "the raised phone is lowered";
    EXPECT_FALSE(sequence->waitingForOrderAccept);
    EXPECT_TRUE(live.pickPoint->activeSelf());
    EXPECT_TRUE(orders->isOrderActive);
    EXPECT_EQ(vehicleCamera->mode, courier::VehicleCameraController::Mode::SmoothFollow);
    // The phone now counts the delivery down instead of offering.
    world->Seconds(20.0f);
    EXPECT_FALSE(On(hub->_OrderDetailCanvas));
    // 90 seconds less the 20 just played. An offer still cycling would have replaced this value.
    EXPECT_NEAR(timer->timeLeftOrder, 70.0f, 0.1f);
}

TEST_F(HudTest, AcceptTheLevelIgnoresGivesTheFlagBackAndKeepsOffering) {
    Build({.tutorial = 1, .taskStatus = 2});
    OfferOrder(40.0f);
    sequence->currentLevel = nullptr;  // between templates: nothing can take the accept
    timer->StartTimer();
    hub->AcceptOrder();

    // An accept that no level takes must not leave the flag set, or the rest of the game would
    // treat an order as running.
    EXPECT_FALSE(GlobalConstant::orderAccpted);
    EXPECT_TRUE(timer->currentCoroutine.running());
    EXPECT_TRUE(On(hub->_OrderDetailCanvas)) << "the offer is on the phone again";
    EXPECT_FALSE(orders->isOrderActive);
    // Everything else of the accept still happened.
    EXPECT_EQ(Names("progression"), std::vector<std::string>{"accepted_order_2"});
    EXPECT_EQ(AdjustTrackingManager::accepted_order_count, 1);
    EXPECT_EQ(bag->boxStatusCalls, 1);

    // No deadline runs for the order nobody started, and the offer keeps cycling.
    world->Seconds(45.0f);
    // 45 seconds is longer than the 40 second deadline, so a deadline that was running would have
    // gone down or run out; the full 40 shows that it had not started.
    EXPECT_FLOAT_EQ(orders->currentOrderTimer, 40.0f);
    world->Seconds(16.0f);  // one 15 s offer and its 5 s pause later, a new offer is up
    EXPECT_TRUE(timer->currentCoroutine.running());

    // Once the level is live the same button takes.
    AddLevel();
    // The refused accept must leave nothing behind that blocks a later one, so the same call is
    // repeated once a level can take it.
    hub->AcceptOrder();
    EXPECT_TRUE(GlobalConstant::orderAccpted);
    EXPECT_TRUE(orders->isOrderActive);
}

TEST_F(HudTest, AcceptIgnoredWhileAnOrderRunsLeavesThatOrderAccepted) {
    Build({.tutorial = 1});
    OfferOrder(60.0f);
    AddLevel();
    hub->AcceptOrder();
    ASSERT_TRUE(GlobalConstant::orderAccpted);
    hub->AcceptOrder();  // a second accept of the same order (a scene binding, a double call)
    // The level refuses this accept as well, but here an order is running. Giving the flag back,
    // as for an offer with no level, would cut off the order in progress.
    EXPECT_TRUE(GlobalConstant::orderAccpted);
    EXPECT_TRUE(orders->isOrderActive);
    EXPECT_FALSE(On(hub->_OrderDetailCanvas));
}

TEST_F(HudTest, AcceptWithoutALevelSequenceKeepsTheFlag) {
    Build({.tutorial = 1});
    platform::Destroy(sequence->gameObject());
    // One step lets the destruction take effect before the handler looks for the sequence.
    world->Step();
    hub->AcceptOrder();
    // With no sequence in the scene nothing can refuse the accept, so the flag stays set, unlike
    // the case where the sequence has no current level.
    EXPECT_TRUE(GlobalConstant::orderAccpted);
    EXPECT_EQ(hub->OrderText->text, "Accept Order");
}

TEST_F(HudTest, DeclineKeepsTheOrderNumberForTheNextAccept) {
    Build({.tutorial = 1, .taskStatus = 4});
    OfferOrder(60.0f);
    AddLevel();
    timer->StartTimer();
    TakeInterstitial();

    ASSERT_TRUE(hub->_DeclineBtn->Press());
    EXPECT_FALSE(GlobalConstant::orderAccpted);
    EXPECT_FALSE(On(hub->_OrderDetailCanvas));
    EXPECT_TRUE(On(hub->_EmptyDetailCanvas));
    EXPECT_FALSE(On(hub->_DeliveringCanvas));
    EXPECT_EQ(TakeInterstitial(), "decline_order");
    EXPECT_EQ(AdjustTrackingManager::decline_order_count, 1);
    // Declining does not use up the number. The next accept reports 4 again, as the event list
    // further down shows.
    EXPECT_EQ(PrefsManager::TaskNumber(), 4);
    EXPECT_FALSE(timer->currentCoroutine.running());
    // The offer loop has stopped and its restart is scheduled by name, so both are checked:
    // stopped now, due again later.
    EXPECT_TRUE(timer->IsInvoking("StartTimer"));
    // Just past the five second pause.
    world->Seconds(5.1f);
    EXPECT_TRUE(On(hub->_OrderDetailCanvas)) << "the next offer comes 5 s after the decline";

    hub->AcceptOrder();
    // Names keeps the events of the whole test in order, so the decline and the accept are both in
    // the list.
    EXPECT_EQ(Names("progression"), (std::vector<std::string>{"decline_order_4", "accepted_order_4"}));
    EXPECT_EQ(AdjustTrackingManager::order, 4);
}

// ---------------------------------------------------------------------------------------------------------
// The phone on the first run

TEST_F(HudTest, FirstRunPhoneRaiseLocksTheButtonUntilTheAccept) {
    Build({.tutorial = 0});
    OfferOrder(60.0f);
    AddLevel();
    GlobalConstant::isPlayerOnVehicle = true;
    hub->mobileButton->enabled = true;  // the first mount opens it

    ASSERT_TRUE(hub->mobileButton->Press());
    EXPECT_TRUE(phone->isPickUpPhone);
    // On a first run this flag and the disabled button go together from the raise until the accept
    // clears both.
    EXPECT_TRUE(GlobalConstant::togglePhone);
    EXPECT_FALSE(hub->mobileButton->enabled);
    EXPECT_FALSE(hub->mobileButton->Press()) << "locked until the order is accepted";
    EXPECT_TRUE(phone->isPickUpPhone);
    EXPECT_EQ(Names("design"), std::vector<std::string>{"ft_toggle_phone"});

    // Called directly because the phone button is locked; the accept is what ends the lock.
    hub->AcceptOrder();
    EXPECT_TRUE(hub->mobileButton->enabled);
    EXPECT_FALSE(GlobalConstant::togglePhone);
    EXPECT_FALSE(phone->isPickUpPhone) << "accepting lowers the phone";
    EXPECT_TRUE(hub->cameraButton->interactable);
    EXPECT_TRUE(On(hub->vehicleControls));
    EXPECT_FALSE(GlobalConstant::showGetinVehicleButton);
    EXPECT_FALSE(On(hub->EnterExitBtnCycle));
    EXPECT_FALSE(On(tutorial->AcceptOrderHand));

    // Later raises in this scene neither lock the button nor report the first raise again.
    ASSERT_TRUE(hub->mobileButton->Press());
    EXPECT_TRUE(phone->isPickUpPhone);
    EXPECT_TRUE(hub->mobileButton->enabled);
    // Still one entry: the first raise was reported and this later one added nothing.
    EXPECT_EQ(Names("design"), std::vector<std::string>{"ft_toggle_phone"});
}

TEST_F(HudTest, ReturningPlayerPhoneToggleNeverLocks) {
    Build({.tutorial = 1});
    GlobalConstant::isPlayerOnVehicle = true;
    ASSERT_TRUE(hub->mobileButton->Press());
    ASSERT_TRUE(hub->mobileButton->Press());
    // Counted by the phone itself, so two presses must reach it as two toggles; a locked button
    // would have stopped the second.
    EXPECT_EQ(phone->toggleCount, 2);
    EXPECT_FALSE(GlobalConstant::togglePhone);
    EXPECT_TRUE(Names("design").empty());
}

TEST_F(HudTest, PhoneInterstitialFollowsItsRemoteSwitch) {
    Build({.tutorial = 1});
    GlobalConstant::isPlayerOnVehicle = true;
    hub->TogglePhone();
    EXPECT_EQ(TakeInterstitial(), "");
    // The switch starts off, as the empty result above shows, and is read at the time of the
    // toggle, so turning it on works without a rebuild.
    GARemoteconfig::phone_toggle_int = true;
    hub->TogglePhone();
    EXPECT_EQ(TakeInterstitial(), "toggle_phone");
}

// ---------------------------------------------------------------------------------------------------------
// The hand buttons

TEST_F(HudTest, HandButtonsRaiseTheBagEventsInOrderWithoutTestingAnything) {
    // No order, level or parcel is set up: the buttons raise their events whatever the state, and
    // it is left to the listeners to decide what to do.
    Build({.tutorial = 1});
    std::vector<std::string> heard;
    // The listeners write to one shared list, which makes the order of the events visible along
    // with their number. One press of the pick-up button gives two events and the drop button one.
    UiManager::BagPickup.Add([&] { heard.push_back("BagPickup"); });
    UiManager::BagPickupDeliveryBoy.Add([&] { heard.push_back("BagPickupDeliveryBoy"); });
    UiManager::BagDropOff.Add([&] { heard.push_back("BagDropOff"); });
    hub->PickUpHand->SetActive(true);
    hub->DropOffHand->SetActive(true);
    ASSERT_TRUE(pickUpBtn->Press());
    ASSERT_TRUE(dropBtn->Press());
    EXPECT_EQ(heard, (std::vector<std::string>{"BagPickup", "BagPickupDeliveryBoy", "BagDropOff"}));
    EXPECT_TRUE(hub->isDroping);
}

TEST_F(HudTest, FirstRunPickUpsShowTheBagHintsThenTurnTheCameraToTheCustomer) {
    Build({.tutorial = 0});
    // The player stands at the origin, so the drop point's position is also its direction.
    player->transform().SetPosition({0, 0, 0});
    AddLevel(true, {10, 0, 0});  // the drop point lies due east of the player: yaw 90
    walkerCamera->yaw = 0.0f;
    // Hidden by hand so that the second pick-up has to bring it back.
    hub->joystick->gameObject()->SetActive(false);

    hub->PickUpItem();  // at the delivery boy
    EXPECT_TRUE(hub->isPicking);
    EXPECT_FALSE(hub->isPickingAgain) << "one press does one step";
    EXPECT_TRUE(On(tutorial->PutItemInBag));
    EXPECT_TRUE(On(tutorial->VehicleBagArrow));
    EXPECT_TRUE(GlobalConstant::showPickupItemHand);
    // Longer than the camera turn takes, so an unchanged yaw means that the first press started no
    // turn.
    world->Seconds(0.6f);
    EXPECT_FLOAT_EQ(walkerCamera->yaw, 0.0f);

    tutorial->TakeitemFromBagAndDeliver->SetActive(true);
    hub->PickUpItem();  // taking the parcel out of the bag at the customer
    EXPECT_TRUE(hub->isPickingAgain);
    EXPECT_FALSE(On(tutorial->TakeitemFromBagAndDeliver));
    EXPECT_FALSE(GlobalConstant::showPickupItemHand);
    EXPECT_FALSE(GlobalConstant::showDropoffHand);
    EXPECT_TRUE(hub->joystick->gameObject()->activeSelf());
    // Caught half way: the yaw must be between 10 and 80 on its way to 90, which rules out a jump
    // straight to the end. After another 0.3 s the turn is over.
    world->Seconds(0.25f);
    EXPECT_GT(walkerCamera->yaw, 10.0f);
    EXPECT_LT(walkerCamera->yaw, 80.0f);
    world->Seconds(0.3f);
    EXPECT_NEAR(walkerCamera->yaw, 90.0f, 0.01f);

    // The third press of the run is an ordinary one.
    tutorial->TakeitemFromBagAndDeliver->SetActive(true);
    // Both latches, isPicking and isPickingAgain, are set by now, so neither first-run branch
    // applies and the hint switched on above stays up.
    hub->PickUpItem();
    EXPECT_TRUE(On(tutorial->TakeitemFromBagAndDeliver));
}

TEST_F(HudTest, CameraHeadingTowardTheDropPoint) {
    // The heading is measured clockwise from +Z seen from above: +X is 90, -Z is 180 and -X is
    // 270, not -90. Height plays no part, so a drop point at (5, 3, 5) gives 45.
    Build({.tutorial = 1});
    struct Case {
        platform::Vec3 drop;
        float offset, yaw;
    };
    // The offset is added after the heading has been brought into 0 to 360, and the sum is not
    // wrapped: a heading of 270 with an offset of 120 gives 390.
    const Case cases[] = {
        {{0, 0, 5}, 0, 0},      {{5, 0, 0}, 0, 90},        {{0, 0, -5}, 0, 180},
        {{-5, 0, 0}, 0, 270},   {{5, 3, 5}, 0, 45},        {{0, 0, 5}, 30, 30},
        {{-5, 0, 0}, 120, 390}, {{0, 0, 0.000001f}, 0, 0},  // too short to normalise: looks along +Z
    };
    player->transform().SetPosition({0, 0, 0});
    LiveLevel live = AddLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.drop.x << "," << c.drop.y << "," << c.drop.z << " +" << c.offset);
        live.dropPoint->transform().SetPosition(c.drop);
        // Set back for each case, so that one case's final yaw cannot pass for the next one's
        // result.
        walkerCamera->yaw = 0.0f;
        hub->ChangeCamRotation(c.offset);
        // Just over the half second the turn takes, so the final value is read.
        world->Seconds(0.55f);
        EXPECT_NEAR(walkerCamera->yaw, c.yaw, 0.01f);
    }
}

TEST_F(HudTest, PickUpAskesForItsAdOnlyWhenSwitchedOnAndDropsTheGetInOutline) {
    Build({.tutorial = 1});
    // Turned on first, since a pick-up has to remove it.
    hub->ShowEnterVehicleOutline();
    hub->PickUpItem();
    EXPECT_EQ(TakeInterstitial(), "");
    EXPECT_FALSE(On(hub->enterBtnOutLine));
    // One switch governs several ads. With it on, both the pick-up and the drop into the bag
    // request their own placement.
    GARemoteconfig::pickupItemAd_Status = true;
    hub->PickUpItem();
    EXPECT_EQ(TakeInterstitial(), "pickup_item");
    hub->DropItemInBag();
    EXPECT_EQ(TakeInterstitial(), "dropoff_item");
}

TEST_F(HudTest, FirstRunDropInBagPointsBackToTheVehicle) {
    Build({.tutorial = 0});
    tutorial->VehicleBagArrow->SetActive(true);
    hub->EnterExitBtnCycle->SetActive(true);
    // Starts closed so that the drop has to open it: after filling the bag, the player must be
    // able to get back in.
    GlobalConstant::showGetinVehicleButton = false;
    hub->DropItemInBag();
    EXPECT_TRUE(On(tutorial->EnterVehicleAgainToDeliverOrder));
    EXPECT_TRUE(On(tutorial->EnterehicleHand));
    EXPECT_FALSE(On(tutorial->VehicleBagArrow));
    EXPECT_TRUE(On(hub->enterBtnOutLine));
    EXPECT_TRUE(GlobalConstant::showGetinVehicleButton);
    EXPECT_FALSE(GlobalConstant::showPickupItemHand);
    EXPECT_FALSE(On(hub->EnterExitBtnCycle));
    // The joystick goes away at this step; on a first run the second pick-up brings it back.
    EXPECT_FALSE(hub->joystick->gameObject()->activeSelf());
}

TEST_F(HudTest, DropInBagHintsFollowWhereTheParcelEndedUp) {
    Build({.tutorial = 1});
    // A listener that keeps the parcel in hand (the bag refused it): the get-in outline takes over.
    GlobalConstant::isItemInHand = true;
    // Puts up the drop hand's outline, which the drop must take down whichever way the parcel
    // goes.
    hub->PlayDrophandAnim();
    hub->DropItemInBag();
    EXPECT_TRUE(On(hub->enterBtnOutLine));
    EXPECT_FALSE(On(hub->dropHandOutLine));

    // The parcel went into the bag: the drop hand and its outline go.
    GlobalConstant::isItemInHand = false;
    hub->enterBtnOutLine->SetActive(false);
    // The bag sets this flag while the event is being raised. The handler must therefore look at
    // the flags after raising BagDropOff; looking earlier would pick the wrong hint.
    UiManager::BagDropOff.Add([] { GlobalConstant::isAnythingInBag = true; });
    hub->DropOffHand->SetActive(true);
    hub->PlayDrophandAnim();
    ASSERT_TRUE(dropBtn->Press());
    EXPECT_FALSE(On(hub->DropOffHand));
    EXPECT_FALSE(On(hub->dropHandOutLine));
    EXPECT_FALSE(On(hub->enterBtnOutLine));
}

// One row of the delivery table. The five flags on the first line describe the scene to build, and
// the three on the second say what the press must lead to.
struct DeliverCase {
    const char* name;
    bool sequence, level, dropActive, pickPhase, customer;
    bool customerAsked, toastAndDrop, ad;
};

class HudDeliverTest : public HudTest, public ::testing::WithParamInterface<DeliverCase> {};

// There are three outcomes. With everything in place the customer is asked, with nothing to
// deliver the notice appears and the bag drop is raised, and without a sequence or customer
// nothing happens, not even the ad.
TEST_P(HudDeliverTest, DeliverGoesToTheCustomerOnlyWhenThereIsSomethingToDeliver) {
    const DeliverCase& c = GetParam();
    Build({.tutorial = 1});
    // Switched on so that the ad column depends on the scene alone.
    GARemoteconfig::pickupItemAd_Status = true;
    LiveLevel live = AddLevel(c.customer);
    live.dropPoint->SetActive(c.dropActive);
    sequence->isPickPhase = c.pickPhase;
    // Clears just the sequence's reference. The level's objects still exist, so the customer can
    // still be checked for not having been asked.
    if (!c.level) sequence->currentLevel = nullptr;
    if (!c.sequence) {
        platform::Destroy(sequence->gameObject());
        world->Step();
    }
    GlobalConstant::isItemInHand = true;
    int drops = 0;
    // Counts the event, so that a drop raised twice would fail as well as a missing one.
    UiManager::BagDropOff.Add([&] { ++drops; });
    TakeInterstitial();

    hub->DropOffHandforCustomer->SetActive(true);
    ASSERT_TRUE(deliverBtn->Press());

    // The row without a customer has none to look at.
    if (live.customer) {
        EXPECT_EQ(live.customer->isDroppingOff(), c.customerAsked);
    }
    EXPECT_EQ(On(hub->_donthaveItemInHand), c.toastAndDrop);
    EXPECT_EQ(drops, c.toastAndDrop ? 1 : 0);
    EXPECT_EQ(TakeInterstitial(), c.ad ? "dropOffCustomer" : "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Deliver, HudDeliverTest,
    ::testing::Values(
        //          name               seq    level  drop   pick   cust   asked  toast  ad
        DeliverCase{"Deliverable",     true,  true,  true,  false, true,  true,  false, true},
        DeliverCase{"PickPhase",       true,  true,  true,  true,  true,  false, true,  true},
        DeliverCase{"DropPointHidden", true,  true,  false, false, true,  false, true,  true},
        DeliverCase{"NoLevel",         true,  false, true,  false, true,  false, true,  true},
        DeliverCase{"NoCustomer",      true,  true,  true,  false, false, false, false, false},
        DeliverCase{"NoSequence",      false, true,  true,  false, true,  false, false, false}),
    [](const ::testing::TestParamInfo<DeliverCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(HudTest, DeliverAdStaysOffWithItsSwitch) {
    Build({.tutorial = 1});
    AddLevel();
    hub->DeliverToCustomer();
    EXPECT_EQ(TakeInterstitial(), "");
    // The notice appears although no ad was requested, so the switch controls the ad and nothing
    // else in the handler.
    EXPECT_TRUE(On(hub->_donthaveItemInHand));
}

// ---------------------------------------------------------------------------------------------------------
// Delivered and failed

TEST_F(HudTest, DeliveredOrderReportsItsOwnNumberThenMovesOn) {
    Build({.tutorial = 1, .day = 3, .taskStatus = 3});
    // The panel offering extra time is put up first, because a delivery has to take it down.
    hub->ShowTimePanel();
    GlobalConstant::showGetinVehicleButton = false;
    hub->OrderDeliverSuccefully();
    // The event carries number 3 although the saved number is 4 afterwards: the report has to come
    // before the advance, or it would name the next order.
    EXPECT_EQ(Names("progression"), std::vector<std::string>{"delivered_order_3"});
    EXPECT_EQ(LastParam("attribution", "level_finished", "order"), "3");
    // The saved day is 3 as well and is reported beside the order number.
    EXPECT_EQ(LastParam("attribution", "level_finished", "day_count"), "3");
    EXPECT_EQ(LastParam("attribution", "level_finished", "delivered_order_count"), "1");
    EXPECT_EQ(world->SavedInt("taskStatus"), 4) << "saved and flushed";
    EXPECT_TRUE(GlobalConstant::showGetinVehicleButton);
    EXPECT_FALSE(On(hub->IncreaseTime_Panel));
    EXPECT_EQ(hub->TaskNumberText->text, "1/3");
}

TEST_F(HudTest, FailedOrderKeepsItsNumberAndShowsTheFailedBar) {
    Build({.tutorial = 1, .taskStatus = 5});
    // The latches are set as they would be in the middle of a delivery, so the test can tell
    // whether the failure clears them.
    hub->isPicking = hub->isPickingAgain = hub->isDroping = true;
    GlobalConstant::isItemInHand = true;
    hub->ShowDropOffHand();
    hub->ShowTimePanel();
    hub->OrderFailToDeliver();
    EXPECT_EQ(Names("progression"), std::vector<std::string>{"failed_order_5"});
    EXPECT_EQ(LastParam("attribution", "level_finished", "failed_order_count"), "1");
    EXPECT_EQ(LastParam("attribution", "level_finished", "order"), "5");
    // A failed order keeps its number, so the retry is again order 5; a delivery is what moves it
    // on.
    EXPECT_EQ(PrefsManager::TaskNumber(), 5);
    EXPECT_TRUE(On(hub->FailedBar));
    EXPECT_FALSE(On(hub->IncreaseTime_Panel));
    EXPECT_FALSE(On(hub->DropOffHand));
    EXPECT_TRUE(hub->isPicking) << "past the first run the latches stay";
    // A failure does not count toward the day's three orders, whereas the delivered order above
    // gives 1/3.
    EXPECT_EQ(hub->TaskNumberText->text, "0/3");
}

TEST_F(HudTest, FirstRunFailureRewindsTheHintsForTheRetry) {
    Build({.tutorial = 0});
    // Everything is first put into the state of a delivery in progress, each flag the opposite of
    // what the reset must leave. isTut2 and tut1 are the exception: they are set to show that the
    // reset leaves them alone.
    hub->isPicking = hub->isPickingAgain = hub->isDroping = true;
    hub->isTut2 = hub->tut1 = true;
    gameControl->isTut = true;
    GlobalConstant::showGetinVehicleButton = false;
    GlobalConstant::showPickupItemHand = true;
    GlobalConstant::showDropoffHand = false;
    // The hints are listed as pointers to members, so one loop can switch them on here and a
    // matching one can check them after the failure. A hint added to the reset belongs in both
    // lists.
    for (HintRef hint :
         {&courier::TutorialManager::ExitFromVehicleHand, &courier::TutorialManager::PickItemHand,
          &courier::TutorialManager::DeilverOrderToCustomer,
          &courier::TutorialManager::TakeitemFromBagAndDeliver})
        (tutorial->*hint)->SetActive(true);
    hub->EnterExitBtnCycle->SetActive(true);
    hub->PickUpHand->SetActive(true);
    hub->joystick->gameObject()->SetActive(false);
    // The stick is left pushed to the side while hidden. Showing it again without clearing this
    // would make the player walk off alone.
    hub->joystick->SetInput(1.0f, 0.0f);

    hub->OrderFailToDeliver();

    EXPECT_FALSE(hub->isPicking);
    EXPECT_FALSE(hub->isPickingAgain);
    EXPECT_FALSE(hub->isDroping);
    EXPECT_TRUE(hub->isTut2) << "never cleared within a scene";
    EXPECT_TRUE(hub->tut1);
    EXPECT_FALSE(gameControl->isTut);
    EXPECT_TRUE(GlobalConstant::showGetinVehicleButton);
    EXPECT_FALSE(GlobalConstant::showPickupItemHand);
    EXPECT_TRUE(GlobalConstant::showDropoffHand);
    for (HintRef hint :
         {&courier::TutorialManager::ExitFromVehicleHand, &courier::TutorialManager::PickItemHand,
          &courier::TutorialManager::DeilverOrderToCustomer,
          &courier::TutorialManager::TakeitemFromBagAndDeliver})
        EXPECT_FALSE(On(tutorial->*hint));
    EXPECT_FALSE(On(hub->EnterExitBtnCycle));
    EXPECT_FALSE(On(hub->PickUpHand));
    EXPECT_TRUE(hub->joystick->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hub->joystick->Horizontal(), 0.0f);

    // The retried order's first pick-up shows the bag hints again.
    hub->PickUpItem();
    EXPECT_TRUE(On(tutorial->PutItemInBag));
}

TEST_F(HudTest, CashPanelShowsThePendingAmount) {
    Build();
    hub->UpdateCashPanel(55);
    EXPECT_EQ(hub->cashRewardText->text, "+55");
    EXPECT_TRUE(On(hub->GetRewardedPanel));
}

// ---------------------------------------------------------------------------------------------------------
// Refills and rewards

struct RefillCase {
    // Also the test's name suffix, so it may hold just letters, digits and underscores.
    const char* name;
    // True tests the fuel button, false the stamina button; the gauge not chosen is the control.
    bool fuelRefill;
    int money;
    // Whether the player can afford the refill, which costs 10.
    bool pays;
};

class HudRefillTest : public HudTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(HudRefillTest, CashRefillPaysTenOrOpensTheNoCashDialog) {
    const RefillCase& c = GetParam();
    // The rows sit on both sides of the price: 9 is refused and leaves the money as it was, 10
    // pays and leaves 0, and 250 leaves 240.
    Build({.tutorial = 1, .money = c.money});
    // Both gauges start empty, so filling the wrong one would be noticed as well as failing to
    // fill the right one.
    fuel->currentFuel = 0.0f;
    stamina->currentStamina = 0.0f;
    hub->LowFuelPanel->SetActive(true);
    platform::Ref<GameObject> dialog = c.fuelRefill ? hub->OutOffFuelDialouge : hub->OutOffStamina;
    dialog->SetActive(true);

    ASSERT_TRUE((c.fuelRefill ? fuelOnCash : staminaOnCash)->Press());

    EXPECT_EQ(wallet->playerMoney, c.pays ? c.money - 10 : c.money);
    // The text starts out empty and is written on a payment, so a refused refill must leave it
    // empty and not show the old amount.
    EXPECT_EQ(hub->moneyText->text, c.pays ? std::to_string(c.money - 10) : std::string());
    EXPECT_FLOAT_EQ(c.fuelRefill ? fuel->currentFuel : stamina->currentStamina, c.pays ? 100.0f : 0.0f);
    EXPECT_FLOAT_EQ(c.fuelRefill ? stamina->currentStamina : fuel->currentFuel, 0.0f);
    EXPECT_EQ(On(hub->NoCashDialouge), !c.pays);
    // A refused refill keeps the dialog open behind the no-cash one, so the player can still
    // choose the other way to refill.
    EXPECT_EQ(On(dialog), !c.pays);
    EXPECT_EQ(On(hub->LowFuelPanel), !c.pays);
    EXPECT_EQ(AdjustTrackingManager::fuel_buy_count, c.pays && c.fuelRefill ? 1 : 0);
    EXPECT_EQ(AdjustTrackingManager::stamina_buy_count, c.pays && !c.fuelRefill ? 1 : 0)
        << "a paid stamina refill is counted for the order's finish record";
    // The default of -1 cannot be mistaken for an amount, so a missing saved value fails the
    // check.
    EXPECT_EQ(world->SavedInt("PlayerMoney", -1), c.pays ? c.money - 10 : c.money);
}

INSTANTIATE_TEST_SUITE_P(Refills, HudRefillTest,
                         ::testing::Values(RefillCase{"FuelWithNine", true, 9, false},
                                           RefillCase{"FuelWithTen", true, 10, true},
                                           RefillCase{"FuelWithPlenty", true, 250, true},
                                           RefillCase{"StaminaWithNine", false, 9, false},
                                           RefillCase{"StaminaWithTen", false, 10, true}),
                         [](const ::testing::TestParamInfo<RefillCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(HudTest, RewardedRefillsActOnlyOnTheReward) {
    Build({.tutorial = 1});
    fuel->currentFuel = 0.0f;
    stamina->currentStamina = 0.0f;
    hub->OutOffFuelDialouge->SetActive(true);
    hub->LowFuelPanel->SetActive(true);

    // The request just names the placement. The refill waits for the reward, which EarnReward
    // delivers.
    hub->AddFuelOnVideo();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "fuel_add");
    world->Seconds(1.0f);  // no reward earned: nothing changes
    EXPECT_FLOAT_EQ(fuel->currentFuel, 0.0f);
    EXPECT_TRUE(On(hub->OutOffFuelDialouge));
    EarnReward();
    EXPECT_FLOAT_EQ(fuel->currentFuel, 100.0f);
    EXPECT_FALSE(On(hub->OutOffFuelDialouge));
    EXPECT_FALSE(On(hub->LowFuelPanel));
    EXPECT_EQ(AdjustTrackingManager::fuel_rewarded_count, 1);

    hub->OutOffStamina->SetActive(true);
    hub->AddStaminaOnVideo();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "stamina_add");
    EarnReward();
    EXPECT_FLOAT_EQ(stamina->currentStamina, 100.0f);
    EXPECT_FALSE(On(hub->OutOffStamina));
    EXPECT_EQ(AdjustTrackingManager::stamina_rewarded_count, 1);
    EXPECT_EQ(wallet->playerMoney, 0) << "rewarded refills cost nothing";
}

TEST_F(HudTest, RewardedCashCreditsOneHundredThroughTheCoinPipeline) {
    Build({.tutorial = 1, .money = 3});
    hub->NoCashDialouge->SetActive(true);
    hub->WatchAdToGetCash();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "get_cash_100");
    EarnReward();
    // The reward sets a pending amount. The wallet is credited later by the coin animation, so the
    // total, 3 + 100 = 103, is checked after a wait.
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 100);
    EXPECT_EQ(coins->cashBursts, 1);
    EXPECT_FALSE(On(hub->NoCashDialouge));
    EXPECT_EQ(AdjustTrackingManager::store_rewarded_cash_count, 1);
    world->Seconds(1.5f);
    EXPECT_EQ(wallet->playerMoney, 103);
    EXPECT_EQ(hub->moneyText->text, "103");
}

TEST_F(HudTest, ExtraTimeAddsSixtySecondsToBothClocksAndTheOfferCanReturn) {
    Build({.tutorial = 1});
    OfferOrder(30.0f);
    AddLevel();
    hub->AcceptOrder();
    world->Seconds(15.5f);  // 14.5 s left: the offer is up
    ASSERT_TRUE(On(hub->IncreaseTime_Panel));
    ASSERT_TRUE(timer->canShowTimePanel);
    // Two clocks run for one order: the countdown on the phone and the order manager's deadline.
    // Both are remembered because the extra time must reach both; if one were missed, the order
    // could fail while the phone still showed time.
    const float phoneBefore = timer->timeLeftOrder;
    const float deadlineBefore = orders->currentOrderTimer;
    platform::Time::SetTimeScale(0.0f);  // the ad pauses the game

    hub->WatchVideoGetMinutes();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "timeAdded");
    EarnReward();
    // 14.5 seconds left plus 60 gives 74.5.
    EXPECT_NEAR(timer->timeLeftOrder, phoneBefore + 60.0f, 0.001f);
    EXPECT_NEAR(orders->currentOrderTimer, deadlineBefore + 60.0f, 0.001f);
    // This latch is set while the offer has been shown for the present stretch. Clearing it lets
    // the offer come up a second time.
    EXPECT_FALSE(timer->canShowTimePanel);
    EXPECT_FALSE(On(hub->IncreaseTime_Panel));
    // The reward has to start time again, or the waits below would not move the clocks.
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);

    // 74.5 less 59 leaves 15.5, just above the limit of 15; one more second leaves 14.5 and brings
    // the offer back.
    world->Seconds(59.0f);  // about 15.5 s left: not yet
    EXPECT_FALSE(On(hub->IncreaseTime_Panel));
    world->Seconds(1.0f);
    EXPECT_TRUE(On(hub->IncreaseTime_Panel)) << "the offer returns at 15 s left";
    EXPECT_TRUE(orders->isOrderActive);
}

TEST_F(HudTest, ExtraTimeArrivingAfterItsOrderFailedLeavesTheNextOrderAlone) {
    Build({.tutorial = 1});
    OfferOrder(30.0f);
    AddLevel();
    hub->AcceptOrder();
    world->Seconds(15.5f);
    ASSERT_TRUE(On(hub->IncreaseTime_Panel));
    // The ad is requested with 14.5 seconds left, so the 15 seconds that follow end the order
    // before the reward arrives.
    hub->WatchVideoGetMinutes();
    world->Seconds(15.0f);  // the deadline runs out while the ad plays
    ASSERT_FALSE(orders->isOrderActive);
    world->Seconds(2.5f);  // the same record is offered again with its whole deadline
    ASSERT_FLOAT_EQ(orders->currentOrderTimer, 30.0f);

    platform::LogCapture log;
    // The reward belongs to an order that is over. It must be dropped with a warning, because the
    // deadline it would extend now belongs to the next offer.
    EarnReward();
    EXPECT_FLOAT_EQ(orders->currentOrderTimer, 30.0f);
    EXPECT_TRUE(log.Contains("after its order ended", platform::LogLevel::Warning));
    AddLevel();
    hub->AcceptOrder();
    world->Seconds(1.0f);
    // 30 less 1. Had the late reward been kept and added on the accept, this would read about 89.
    EXPECT_NEAR(orders->currentOrderTimer, 29.0f, 0.05f);
    EXPECT_NEAR(timer->timeLeftOrder, 29.0f, 0.05f);
}

TEST_F(HudTest, RewardArrivingAfterTheHudIsGoneChangesNothing) {
    Build({.tutorial = 1});
    fuel->currentFuel = 0.0f;
    hub->AddFuelOnVideo();
    // The HUD goes while the ad is still open. The reward then arrives with no HUD behind it, so
    // neither the gauge nor the counter may change.
    platform::Destroy(hub->gameObject());
    world->Step();
    EarnReward();
    EXPECT_FLOAT_EQ(fuel->currentFuel, 0.0f);
    EXPECT_EQ(AdjustTrackingManager::fuel_rewarded_count, 0);
}

TEST_F(HudTest, RewardedRequestWithoutTheRewardedEntryIsReported) {
    Build({.tutorial = 1});
    platform::Destroy(rewarded->gameObject());
    world->Step();
    // Opened after the object is gone, so the log holds just what the request itself writes.
    platform::LogCapture log;
    hub->WatchAdToDoubleCash();
    EXPECT_TRUE(log.Contains("rv_double_cash", platform::LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------------
// Day end

TEST_F(HudTest, DayEndSequenceRunsOnRealTimeThenStartsTheNewDay) {
    Build({.tutorial = 1});
    int levelBuilds = 0;
    // The level list is replaced by one entry whose builder counts its calls, which shows when the
    // level is rebuilt.
    sequence->levelData = {{"Order 1", [&](platform::Engine& e) {
                                ++levelBuilds;
                                return e.CreateObject("Level");
                            }}};
    // With game time stopped, a sequence that used scaled time would get stuck on the black
    // screen.
    platform::Time::SetTimeScale(0.0f);
    hub->DayEndScene();
    EXPECT_TRUE(On(hub->blackFading));
    // The stages last 1, 2 and 2 seconds. Each is checked just before and just after its end, at
    // 0.98 and 1.02, 2.98 and 3.02, 4.98 and 5.02 seconds, so a change in one length shows at that
    // stage.
    world->Seconds(0.98f);
    EXPECT_TRUE(On(hub->blackFading));
    world->Seconds(0.04f);
    EXPECT_FALSE(On(hub->blackFading));
    EXPECT_TRUE(On(hub->whiteFading));
    world->Seconds(1.96f);
    EXPECT_TRUE(On(hub->whiteFading));
    world->Seconds(0.04f);
    EXPECT_FALSE(On(hub->whiteFading));
    EXPECT_TRUE(On(hub->startNewDayPanel));
    world->Seconds(1.96f);
    EXPECT_EQ(dayCycle->newDayCalls, 0);
    EXPECT_EQ(levelBuilds, 0);
    world->Seconds(0.04f);
    EXPECT_EQ(dayCycle->newDayCalls, 1);
    EXPECT_EQ(levelBuilds, 1) << "the current level is built again for the new day";
    EXPECT_TRUE(On(hub->startNewDayPanel)) << "scene data closes it";
}

TEST_F(HudTest, GoHomePlainPayoutClosesThePanelSoNeitherButtonPaysAgain) {
    Build({.tutorial = 1});
    hub->GoToHomePanel->SetActive(true);
    world->Step();
    ASSERT_TRUE(only120->Press());
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 120);
    EXPECT_EQ(hub->cashRewardText->text, "+120");
    EXPECT_TRUE(On(hub->GetRewardedPanel));
    // Shows that the payout also moves the day on: the home point is set and the new day started
    // once each.
    EXPECT_EQ(gameManager->activeHomePointCalls, 1);
    EXPECT_EQ(dayCycle->newDayCalls, 1);
    EXPECT_FALSE(On(hub->GoToHomePanel));

    // The same day end can be paid neither again nor doubled.
    EXPECT_FALSE(only120->Press());
    EXPECT_FALSE(doubleCash->Press());
    // No ad was requested, so a reward arriving now must not pay the doubled amount.
    EarnReward();
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 120);
    EXPECT_EQ(gameManager->activeHomePointCalls, 1);
    EXPECT_EQ(AdjustTrackingManager::double_rewarded_cash_count, 0);

    // Shown again at the next day end, it pays again.
    hub->GoToHomePanel->SetActive(true);
    ASSERT_TRUE(only120->Press());
    EXPECT_EQ(gameManager->activeHomePointCalls, 2);
}

TEST_F(HudTest, DoubledPayoutAfterTheAdClosesThePanel) {
    Build({.tutorial = 1});
    hub->GoToHomePanel->SetActive(true);
    hub->WatchAdToDoubleCash();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "rv_double_cash");
    // Asking for the ad pays nothing yet and leaves the day end open; the reward does the rest.
    EXPECT_EQ(gameManager->activeHomePointCalls, 0);
    EarnReward();
    // Twice the plain payout of 120.
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 240);
    EXPECT_EQ(hub->cashRewardText->text, "+240");
    EXPECT_TRUE(On(hub->GetRewardedPanel));
    EXPECT_FALSE(On(hub->GoToHomePanel));
    EXPECT_EQ(gameManager->activeHomePointCalls, 1);
    EXPECT_EQ(AdjustTrackingManager::double_rewarded_cash_count, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Store

TEST_F(HudTest, StoreOpensWithoutAnOrder) {
    Build({.tutorial = 1});
    ASSERT_TRUE(storeButton->Press());
    EXPECT_TRUE(On(hub->storepanel));
    EXPECT_FALSE(On(hub->CashBar));
    EXPECT_EQ(TakeInterstitial(), "store_button");
}

TEST_F(HudTest, StoreDuringAnOrderShowsOneNoticeAtATime) {
    Build({.tutorial = 1});
    // Set directly, since the store button looks at whether an order is running and not at its
    // details.
    orders->isOrderActive = true;
    platform::Time::SetTimeScale(0.0f);  // the notice runs on real time
    ASSERT_TRUE(storeButton->Press());
    EXPECT_TRUE(On(hub->completeOrderFirst));
    EXPECT_FALSE(On(hub->storepanel));
    EXPECT_EQ(TakeInterstitial(), "");
    world->Seconds(0.5f);
    ASSERT_TRUE(storeButton->Press());  // ignored while the notice is up
    world->Seconds(0.52f);              // 1.02 s after the first press
    EXPECT_FALSE(On(hub->completeOrderFirst));
    // The flag is true again once the notice has ended, which is why the next press is accepted.
    EXPECT_TRUE(hub->isShowAd);
    // That brings the time to 1.52 s. A run started by the ignored press at 0.5 s would have ended
    // at 1.5 s and changed something.
    world->Seconds(0.5f);  // where a second notice run would have ended: nothing changes
    ASSERT_TRUE(storeButton->Press());
    EXPECT_TRUE(On(hub->completeOrderFirst));
    // Half way through the new notice, which should last a full second from its own press.
    world->Seconds(0.5f);
    EXPECT_TRUE(On(hub->completeOrderFirst)) << "the earlier press left no run to cut this notice short";
    EXPECT_FALSE(On(hub->storepanel));
}

TEST_F(HudTest, StoreBackAdOnEverySecondClosingThroughTheDirectRequest) {
    Build({.tutorial = 1});
    // Shut the ordinary interstitial gate: only a direct request gets through.
    GARemoteconfig::ActiveFirstAdAfterLevel = 1;
    platform::PlayerPrefs::SetInt("activeInterAds", 0);
    // Indexed by closing number less one: closings 2 and 4 request the ad, and 1, 3 and 5 do not.
    const char* expected[] = {"", "store_back", "", "store_back", ""};
    for (int closing = 1; closing <= 5; ++closing) {
        SCOPED_TRACE(closing);
        hub->OpenStore();
        // Drops whatever opening the store recorded, so the check below sees the closing alone.
        TakeInterstitial();
        ASSERT_TRUE(storeClose->Press());
        EXPECT_EQ(TakeInterstitial(), expected[closing - 1]);
        EXPECT_EQ(hub->storeCloseCount, closing);
        EXPECT_FALSE(On(hub->storepanel));
        EXPECT_TRUE(On(hub->CashBar));
    }
}

TEST_F(HudTest, OnceAdsAreRemovedNeitherTheStoreBackNorTheRestartShowsAnInterstitial) {
    Build({.tutorial = 1});
    PrefsManager::RemoveAdsPurchased(1);  // what the day-7 gift saves
    // Two closings, because the second is the one that would request the ad.
    for (int closing = 1; closing <= 2; ++closing) {
        hub->OpenStore();
        ASSERT_TRUE(storeClose->Press());
    }
    EXPECT_EQ(hub->storeCloseCount, 2);
    hub->RestartGame();
    // Read once at the end, so an ad recorded by the closings or by the restart would show up
    // here.
    EXPECT_EQ(TakeInterstitial(), "");
}

TEST_F(HudTest, VehicleCongratsContinueClosesTheStoreOnly) {
    Build({.tutorial = 1});
    hub->OpenStore();
    // Clears the ad of the store button, since the check below is for the placement of the
    // continue button.
    TakeInterstitial();
    hub->ContinueVehicleCongrats();
    EXPECT_FALSE(On(hub->storepanel));
    EXPECT_FALSE(On(hub->CashBar)) << "the cash bar stays as it was";
    EXPECT_EQ(TakeInterstitial(), "unlock_vehicle_continue");
}

// ---------------------------------------------------------------------------------------------------------
// Other buttons

TEST_F(HudTest, HeadlightButtonFlipsTheSwitchAndTheCurrentVehiclesLight) {
    Build({.tutorial = 1});
    // Starts dark so that the first press has to light it. Both the saved switch and the lamp are
    // checked, as they must not drift apart.
    props->headLight->SetActive(false);
    hub->HeadLightFun();
    EXPECT_TRUE(gameManager->headlightStatus);
    EXPECT_TRUE(props->headLight->activeSelf());
    hub->HeadLightFun();
    EXPECT_FALSE(gameManager->headlightStatus);
    EXPECT_FALSE(props->headLight->activeSelf());
}

TEST_F(HudTest, PauseAndResume) {
    Build({.tutorial = 1});
    hub->PauseGame();
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_EQ(Names("design"), std::vector<std::string>{"pause_game"});
    hub->ResumeGame();
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
}

struct LeaveCase {
    const char* name;
    // Picks one of the two ways out: true restarts the game, false goes to the menu. Both end in
    // the same scene but reset different flags.
    bool restart;
};

class HudLeaveTest : public HudTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(HudLeaveTest, LeavingResetsItsFlagsStopsThePhoneAndLoadsTheMenu) {
    const bool restart = GetParam().restart;
    Build({.tutorial = 1});
    int menuBuilds = 0;
    // Registered first so that the menu gets scene index 1, which the last check relies on.
    world->e().AddScene("Splash", [](platform::Engine&) {});
    world->e().AddScene("MainMenu", [&](platform::Engine&) { ++menuBuilds; });
    // Usual gate shut, so a recorded restart ad proves the direct request.
    GARemoteconfig::ActiveFirstAdAfterLevel = 1;
    platform::PlayerPrefs::SetInt("activeInterAds", 0);

    timer->StartTimer();
    ASSERT_TRUE(timer->currentCoroutine.running());
    // Both ways out are reachable while the game is paused, so both have to set time running
    // again.
    platform::Time::SetTimeScale(0.0f);
    // Every flag away from its restart value.
    GlobalConstant::showDropoffHand = GlobalConstant::showGetinVehicleButton =
        GlobalConstant::showPickupItemHand = false;
    GlobalConstant::playerOnDropPoint = GlobalConstant::isPlayerOnVehicle = GlobalConstant::isItemInHand =
        GlobalConstant::isAnythingInBag = GlobalConstant::orderAccpted = GlobalConstant::togglePhone = true;
    GlobalConstant::CoinsToAdd = 77;
    GlobalConstant::isFrontCameraView = GlobalConstant::isBikerActive = GlobalConstant::ShowGiftPanel =
        GlobalConstant::canActiveTutorialLine = true;

    restart ? hub->RestartGame() : hub->LoadHomeScene();

    // value is what the flag holds after leaving; the other two are what it must be after a
    // restart and after going home.
    struct Flag {
        const char* name;
        bool value, onRestart, onHome;
    };
    // The rows are filled in after the call, so they hold the results. A restart sets the three
    // show flags back to true, while going home leaves them false and also leaves togglePhone set.
    // The last four keep their true either way.
    const Flag flags[] = {
        {"showDropoffHand", GlobalConstant::showDropoffHand, true, false},
        {"showGetinVehicleButton", GlobalConstant::showGetinVehicleButton, true, false},
        {"showPickupItemHand", GlobalConstant::showPickupItemHand, true, false},
        {"playerOnDropPoint", GlobalConstant::playerOnDropPoint, false, false},
        {"isPlayerOnVehicle", GlobalConstant::isPlayerOnVehicle, false, false},
        {"isItemInHand", GlobalConstant::isItemInHand, false, false},
        {"isAnythingInBag", GlobalConstant::isAnythingInBag, false, false},
        {"orderAccpted", GlobalConstant::orderAccpted, false, false},
        {"togglePhone", GlobalConstant::togglePhone, false, true},
        {"isFrontCameraView", GlobalConstant::isFrontCameraView, true, true},
        {"isBikerActive", GlobalConstant::isBikerActive, true, true},
        {"ShowGiftPanel", GlobalConstant::ShowGiftPanel, true, true},
        {"canActiveTutorialLine", GlobalConstant::canActiveTutorialLine, true, true},
    };
    for (const Flag& f : flags) EXPECT_EQ(f.value, restart ? f.onRestart : f.onHome) << f.name;
    // Coins still waiting to be credited are not reset by either exit.
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 77);

    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(timer->currentCoroutine.running());
    EXPECT_EQ(AdjustTrackingManager::restartCount, restart ? 1 : 0);
    EXPECT_EQ(Names("design"), std::vector<std::string>{restart ? "restart_game" : "goToMainMenu"});
    EXPECT_EQ(TakeInterstitial(), restart ? "restart_game" : "");

    // The scene changes on the next step, so what was checked above happened inside the call
    // itself.
    world->Step();
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_EQ(world->e().activeSceneIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Leave, HudLeaveTest,
                         ::testing::Values(LeaveCase{"Restart", true}, LeaveCase{"Home", false}),
                         [](const ::testing::TestParamInfo<LeaveCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(HudTest, PrivacyButtonOpensTheConfiguredPage) {
    Build({.tutorial = 1});
    hub->privacyPolicyUrl = "https://courier.test/privacy";
    hub->PrivacyPolicy();
    // The whole list is compared, so opening the page twice would fail too.
    EXPECT_EQ(platform::Application::openedURLs(), std::vector<std::string>{"https://courier.test/privacy"});
}

TEST_F(HudTest, FirstRunEnterButtonAndVehicleStatus) {
    Build({.tutorial = 0});
    hub->EnteInVehicleOnTut();
    EXPECT_EQ(Names("design"), std::vector<std::string>{"ft_getin_vehicle"});
    hub->EnteInVehicle();
    EXPECT_TRUE(hub->EnterVehicleStatus);
    hub->ExitFromVehicle();
    EXPECT_FALSE(hub->EnterVehicleStatus);
}

TEST_F(HudTest, RewardedVehiclePanelShowsTheBikePictureOnlyForAMotorcycle) {
    Build({.tutorial = 1});
    const std::pair<courier::VehicleType, const char*> cases[] = {{courier::VehicleType::Car, "car"},
                                                                  {courier::VehicleType::Cycle, "car"},
                                                                  {courier::VehicleType::Motorcycle, "bike"}};
    for (const auto& [type, sprite] : cases) {
        // Hidden again before each type, so that the button has to be switched on anew.
        hub->HideRewardedVideoPanel();
        EXPECT_FALSE(On(hub->RV_VehicleButton));
        hub->ShowRewardedVehiclePanel(type);
        EXPECT_EQ(hub->RV_VehicleImg->sprite.name, sprite);
        EXPECT_TRUE(On(hub->RV_VehicleButton));
    }
}

TEST_F(HudTest, HandlersRunWithoutTheSingletonsTheyCall) {
    // A first run is used because it takes the extra branches that reach for the tutorial.
    Build({.tutorial = 0});
    for (platform::Behaviour* b : std::initializer_list<platform::Behaviour*>{
             ads, rewarded, analytics, orders, wallet, coins, gameManager, gameControl, fuel, stamina,
             sequence, vehicleCamera, cameras, tutorial, vehicles})
        platform::Destroy(b->gameObject());
    platform::Destroy(timer->gameObject());
    platform::Destroy(dayCycle->gameObject());
    world->Step();
    platform::LogCapture log;
    hub->AcceptOrder();
    hub->DeclineOrder();
    hub->TogglePhone();
    hub->PickUpItem();
    // Called twice on purpose: on a first run the first and second pick-ups take different
    // branches.
    hub->PickUpItem();
    hub->DropItemInBag();
    hub->DeliverToCustomer();
    hub->OrderDeliverSuccefully();
    hub->OrderFailToDeliver();
    hub->AddFuelOnCash();
    hub->AddStaminaOnCash();
    hub->OnFuelAdd(true);
    hub->OnStaminaAdd(true);
    hub->GetOnly120Cash();
    hub->CloseStore();
    // The second closing is the one that asks for an ad, so it runs the branch that needs the
    // missing ad manager.
    hub->CloseStore();
    // Comes after the closings so that the panel is still up for the check at the end.
    hub->OpenStore();
    hub->HeadLightFun();
    hub->DayEndScene();
    // Lets the day end sequence, 1 + 2 + 2 seconds, run to its end, where it has to manage without
    // the day cycle and the level sequence.
    world->Seconds(5.1f);
    EXPECT_TRUE(On(hub->storepanel)) << "with no order manager there is no order to finish first";
    EXPECT_TRUE(log.Contains("wallet", platform::LogLevel::Error));
}

}  // namespace
}  // namespace hud_test
