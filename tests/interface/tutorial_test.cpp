// The first-run tutorial's steps and the rider phone's first raise, on the HUD fixture's scene.

#include <vector>

#include "platform/animator.h"
#include "interface/object_selector.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/interface/hud_fixture.h"
#include "vehicles/left_hand_ik.h"

namespace hud_test {
namespace {

// Checks the first-run tutorial and the rider's phone on a HUD scene, by stepping simulated time
// and reading what is active afterwards. BuildTutorial puts four hidden panels into the scene, and
// Shown turns their active flags into a list of indices that the tests compare in one go.
// RiderPhoneTest reuses that scene with a saved tutorial value of 1 and adds a rider, a hand rig
// and a phone model. There the order matters: BuildPhone wires the phone, Activate re-enables it
// and waits for the model, and then a test sets the riding flag and toggles.
class TutorialTest : public HudTest {
protected:
    /// The scene with four step panels (hidden) and a bag trigger that starts switched off.
    void BuildTutorial(int tutorialSaved) {
        // The panels are added in the callback given to Build because panel 0 must be up straight
        // after the build on a first run, so the tutorial has to find them while the scene is
        // being set up.
        Build({.tutorial = tutorialSaved}, [this] {
            for (int i = 0; i < 4; ++i) {
                GameObject* panel = world->e().CreateObject("TutorialPanel" + std::to_string(i));
                // Created hidden, so a panel that shows up later was put there by the tutorial.
                panel->SetActive(false);
                panels.push_back(panel);
                tutorial->tutorialPanels.push_back(panel);
            }
            auto* bagTrigger = bag->gameObject()->AddComponent<platform::BoxCollider>();
            bagTrigger->isTrigger = true;
            // Off at the start, so that a saved value of 1 has to switch it on and a saved value
            // of 0 has to leave it alone.
            bagTrigger->SetEnabled(false);
            tutorial->vehicleBagCollider = bagTrigger;
        });
    }
    /// Which panels are showing, by index.
    std::vector<int> Shown() const {
        // Indices come out in ascending order, so tests compare with a literal list without
        // sorting: panels 0 and 2 up give {0, 2}, and none up gives an empty list.
        std::vector<int> shown;
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (panels[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    // x is sideways and y is forward, so Push(0, 1) is the push that the first panel waits for.
    void Push(float x, float y) { hub->joystick->SetInput(x, y); }

    // Holds the panels in creation order, the same order as tutorialPanels, so a position here is
    // the tutorial's step number. BuildTutorial appends to it, so Shown describes the scene as
    // long as a test builds once.
    std::vector<GameObject*> panels;
};

TEST_F(TutorialTest, AReturningPlayerSeesNoPanelAndHasTheBagTriggerOn) {
    BuildTutorial(1);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(tutorial->vehicleBagCollider->enabled());
    // The same push would start the next step on a first run. Waiting two seconds, twice the
    // step's delay, would also catch a panel that came late.
    Push(0, 1);
    world->Seconds(2.0f);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Names("design").empty()) << "no first-run events for a returning player";
}

TEST_F(TutorialTest, TheFirstForwardPushShowsTheNextPanelASecondLaterOnce) {
    BuildTutorial(0);
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_FALSE(tutorial->vehicleBagCollider->enabled()) << "the first run keeps the bag shut";

    Push(1, 0);  // sideways and back are not the push the first panel asks for
    world->Seconds(0.5f);
    Push(0, -1);
    // With the half second before it this makes two seconds, so a step started by either the
    // sideways or the backward push would have shown its panel by now.
    world->Seconds(1.5f);
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_TRUE(Names("design").empty());

    // A slanted, partial push is enough; the stick need not be fully forward.
    Push(0.2f, 0.6f);
    world->Step();
    // The event is reported in the frame of the push, while the panel change is still about a
    // second away.
    EXPECT_EQ(Names("design"), std::vector<std::string>{"ft_joystick"});
    world->Seconds(0.9f);
    EXPECT_EQ(Shown(), std::vector<int>{0}) << "the step waits a second";
    world->Seconds(0.2f);
    EXPECT_EQ(Shown(), std::vector<int>{1});

    // Pushing again, or letting go and pushing, is not a new first push.
    hub->joystick->Recenter();
    // The centred stick needs a frame of its own, otherwise the next push would look like the old
    // one being held.
    world->Step();
    Push(0, 1);
    world->Seconds(2.0f);
    EXPECT_EQ(Shown(), std::vector<int>{1});
    EXPECT_EQ(Names("design"), std::vector<std::string>{"ft_joystick"});
}

TEST_F(TutorialTest, StepsWalkThePanelsInOrderAndExtraStepsOnlyHide) {
    BuildTutorial(0);
    // The two hand hints are switched on to prove that a step hides them; StoreHand is the control
    // that must survive.
    SetActive(tutorial->PickItemHand, true);
    SetActive(tutorial->DropItemInBag, true);
    SetActive(tutorial->StoreHand, true);
    std::vector<std::vector<int>> seen;
    // Five steps are one more than it takes to run out of panels. From panel 0 the steps show 1, 2
    // and 3, the fourth hides panel 3, and the fifth finds nothing to do.
    for (int step = 0; step < 5; ++step) {
        tutorial->NextTutorial();
        seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1}, {2}, {3}, {}, {}}));
    EXPECT_FALSE(On(tutorial->PickItemHand));
    EXPECT_FALSE(On(tutorial->DropItemInBag));
    EXPECT_TRUE(On(tutorial->StoreHand)) << "only the two hand hints go with the panels";

