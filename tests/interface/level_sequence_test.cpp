/*
 * Plays whole orders through a level sequence on a simulated clock: a template is built, accepted,
 * picked up and delivered or failed, and the next one is built. Saved values have to be written
 * before Build, because the scene start reads them to choose the template. After that, w.Step and
 * w.Seconds move the world on, and the checks compare the live template names, the builds counted
 * per index, the order text and the saves. Many delays are checked just before and just after they
 * run out, so that a changed length fails as surely as a missing effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "core/prefs_manager.h"
#include "tests/interface/level_fixture.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier::level_test {
namespace {

using platform::PlayerPrefs;
using Names = std::vector<std::string>;

class LevelSequenceTest : public LevelScene {};

// ---------------------------------------------------------------------------------------------------------
// Scene start and the saved level

TEST_F(LevelSequenceTest, SceneStartBuildsTheSavedTemplateWaitingForTheAccept) {
    PlayerPrefs::SetInt("LEVEL", 2);
    Build();
    EXPECT_EQ(LevelSequenceManager::instance.get(), sequence);
    EXPECT_EQ(sequence->currentLevelIndex, 2);
    EXPECT_EQ(built->Count(2), 1);
    EXPECT_EQ(built->Total(), 1);
    // Indexes count from zero and object names from one, so the saved 2 gives Level_3_Instance.
    EXPECT_EQ(LiveLevelNames(), Names{"Level_3_Instance"});
    ASSERT_TRUE(Live());
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_TRUE(sequence->waitingForOrderAccept);
    EXPECT_FALSE(sequence->isProcessingDelivery);
    // Initialised: nothing lit until the accept.
    EXPECT_FALSE(Active(Live()->pickPoints[0]));
    EXPECT_FALSE(Active(Live()->dropPoint));
    // The template keeps the pose it was authored with.
    EXPECT_FLOAT_EQ(sequence->liveLevelObject()->transform().position().x, 20.0f);
}

// The parameter is the saved LEVEL value. The default scene has three templates, indexes 0 to 2,
// so 3 is the first value that is too high.
class SavedLevelOutsideTheTemplates : public LevelSequenceTest, public ::testing::WithParamInterface<int> {};

TEST_P(SavedLevelOutsideTheTemplates, BuildsTemplateZeroLogsAndKeepsTheSave) {
    platform::LogCapture log;
    PlayerPrefs::SetInt("LEVEL", GetParam());
    Build();
    EXPECT_EQ(sequence->currentLevelIndex, 0);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
    EXPECT_TRUE(log.Contains("is not an index of the 3 level templates", platform::LogLevel::Error));
    // The fallback -12345 is none of the parameters, so a deleted key cannot pass for a kept save.
    // With -1 as the fallback, the -1 case would prove nothing.
    EXPECT_EQ(w.SavedInt("LEVEL", -12345), GetParam());
    // The first delivery writes a valid index again.
    w.Seconds(2.5f);
    PlayOneOrder();
    // Template 0 stood in for the bad index, so the delivery saves 0 + 1 whatever value was there
    // before.
    EXPECT_EQ(w.SavedInt("LEVEL"), 1);
}

// A save from a longer list, a negative and a wildly corrupt value.
INSTANTIATE_TEST_SUITE_P(Values, SavedLevelOutsideTheTemplates, ::testing::Values(3, 7, -1, 2147483647));

TEST_F(LevelSequenceTest, DayEndFlagAtSceneStartStartsANewDayAndClearsIt) {
    PlayerPrefs::SetInt("dayendstatus", 1);
    Build();
    EXPECT_EQ(clock->newDayCalls, 1);
    // The fallback -1 tells a flag written back as 0 from a key that was merely deleted.
    EXPECT_EQ(PlayerPrefs::GetInt("dayendstatus", -1), 0);
}

// Counterpart of the test above: without it, a scene start that began a new day unconditionally
// would go unnoticed.
TEST_F(LevelSequenceTest, NoDayStartWithoutTheDayEndFlag) {
    Build();
    EXPECT_EQ(clock->newDayCalls, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Accept and pick-ups

TEST_F(LevelSequenceTest, AcceptLightsTheFirstPickPointAndStartsTheOrder) {
    Build();
    w.Step();
    ASSERT_TRUE(Accept());
    EXPECT_FALSE(sequence->waitingForOrderAccept);
    EXPECT_TRUE(Active(Live()->pickPoints[0]));
    // The lit point and the guidance target have to be the same object, or the player would be led
    // away from the point that is on.
    EXPECT_EQ(task->currentTarget.get(), Live()->pickPoints[0].get());
    EXPECT_TRUE(orders->isOrderActive);
    EXPECT_EQ(OrderText(), "Pick order from restaurant");
}

TEST_F(LevelSequenceTest, AcceptIsRefusedWhenNotWaitingOrWithoutALevel) {
    Build();
    w.Step();
    ASSERT_TRUE(Accept());
    // A second accept of the same order is not taken; the caller gives its flag back.
    EXPECT_FALSE(sequence->OnOrderAccepted());

    // Between a failure and the rebuild there is no level to accept.
    orders->FailCurrentOrder();
    w.Step();
    EXPECT_TRUE(sequence->waitingForOrderAccept);
    EXPECT_FALSE(Live());
    // The sequence is waiting again at this moment, so the refusal comes from the missing level
    // and not from the phase.
    EXPECT_FALSE(Accept());
    EXPECT_FALSE(GlobalConstant::orderAccpted);
    EXPECT_FALSE(orders->isOrderActive);
}

TEST_F(LevelSequenceTest, RefusedAcceptLeavesNoDeadlineRunningAndThePhoneOffersAgain) {
    Build();
    w.Step();
    orders->FailCurrentOrder();  // not active: nothing happens
    ASSERT_TRUE(Accept());
    orders->FailCurrentOrder();
    w.Step();
    ASSERT_FALSE(Accept());
    // The order desk never started a deadline for the refused accept.
    w.Seconds(1.0f);
    EXPECT_FALSE(orders->isOrderActive);
    // The rebuild 2 s after the failure starts the offers again.
    w.Seconds(1.1f);
    // The step, 1.0 s and 1.1 s add up to just over the 2 s, so the offer text can be read here.
    EXPECT_EQ(OrderText(), "Accept the order");
}

TEST_F(LevelSequenceTest, PickPhaseEndsAfterOrderCountPickUps) {
    // Three pick points but an order count of 2: the phase has to end by the count, not by the
    // length of the point list.
    Build({.templates = {TemplateLayout{.pickPoints = 3, .orderCount = 2}}});
    w.Step();
    ASSERT_TRUE(Accept());
    sequence->OnItemPickedUp();
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_EQ(Live()->currentPickupIndex, 1);
    sequence->OnItemPickedUp();
    EXPECT_FALSE(sequence->isPickPhase);
    EXPECT_TRUE(Active(Live()->dropPoint));
    // Outside the pick phase further pick-up reports change nothing.
    sequence->OnItemPickedUp();
    // The index rests at 2, the order count. pickPoints still has an entry there, the unused third
    // point, and it must not be reached.
    EXPECT_EQ(Live()->currentPickupIndex, 2);
}

TEST_F(LevelSequenceTest, DeliveryDuringThePickPhaseIsIgnored) {
    Build();
    w.Step();
    ASSERT_TRUE(Accept());
    sequence->OnItemDelivered();
    EXPECT_FALSE(sequence->isProcessingDelivery);
    EXPECT_TRUE(orders->isOrderActive);
    // The fallback comes back, so neither the scene start nor the ignored report has written
    // LEVEL.
    EXPECT_EQ(w.SavedInt("LEVEL", -1), -1);
}

// ---------------------------------------------------------------------------------------------------------
// Delivery

TEST_F(LevelSequenceTest, DeliveryMovesToTheNextTemplateAndOffersAgainAfterFourSeconds) {
    Build();
    w.Seconds(2.5f);  // the first offer is up
    // Kept to compare identity later: after the delivery, Live() is the new template, while the
    // old object still exists and waits for its removal.
    GameObject* delivered = sequence->liveLevelObject();
    // Switched on by hand so that the later check passes only if the delivery switches it off.
    ui->_DeliveringCanvas->SetActive(true);
    PlayOneOrder();

    EXPECT_EQ(w.SavedInt("LEVEL"), 1);
    EXPECT_EQ(sequence->currentLevelIndex, 1);
    EXPECT_FALSE(sequence->isProcessingDelivery);
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_TRUE(sequence->waitingForOrderAccept);
    EXPECT_FALSE(GlobalConstant::orderAccpted);
    EXPECT_FALSE(Active(ui->_DeliveringCanvas));
    EXPECT_EQ(built->Count(1), 1);
    EXPECT_EQ(Live()->gameObject()->name, "Level_2_Instance");
    EXPECT_EQ(sequence->previousLevelToDestroy.get(), delivered);
    // The progress the first delivery unlocks.
    EXPECT_EQ(w.SavedInt("tutorial"), 1);
    EXPECT_EQ(w.SavedInt("FirstLevelComplete"), 1);
    EXPECT_EQ(w.SavedInt("activeInterAds"), 1);
    EXPECT_TRUE(Active(hub->_PlayerLine));
    EXPECT_TRUE(Active(ui->storeBtn));
    EXPECT_EQ(ui->day_text->text, "DAY 1");

    // The delivered template lives on for 4 s beside the new one; then the phone offers the next order.
    w.Seconds(3.8f);
    // 3.8 s and then 0.3 s bracket the delay: at 3.8 s both templates are there and no offer is
    // up, at 4.1 s the old one is gone and the offer has come.
    EXPECT_EQ(LiveLevelNames(), (Names{"Level_1_Instance", "Level_2_Instance"}));
    EXPECT_NE(OrderText(), "Accept the order");
    w.Seconds(0.3f);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_2_Instance"});
    EXPECT_FALSE(sequence->previousLevelToDestroy);
    EXPECT_EQ(OrderText(), "Accept the order");
}

// A delivery may be reported several times, and only the first report may count. The repeats come
// at two different moments, because the sequence is in a different state in the same frame than it
// is one frame later.
TEST_F(LevelSequenceTest, ASecondDeliveryReportForTheSameTemplateChangesNothing) {
    Build();
    w.Step();
    ASSERT_TRUE(Accept());
    PickUpAll();
    sequence->OnItemDelivered();
    sequence->OnItemDelivered();  // in the same frame, before anything else moved
    w.Step();
    sequence->OnItemDelivered();  // and once more from the old template's customer
    w.Seconds(5.0f);
    EXPECT_EQ(w.SavedInt("LEVEL"), 1);
    // Two builds: the scene start and one next template. A repeat that counted would have built a
    // third and moved the save on to 2.
    EXPECT_EQ(built->Total(), 2);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_2_Instance"});
}

TEST_F(LevelSequenceTest, DeliveringTemplateZeroOpensDeclineStoreAndLaterTheStoreHand) {
    // Any run: a returning player starting at template 0 gets the same.
    PlayerPrefs::SetInt("tutorial", 1);
    Build();
    // The roster has to know the rider's phone before the delivery, since the decline button stays
    // locked without it.
    auto* roster = w.e().CreateObject("Vehicles")->AddComponent<VehicleManager>();
    roster->_mobilePhonePickUp = w.e().CreateObject("Phone")->AddComponent<MobilePhonePickUp>();
    // Switched off first, so that only the delivery can account for the button being on.
    ui->storeBtn->SetActive(false);
    w.Seconds(2.5f);
    PlayOneOrder();
    EXPECT_TRUE(ui->_DeclineBtn->interactable);
    EXPECT_TRUE(Active(ui->storeBtn));
    w.Seconds(3.8f);
    // The button opens with the delivery itself, but the hand pointing at it waits the same 4 s as
    // the next offer.
    EXPECT_FALSE(Active(tutorial->StoreHand));
    w.Seconds(0.3f);
    EXPECT_TRUE(Active(tutorial->StoreHand));
}

// Takes the two conditions for the decline button apart: first template 0 is delivered without a
// phone, then the phone is there but the delivered template is 1. Neither is enough alone.
TEST_F(LevelSequenceTest, DeclineStaysLockedWithoutTheRidersPhoneAndAfterLaterTemplates) {
    Build();
    w.Seconds(2.5f);
    PlayOneOrder();
    EXPECT_FALSE(ui->_DeclineBtn->interactable);  // no rider's phone in this scene

    tutorial->StoreHand->SetActive(false);
    auto* roster = w.e().CreateObject("Vehicles")->AddComponent<VehicleManager>();
    roster->_mobilePhonePickUp = w.e().CreateObject("Phone")->AddComponent<MobilePhonePickUp>();
    w.Seconds(4.5f);
    // The 4.5 s ran past the point at which template 0 brings up the hand. It is switched off
    // again so that the last check sees only what template 1 does.
    tutorial->StoreHand->SetActive(false);
    PlayOneOrder();  // template 1
    w.Seconds(4.5f);
    EXPECT_FALSE(ui->_DeclineBtn->interactable);
    EXPECT_FALSE(Active(tutorial->StoreHand));
}

// The parameter is the index of the template delivered.
class GiftMarker : public LevelSequenceTest, public ::testing::WithParamInterface<int> {};

// The day ends with the day's third delivery, which the HUD's counter marks: the template index says
// nothing about it, since a day straddles the wrap whenever the templates are not a multiple of three.
TEST_P(GiftMarker, NotSetByTheTemplateIndex) {
    PlayerPrefs::SetInt("LEVEL", GetParam());
    Build({.templates = std::vector<TemplateLayout>(8)});
    w.Seconds(2.5f);
    PlayOneOrder();
    // For index 7, the last of eight, this also runs past the restart that comes 3 s after the
    // delivery, so the wrap is covered too.
    w.Seconds(3.5f);
    EXPECT_FALSE(GlobalConstant::ShowGiftPanel);
}

// Indexes 2 and 5 are the third and sixth templates, where a rule counting by index in threes
// would set the flag: (2 + 1) % 3 and (5 + 1) % 3 are both 0. Index 1 lies between such places and
// 7 is the last template.
INSTANTIATE_TEST_SUITE_P(Deliveries, GiftMarker, ::testing::Values(1, 2, 5, 7));

TEST_F(LevelSequenceTest, AfterTheLastTemplateItRestartsFromTheFirstThreeSecondsLater) {
    // With five templates, 4 is the last index, and the next one, 5, has no template to build.
    PlayerPrefs::SetInt("LEVEL", 4);
    Build({.templates = std::vector<TemplateLayout>(5)});
    w.Seconds(2.5f);
    PlayOneOrder();
    EXPECT_EQ(OrderText(), "All Levels Complete! Restarting...");

    // Three seconds of nothing: the latch, the flag and the save keep their values.
    w.Seconds(2.8f);
    // While the latch is set, the delivery still counts as being handled, so the finished template
    // stays in the scene and the save moves only when the restart really happens.
    EXPECT_TRUE(sequence->isProcessingDelivery);
    EXPECT_TRUE(GlobalConstant::orderAccpted);
    EXPECT_EQ(w.SavedInt("LEVEL"), 4);
    EXPECT_EQ(built->Total(), 1);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_5_Instance"});

    // This canvas is put opposite to its expected end state, so the restart has to switch it off.
    ui->_DeliveringCanvas->SetActive(true);
    ui->_OrderDetailCanvas->SetActive(true);
    ui->_EmptyDetailCanvas->SetActive(false);
    w.Seconds(0.3f);
    // 2.8 s and 0.3 s make 3.1 s, just past the restart.
    EXPECT_EQ(w.SavedInt("LEVEL"), 0);
    EXPECT_EQ(sequence->currentLevelIndex, 0);
    EXPECT_EQ(built->Count(0), 1);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
    EXPECT_FALSE(sequence->isProcessingDelivery);
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_TRUE(sequence->waitingForOrderAccept);
    EXPECT_FALSE(GlobalConstant::orderAccpted);
    EXPECT_FALSE(GlobalConstant::ShowGiftPanel);
    EXPECT_FALSE(Active(ui->_DeliveringCanvas));
    // The phone offers at once: its offer text replaced the restart message in the same call.
    EXPECT_TRUE(Active(ui->_OrderDetailCanvas));
    EXPECT_EQ(OrderText(), "Accept the order");
    // A running coroutine shows that the phone timer really started the offer and that more than
    // the text was set.
    EXPECT_TRUE(timer->currentCoroutine.running());
}

TEST_F(LevelSequenceTest, RestartWithoutAPhoneTimerShowsTheRestartMessage) {
    PlayerPrefs::SetInt("LEVEL", 1);
    Build({.templates = std::vector<TemplateLayout>(2), .timer = false});
    // Without the timer there is no first offer to wait for, so one step is enough where other
    // tests let 2.5 s pass.
    w.Step();
    PlayOneOrder();
    w.Seconds(3.1f);
    // With no offer to write over it, the restart message stays readable.
    EXPECT_EQ(OrderText(), "Game Restarted! Order 1 Ready");
    EXPECT_TRUE(Active(ui->_EmptyDetailCanvas));
    EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
}

TEST_F(LevelSequenceTest, WithoutTheHudTheNextTemplateIsBuiltButNothingIsOffered) {
    Build({.hud = false});
    w.Step();
    PlayOneOrder();
    EXPECT_EQ(w.SavedInt("LEVEL"), 1);
    EXPECT_EQ(Live()->gameObject()->name, "Level_2_Instance");
    // Goes past the 4 s at which the next offer would be due, so a delayed step that needed the
    // HUD would have run by now.
    w.Seconds(5.0f);
    EXPECT_TRUE(sequence->waitingForOrderAccept);
}

// One delivery and the remote setting it is compared with. remoteNumber counts deliveries from one
// and deliveredIndex counts templates from zero, so they match when remoteNumber equals
// deliveredIndex + 1.
struct RatingCase {
    int remoteNumber;
    int deliveredIndex;
    bool shown;
};

class RatingPrompt : public LevelSequenceTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingPrompt, ShownFourSecondsAfterTheDeliveryWhoseNumberMatches) {
    const RatingCase c = GetParam();
    GARemoteconfig::rating_number = c.remoteNumber;
    PlayerPrefs::SetInt("LEVEL", c.deliveredIndex);
    Build();
    w.Seconds(2.5f);
    PlayOneOrder();
    w.Seconds(3.8f);
    EXPECT_FALSE(Active(ui->RatingPanel));
    w.Seconds(0.3f);
    // Compared with the case's own expectation, so the same wait proves both that the panel
    // appears and that it stays away.
    EXPECT_EQ(Active(ui->RatingPanel), c.shown);
}

// Number 2 matches index 1 and not index 0, and number 1 matches index 0. Number 0 matches no
// delivery, since the lowest index already counts as 1.
INSTANTIATE_TEST_SUITE_P(Deliveries, RatingPrompt,
                         ::testing::Values(RatingCase{2, 1, true}, RatingCase{2, 0, false},
                                           RatingCase{1, 0, true}, RatingCase{0, 0, false}));

TEST_F(LevelSequenceTest, NoInterstitialUnlockWhenTheFirstInterSwitchIsOff) {
    GARemoteconfig::ActiveFirstAdAfterLevel = 0;
    Build();
    w.Seconds(2.5f);
    PlayOneOrder();
    // Passes when the key was never written and also when it holds something other than 1. Asking
    // Saved first keeps a missing key from being read.
    EXPECT_FALSE(w.Saved("activeInterAds") && w.SavedInt("activeInterAds") == 1);
}

TEST_F(LevelSequenceTest, AfterDeliveryAdsComeFourSecondsLaterAndNoneWhileAdsAreRemoved) {
    // Puts the recording SDKs in place before the scene is built and resets the registry however
    // the test body is left, so that later tests do not inherit them.
    struct SdkInstall {
        SdkInstall() { platform::sdk::SdkRegistry::InstallRecording(); }
        ~SdkInstall() { platform::sdk::SdkRegistry::Reset(); }
    } sdk;
    PlayerPrefs::SetInt("RemoveAdsPurchased", 1);
    Build();
    auto* ads = w.e().CreateObject("Ads")->AddComponent<MaxAdsManager>();
    w.Seconds(2.5f);

    // The first request of the scene skips the clock and the first-ad rule, not the removed ads.
    ads->Interstitial_TimeCount = 1000.0f;
    PlayOneOrder();
    w.Seconds(4.5f);
    // The flag says that the first request has been used up, not that an ad was seen: the
    // placement name is still empty because ads are removed.
    EXPECT_TRUE(sequence->firstAddshowed);
    EXPECT_EQ(MaxAdsManager::ad_placement_name_inter, "");

    PlayerPrefs::SetInt("RemoveAdsPurchased", 0);
    // Raised again because this second request no longer skips the clock. With a high count, the
    // interval cannot be what holds the ad back, and only the 4 s delay is left to measure.
    ads->Interstitial_TimeCount = 1000.0f;
    PlayOneOrder();
    w.Seconds(3.8f);
    EXPECT_EQ(MaxAdsManager::ad_placement_name_inter, "");
    w.Seconds(0.3f);
    EXPECT_EQ(MaxAdsManager::ad_placement_name_inter, "order_delivered");
}

// ---------------------------------------------------------------------------------------------------------
// Failure

TEST_F(LevelSequenceTest, FailureRebuildsTheSameTemplateTwoSecondsLater) {
    PlayerPrefs::SetInt("LEVEL", 1);
    Build();
    w.Step();
    ASSERT_TRUE(Accept());
    PickUpAll();
    // Each flag is set opposite to the value expected after a failure, so a reset that forgot one
    // would show.
    GlobalConstant::isItemInHand = GlobalConstant::isAnythingInBag = GlobalConstant::playerOnDropPoint = true;
    GlobalConstant::showPickupItemHand = false;
    orders->FailCurrentOrder();

    // Read before any step: the phase and the flags are reset inside the failure call itself,
    // while the template's removal is checked one frame later.
    EXPECT_TRUE(sequence->isPickPhase);
    EXPECT_TRUE(sequence->waitingForOrderAccept);
    EXPECT_FALSE(GlobalConstant::orderAccpted);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_FALSE(GlobalConstant::isAnythingInBag);
    EXPECT_FALSE(GlobalConstant::playerOnDropPoint);
    EXPECT_TRUE(GlobalConstant::showPickupItemHand);
    w.Step();
    EXPECT_TRUE(LiveLevelNames().empty());

    w.Seconds(1.8f);
    EXPECT_EQ(built->Total(), 1);
    w.Seconds(0.3f);
    // The scene start built index 1 once and the rebuild makes it two. A failure repeats the
    // order, so neither the index nor the save moves on.
    EXPECT_EQ(built->Count(1), 2);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_2_Instance"});
    EXPECT_EQ(w.SavedInt("LEVEL"), 1);
    EXPECT_EQ(OrderText(), "Accept the order");
    // The rebuilt template plays as a fresh one.
    w.Step();
    EXPECT_TRUE(Accept());
}

TEST_F(LevelSequenceTest, FailedBusTemplateLeavesTheBusDrivingAndReturnsAfterTwelveSeconds) {
    Build({.templates = {TemplateLayout{.bus = true}}});
    w.Step();
    ASSERT_TRUE(Live());
    // Fetched while the template is still live, since Live() gives nothing after the failure.
    GameObject* bus = Live()->Bus.get();
    ASSERT_TRUE(bus);
    EXPECT_TRUE(bus->activeSelf());  // on with its template
    ASSERT_TRUE(Accept());
    orders->FailCurrentOrder();
    w.Step();
    // The reference turns false once the bus is destroyed, so it can still be asked at a time when
    // the plain pointer must not be used.
    platform::Ref<GameObject> busRef(bus);
    ASSERT_TRUE(busRef);
    // The bus has been taken out of the template before the template went. As a child it would
    // have been destroyed with it.
    EXPECT_EQ(bus->transform().parent(), nullptr);
    EXPECT_TRUE(LiveLevelNames().empty());
    w.Seconds(2.0f);
    EXPECT_GT(bus->transform().position().z, 1.0f);  // on its way along the path

    // Counted from the failure, the waits reach 9.8 s and 10.1 s around the end of the bus, then
    // 11.8 s and 12.1 s around the rebuild. The rebuild thus comes about 2 s after the bus is
    // gone.
    w.Seconds(7.8f);
    EXPECT_TRUE(busRef);
    EXPECT_EQ(built->Total(), 1);
    EXPECT_NE(OrderText(), "Accept the order");
    w.Seconds(0.3f);
    EXPECT_FALSE(busRef);  // gone 10 s after the failure

    w.Seconds(1.7f);
    EXPECT_EQ(built->Total(), 1);
    w.Seconds(0.3f);
    EXPECT_EQ(built->Total(), 2);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
    EXPECT_EQ(OrderText(), "Accept the order");
}

TEST_F(LevelSequenceTest, FailureWithoutThePhoneTimerDestroysTheTemplateAndBuildsNothing) {
    Build({.timer = false});
    w.Step();
    ASSERT_TRUE(Accept());
    orders->FailCurrentOrder();
    w.Seconds(3.0f);
    EXPECT_TRUE(LiveLevelNames().empty());
    // The one build is the scene start's. Three seconds are past the 2 s after which a scene with
    // the timer builds again.
    EXPECT_EQ(built->Total(), 1);
}

TEST_F(LevelSequenceTest, DisabledSequenceNoLongerHearsFailures) {
    Build();
    w.Step();
    ASSERT_TRUE(Accept());
    sequence->SetEnabled(false);
    orders->FailCurrentOrder();
    w.Seconds(3.0f);
    // The template survives because its removal is the sequence's answer to the failure, which a
    // disabled sequence does not give.
    EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
    EXPECT_EQ(built->Total(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Rebuilds from outside (day end, go home)

TEST_F(LevelSequenceTest, RebuildFromOutsideReplacesTheLiveTemplate) {
    Build();
    w.Step();
    sequence->InstantiateCurrentLevel();
    w.Step();
    EXPECT_EQ(built->Total(), 2);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
    // roots[0][1] is the second object built for index 0. The name is the same for both builds, so
    // only this comparison shows that the new one is live.
    EXPECT_EQ(Live(), built->roots[0][1]->GetComponent<Level>());
}

TEST_F(LevelSequenceTest, RebuildRightAfterADeliveryLeavesTheDeliveredTemplateToItsDelay) {
    Build();
    w.Seconds(2.5f);
    PlayOneOrder();
    sequence->InstantiateCurrentLevel();  // e.g. the go-home panel within the 4 s
    w.Step();
    EXPECT_EQ(LiveLevelNames(), (Names{"Level_1_Instance", "Level_2_Instance"}));
    // Index 1 was built by the delivery and again by the rebuild, yet its name is listed once: the
    // rebuild replaced the live copy and left the delivered template alone.
    EXPECT_EQ(built->Count(1), 2);
    w.Seconds(4.0f);
    EXPECT_EQ(LiveLevelNames(), Names{"Level_2_Instance"});
}

TEST_F(LevelSequenceTest, DestroyLevelOnRestartRemovesTheLiveTemplate) {
    Build();
    sequence->DestroyLevelOnRestart();
    w.Step();
    EXPECT_TRUE(LiveLevelNames().empty());
    EXPECT_FALSE(Live());
}

TEST_F(LevelSequenceTest, TemplateThatBuildsNothingKeepsThePreviousLevel) {
    // Two ways to get no object: no factory at all, and a factory that returns null. Both are put
    // in after the scene start, so a working level is there to lose.
    const std::vector<LevelData::Factory> broken = {
        nullptr,                                                   // no template object
        [](platform::Engine&) -> GameObject* { return nullptr; },  // a factory that fails
    };
    Build();
    for (const auto& factory : broken) {
        Level* before = Live();
        sequence->levelData[0].levelPrefab = factory;
        sequence->InstantiateCurrentLevel();
        w.Step();
        // The old level may be given up only once a new object exists, or the scene would be left
        // with nothing to play.
        EXPECT_EQ(Live(), before);
        EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
    }
}

TEST_F(LevelSequenceTest, InvalidTemplateStaysLiveButUninitialisedUntilItRuns) {
    platform::LogCapture log;
    // An unset drop point is taken from the customer, so a template without a customer has no drop
    // point either, and that is what the error names. The capture has to exist before Build, which
    // logs it.
    Build({.templates = {TemplateLayout{.customer = false}}});
    EXPECT_TRUE(log.Contains("no drop point", platform::LogLevel::Error));
    ASSERT_TRUE(Live());
    EXPECT_EQ(LiveLevelNames(), Names{"Level_1_Instance"});
}

TEST_F(LevelSequenceTest, EmptyTemplateListBuildsNothing) {
    Build({.templates = {}});
    EXPECT_FALSE(Live());
    // An index without a template reads as a finished game, and an empty list has no template even
    // for index 0.
    EXPECT_EQ(sequence->GetCurrentLevelInfo(), "Game Complete");
    EXPECT_FALSE(Accept());
}

TEST_F(LevelSequenceTest, StatusLineFollowsThePhases) {
    Build({.templates = {TemplateLayout{.pickPoints = 2, .orderCount = 2}}});
    w.Step();
    EXPECT_EQ(sequence->GetCurrentLevelInfo(), "Order 1: Order 1 - Waiting for Order");
    ASSERT_TRUE(Accept());
    // The number shown is the pick-up in progress, one above the index: index 0 of 2 reads 1/2 and
    // index 1 reads 2/2. At index 2 the phase is over and the line changes to the delivery.
    EXPECT_EQ(sequence->GetCurrentLevelInfo(), "Order 1: Order 1 - Pickup 1/2");
    sequence->OnItemPickedUp();
    EXPECT_EQ(sequence->GetCurrentLevelInfo(), "Order 1: Order 1 - Pickup 2/2");
    sequence->OnItemPickedUp();
    EXPECT_EQ(sequence->GetCurrentLevelInfo(), "Order 1: Order 1 - Delivery");
}

}  // namespace
}  // namespace courier::level_test