    // Once the first delivery saved "tutorial" 1 the steps stop.
    courier::PrefsManager::tutorialStatus(1);
    // Nothing is showing after the last step, so a panel is raised by hand; a step that still ran
    // would hide it.
    panels[2]->SetActive(true);
    tutorial->NextTutorial();
    EXPECT_EQ(Shown(), std::vector<int>{2});
}

TEST_F(TutorialTest, AFailedFirstOrderHidesThePanelsWithoutMovingTheStepBack) {
    BuildTutorial(0);
    tutorial->NextTutorial();
    tutorial->NextTutorial();
    ASSERT_EQ(Shown(), std::vector<int>{2});
    // The failure goes in through the HUD's own handler, which also proves that the HUD passes it
    // on to the tutorial.
    hub->OrderFailToDeliver();
    EXPECT_TRUE(Shown().empty());
    // Two steps had reached panel 2. Panel 3 now shows that the failure hid the panels but kept
    // the position; a rewind would show an earlier panel.
    tutorial->NextTutorial();
    EXPECT_EQ(Shown(), std::vector<int>{3});
}

TEST_F(TutorialTest, ATutorialLineHoldsThePickUpHandUntilThePlayerGetsIn) {
    BuildTutorial(0);
    // Opened first, so that the line closing the gate is a visible change.
    GlobalConstant::showPickupItemHand = true;
    GameObject* line = world->e().CreateObject("TutorialLine");
    // The component is added while its object is inactive, so the SetActive(true) below is the
    // switch whose effect is checked.
    line->SetActive(false);
    line->AddComponent<courier::ActiveTutorialLine>();
    line->SetActive(true);
    EXPECT_TRUE(GlobalConstant::canActiveTutorialLine);
    EXPECT_FALSE(GlobalConstant::showPickupItemHand);
    gameControl->GetInVehicle();
    EXPECT_TRUE(GlobalConstant::showPickupItemHand) << "getting in while the line is on opens the gate again";
    line->SetActive(false);
    EXPECT_FALSE(GlobalConstant::canActiveTutorialLine);
}

// ---------------------------------------------------------------------------------------------------------
// The phone's first raise

TEST_F(TutorialTest, TheFirstRaiseOnTheFirstRunStartsTheOffersAndTheNextStep) {
    BuildTutorial(0);
    OfferOrder(60.0f);
    AddLevel();
    GlobalConstant::isPlayerOnVehicle = true;
    // An order, a live level and a mounted player are all in place, so the raise is the one thing
    // still missing when no offer appears.
    world->Seconds(3.0f);
    EXPECT_FALSE(On(hub->_OrderDetailCanvas)) << "no offer before the phone is raised";

    phone->TogglePhone();
    world->Step();
    EXPECT_TRUE(phone->isTut);
    EXPECT_TRUE(On(hub->_OrderDetailCanvas)) << "the offer loop runs";
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

TEST_F(TutorialTest, EachVehiclesFirstRaiseStartsTheOffersOnlyOncePerScene) {
    BuildTutorial(0);
    OfferOrder(60.0f);
    AddLevel();
    GlobalConstant::isPlayerOnVehicle = true;
    phone->TogglePhone();
    world->Step();
    ASSERT_EQ(Shown(), std::vector<int>{1});
    hub->AcceptOrder();
    world->Seconds(1.0f);
    // About 59 of the 60 seconds should be left, so a value above 50 shows that the delivery
    // countdown is running before the vehicle is changed.
    const float left = timer->timeLeftOrder;
    ASSERT_GT(left, 50.0f);

    // The courier switches to another vehicle and raises its phone for the first time.
    auto* otherPhone = world->e().CreateObject("Car")->AddComponent<courier::MobilePhonePickUp>();
    // Swapping this reference is enough to change vehicles, because the HUD's toggle finds the
    // phone through it. The new phone has its own isTut, still unset, so its raise counts as a
    // first one.
    vehicles->_mobilePhonePickUp = otherPhone;
    world->Step();
    hub->TogglePhone();
    EXPECT_TRUE(otherPhone->isTut);
    world->Seconds(2.0f);
    EXPECT_NEAR(timer->timeLeftOrder, left - 2.0f, 0.1f) << "the delivery countdown was not replaced by offers";
    EXPECT_TRUE(GlobalConstant::orderAccpted);
    // The first vehicle's raise moved the tutorial to panel 1. Had the second raise stepped too,
    // this call would show panel 3 instead of 2.
    tutorial->NextTutorial();
    EXPECT_EQ(Shown(), std::vector<int>{2}) << "the second vehicle's raise skipped no panel";
}

// ---------------------------------------------------------------------------------------------------------
// Raising and lowering the phone

class RiderPhoneTest : public TutorialTest {
protected:
    void BuildPhone(bool isCycle) {
        // A saved value of 1 keeps the first-run steps out of the phone tests.
        BuildTutorial(1);
        platform::BuildScope scope(world->e());
        // Parent of both the steering part and the hand position. A raised phone is moved from the
        // steering part to this object, so it stops turning with the handlebar.
        GameObject* handlebarRoot = world->e().CreateObject("Front", bike);
        steer = world->e().CreateObject("Steer", handlebarRoot);
        steer->transform().localPosition = {0, 1, 0.5f};
        mount = world->e().CreateObject("PhoneMount", steer);
        mount->transform().localPosition = {0, 0.1f, 0};
        hand = world->e().CreateObject("PhoneHand", handlebarRoot);
        // In the parent's space the mount is at (0, 1.1, 0.5), about 1.03 away from this point, so
        // the small distance tolerances cannot confuse mount and hand.
        hand->transform().localPosition = {-0.3f, 0.4f, -0.2f};
        hand->transform().localRotation = platform::Quat::Euler(-40, 10, 0);
        model = world->e().CreateObject("PhoneModel");
        // One model without a parent, reached through the game manager; a vehicle's phone takes it
        // over when it becomes active.
        model->SetActive(false);
        gameManager->_MobilePhone = model;
        rider = world->e().CreateObject("Rider", bike);
        anim = rider->AddComponent<platform::Animator>();
        ik = rider->AddComponent<courier::LeftHandIK>();
        ik->ikTarget = world->e().CreateObject("HandGoal", rider);
        ik->IkActive = false;
        ik->handWeight = ik->handRotationWeight = 0;
        grip = rider->AddComponent<platform::TwoBoneIKConstraint>();
        phone->_steer = steer;
        phone->_phoneInitPosition = mount;
        phone->_phoneHandPosition = hand;
        phone->_anim = anim;
        // The next two fields differ in one letter. _leftHandIK is the component that brings the
        // hand to the phone, and _leftHandIk is the constraint that holds the handlebar; their
        // weights move in opposite directions on a bicycle.
        phone->_leftHandIK = ik;
        phone->_leftHandIk = grip;
        phone->isCycle = isCycle;
    }
    /// The vehicle becomes the active one again: its phone takes the model a second later.
    void Activate() {
        // The fields were filled in after the phone component was built, so it is switched off and
        // on to run its enabling again with them. The wait covers the one second before the model
        // is placed.
        phone->SetEnabled(false);
        phone->SetEnabled(true);
        world->Seconds(1.1f);
    }
    static float Gap(platform::Vec3 a, platform::Vec3 b) { return platform::Vec3::Distance(a, b); }

    GameObject *steer = nullptr, *mount = nullptr, *hand = nullptr, *model = nullptr, *rider = nullptr;
    platform::Animator* anim = nullptr;
    courier::LeftHandIK* ik = nullptr;
    platform::TwoBoneIKConstraint* grip = nullptr;
};

TEST_F(RiderPhoneTest, TheActiveVehicleTakesTheSharedModelOntoItsMountASecondLater) {
    BuildPhone(true);
    phone->SetEnabled(false);
    phone->SetEnabled(true);
    // The steps of Activate are repeated here by hand to look at both sides of the delay: nothing
    // at 0.9 s, placed at 1.1 s.
    world->Seconds(0.9f);
    EXPECT_FALSE(model->activeSelf());
    world->Seconds(0.2f);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(phone->MobilePhoneModel.get(), model);
    EXPECT_EQ(model->transform().parent(), &steer->transform());
    // The model hangs on the steering part and not on the mount, which just supplies the place, so
    // positions are compared in world space.
    EXPECT_LT(Gap(model->transform().position(), mount->transform().position()), 1e-4f);
}

TEST_F(RiderPhoneTest, OnTheFirstRunThePlacedPhoneCannotDecline) {
    BuildPhone(true);
    // Changed after the build, so that just the placing of the phone sees a first run.
    courier::PrefsManager::tutorialStatus(0);
    hub->_DeclineBtn->interactable = true;
    Activate();
    EXPECT_FALSE(hub->_DeclineBtn->interactable);
}

TEST_F(RiderPhoneTest, RaisingBringsThePhoneToTheHandAndLoweringPutsItBack) {
    BuildPhone(true);
    Activate();
    GlobalConstant::isPlayerOnVehicle = true;
    phone->TogglePhone();
    world->Seconds(0.6f);
    EXPECT_TRUE(phone->isPickUpPhone);
    EXPECT_EQ(model->transform().parent(), steer->transform().parent());
    EXPECT_LT(Gap(model->transform().position(), hand->transform().position()), 1e-3f);
    EXPECT_LT(platform::Quat::Angle(model->transform().rotation(), hand->transform().rotation()), 0.1f);
    EXPECT_EQ(anim->GetLayerWeight(1), 1.0f);
    EXPECT_EQ(grip->weight, 0.0f) << "the bicycle's grip lets go of the handlebar";
    EXPECT_TRUE(ik->IkActive);
    EXPECT_EQ(ik->handWeight, 1.0f);
    // Read from the animator as well, since the component's own weight would not show that the
    // value was passed on.
    EXPECT_EQ(anim->GetIKPositionWeight(platform::AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(vehicleCamera->mode, courier::VehicleCameraController::Mode::Fixed);

    phone->TogglePhone();
    world->Seconds(0.6f);
    EXPECT_FALSE(phone->isPickUpPhone);
    EXPECT_EQ(model->transform().parent(), &steer->transform());
    EXPECT_LT(Gap(model->transform().position(), mount->transform().position()), 1e-3f);
    EXPECT_EQ(anim->GetLayerWeight(1), 0.0f);
    EXPECT_EQ(grip->weight, 1.0f);
    EXPECT_FALSE(ik->IkActive);
    EXPECT_EQ(ik->handWeight, 0.0f);
}

TEST_F(RiderPhoneTest, ALowerRightAfterARaiseTakesOverFromWhereTheRaiseGot) {
    BuildPhone(true);
    Activate();
    GlobalConstant::isPlayerOnVehicle = true;
    phone->TogglePhone();
    // Far short of the 0.6 s given to a full raise, so the blends are caught part way; the two
    // assertions below make sure of it.
    world->Seconds(0.15f, 0.05f);
    const float layerMidway = anim->GetLayerWeight(1);
    ASSERT_GT(layerMidway, 0.0f);
    ASSERT_LT(layerMidway, 1.0f);
    phone->TogglePhone();
    world->Step(0.05f);
    EXPECT_LE(anim->GetLayerWeight(1), layerMidway) << "the raise's blend no longer pulls the layer up";
    world->Seconds(0.6f);
    EXPECT_EQ(anim->GetLayerWeight(1), 0.0f);
    EXPECT_EQ(grip->weight, 1.0f);
    EXPECT_LT(Gap(model->transform().position(), mount->transform().position()), 1e-3f);
    EXPECT_EQ(ik->handWeight, 0.0f) << "the hand's blend toward 1 was stopped";
}

TEST_F(RiderPhoneTest, OffTheBicycleTheGripIsLeftAloneAndOnFootNothingMoves) {
    BuildPhone(false);
    Activate();
    // Neither 0 nor 1, the two values a bicycle's raise and lower write, so a write by either
    // would show.
    grip->weight = 0.4f;
    phone->TogglePhone();  // on foot
    world->Seconds(0.6f);
    EXPECT_FALSE(phone->isPickUpPhone);
    EXPECT_TRUE(On(hub->_sitonVehicleFirst));
    EXPECT_EQ(anim->GetLayerWeight(1), 0.0f);

    GlobalConstant::isPlayerOnVehicle = true;
    phone->TogglePhone();
    world->Seconds(0.6f);
    phone->TogglePhone();
    world->Seconds(0.6f);
    EXPECT_EQ(grip->weight, 0.4f);
}

TEST_F(RiderPhoneTest, AFailedOrderShowsTheEmptyScreenAndKeepsThePhoneInHand) {
    BuildPhone(true);
    Activate();
    GlobalConstant::isPlayerOnVehicle = true;
    phone->TogglePhone();
    world->Seconds(0.6f);
    // The three canvases are set to the opposite of what a failed order must leave, so each check
    // needs a real change.
    SetActive(hub->_OrderDetailCanvas, true);
    SetActive(hub->_EmptyDetailCanvas, false);
    SetActive(hub->_DeliveringCanvas, true);
    // Invoked with a null order, so what is checked here cannot depend on the order's data.
    orders->OnOrderFailed.Invoke(nullptr);
    EXPECT_FALSE(On(hub->_OrderDetailCanvas));
    EXPECT_TRUE(On(hub->_EmptyDetailCanvas));
    EXPECT_FALSE(On(hub->_DeliveringCanvas));
    EXPECT_TRUE(phone->isPickUpPhone);
    // Long enough for a whole lowering, in case one had been started by the failure.
    world->Seconds(0.6f);
    EXPECT_LT(Gap(model->transform().position(), hand->transform().position()), 1e-3f);

    // A vehicle that is not the active one does not listen.
    phone->SetEnabled(false);
    SetActive(hub->_OrderDetailCanvas, true);
    orders->OnOrderFailed.Invoke(nullptr);
    EXPECT_TRUE(On(hub->_OrderDetailCanvas));
}

// ---------------------------------------------------------------------------------------------------------
// Tapping the phone in the world

TEST_F(RiderPhoneTest, ATapOnThePhoneModelTogglesItOnlyWhileRidingAndNoToggleIsUnderWay) {
    // The first row is the tap that works; each later row changes one condition of it and must
    // leave the phone down.
    const struct {
        const char* name;
        platform::Vec3 tap;  // where on the screen
        const char* tag;
        bool riding, toggling;
        bool raised;
    } cases[] = {
        {"a tap on the phone while riding", {0.5f, 0.5f, 0}, "mobile", true, false, true},
        {"a tap beside it", {0.9f, 0.5f, 0}, "mobile", true, false, false},
        {"an object not tagged as the phone", {0.5f, 0.5f, 0}, "Untagged", true, false, false},
        {"on foot", {0.5f, 0.5f, 0}, "mobile", false, false, false},
        {"while a toggle is under way", {0.5f, 0.5f, 0}, "mobile", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new world inside one test. The framework has already called SetUp once
        // and will call TearDown at the end, so tearing down first keeps the calls paired.
        TearDown();
        SetUp();
        BuildPhone(true);
        Activate();
        platform::GameObject* cameraObject = nullptr;
        {
            platform::BuildScope scope(world->e());
            model->tag = c.tag;
            auto* box = model->AddComponent<platform::BoxCollider>();
            box->isTrigger = true;
            // A thin box about the size of a phone, so the tap at the screen centre hits it and
            // the one at 0.9 across passes it by.
            box->size = {0.12f, 0.2f, 0.05f};
            world->e().CreateObject("Selector")->AddComponent<courier::ObjectSelector>();
            cameraObject = world->e().CreateObject("Main Camera");
        }
        auto* camera = cameraObject->AddComponent<platform::Camera>();
        platform::Camera::SetMain(camera);
        // Half a metre in front of the phone, looking straight at it.
        const platform::Vec3 at = model->transform().position();
        cameraObject->transform().SetPosition(at + platform::Vec3{0, 0, -0.5f});
        GlobalConstant::isPlayerOnVehicle = c.riding;
        GlobalConstant::togglePhone = c.toggling;
        platform::Input::PressPointer(c.tap, 16.0f / 9.0f);
        world->Seconds(0.6f);
        EXPECT_EQ(phone->isPickUpPhone, c.raised);
        if (c.raised) {
            EXPECT_LT(Gap(model->transform().position(), hand->transform().position()), 1e-3f)
                << "raised once: a press is seen by one frame only";
        }
    }
}

}  // namespace
}  // namespace hud_test
