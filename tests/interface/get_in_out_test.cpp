// The HUD's get-in and get-out buttons on the HUD fixture's scene: their refusals, their side effects and
// the mount request they leave for the walker.

#include <cmath>

#include "core/prefs_manager.h"
#include "platform/physics.h"
#include "vehicles/bike_components.h"
#include "vehicles/drive_vehicle.h"
#include "tests/interface/hud_fixture.h"

namespace hud_test {
namespace {

using courier::GameControl;

// Adds a counter of check point events to the HUD fixture, so a test can tell whether a get-out
// was announced.
class GetInOutTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        listener = GameControl::checkPointEvent.Add([this] { ++checkPoints; });
    }
    // The event is static and outlives the fixture, while the handler holds a pointer to it. Left
    // in place, the handler would later count into a destroyed object.
    void TearDown() override {
        GameControl::checkPointEvent.Remove(listener);
        HudTest::TearDown();
    }
    // Not set back by SetUp, so it keeps adding up in tests that call SetUp again by hand.
    int checkPoints = 0;
    platform::Event<>::Id listener = 0;
};

// The refused attempt comes first and the accepted one second on the same scene, so the only
// difference between them is the slow-down flag.
TEST_F(GetInOutTest, GettingOutAtSpeedOnlyShowsTheSlowDownToast) {
    Build({.tutorial = 1});
    GameControl::driving = true;
    GameControl::slowDownVehicle = true;
    gameControl->GetOutVehicle();
    EXPECT_TRUE(On(hub->_slowDownToast));
    EXPECT_TRUE(GameControl::driving) << "the rider keeps riding";
    EXPECT_EQ(checkPoints, 0) << "the parking points were told of a get-out that did not happen";
    EXPECT_FALSE(On(hub->whiteEnterExitFading));
    EXPECT_TRUE(Names("design").empty());

    // With the flag cleared the same call goes through: driving ends, the event fires once, the
    // fade shows and one design event is logged.
    GameControl::slowDownVehicle = false;
    gameControl->GetOutVehicle();
    EXPECT_FALSE(GameControl::driving);
    EXPECT_EQ(checkPoints, 1);
    EXPECT_TRUE(On(hub->whiteEnterExitFading));
    EXPECT_EQ(Names("design"), std::vector<std::string>{"get_outVehicle"});
}

// A refusal must leave everything but the toast untouched. The store button is switched on
// beforehand, because a button that was already off could not show that it was spared.
TEST_F(GetInOutTest, GettingInWithAParcelInHandOnlyShowsTheDropItToast) {
    Build({.tutorial = 1});
    hub->storeBtn->SetActive(true);
    GlobalConstant::isItemInHand = true;
    gameControl->GetInVehicle();
    EXPECT_TRUE(On(hub->_dropItemFirst));
    EXPECT_FALSE(GameControl::driving);
    EXPECT_FALSE(On(hub->whiteEnterExitFading));
    EXPECT_TRUE(On(hub->storeBtn)) << "the store button stays as it was";
    EXPECT_TRUE(Names("design").empty());

    GlobalConstant::isItemInHand = false;
    gameControl->GetInVehicle();
    EXPECT_TRUE(GameControl::driving);
    EXPECT_TRUE(On(hub->whiteEnterExitFading));
    EXPECT_FALSE(On(hub->storeBtn));
    EXPECT_EQ(Names("design"), std::vector<std::string>{"get_inVehicle"});
}

// Getting in hides the store button in both rounds; the saved first-level flag decides whether
// getting out brings it back, with 0 leaving it hidden and 1 showing it.
TEST_F(GetInOutTest, TheStoreButtonComesBackOnGettingOutOnlyAfterTheFirstDelivery) {
    for (const int firstLevelComplete : {0, 1}) {
        SCOPED_TRACE(firstLevelComplete);
        Build({.tutorial = 1});
        courier::PrefsManager::FirstLevelComplete(firstLevelComplete);
        hub->storeBtn->SetActive(true);
        gameControl->GetInVehicle();
        EXPECT_FALSE(On(hub->storeBtn));
        gameControl->GetOutVehicle();
        EXPECT_EQ(On(hub->storeBtn), firstLevelComplete == 1);
        // Rebuilds the fixture by hand between rounds. The closing SetUp also leaves a set-up
        // fixture for the TearDown that GoogleTest runs at the end.
        TearDown();
        SetUp();
    }
}

// Two get-outs in a row without a get-in between them; isTut, true after the first, marks that the
// next one belongs to the later step.
TEST_F(GetInOutTest, InTheFirstRunTheFirstGetOutShowsTheJoystickAndLaterOnesTheTakeFromBagHint) {
    Build({.tutorial = 0});
    GameObject* stick = hub->joystick->gameObject();
    // The joystick is put off and the button flag on, the reverse of what the call must leave, so
    // both checks prove a change.
    stick->SetActive(false);
    GlobalConstant::showGetinVehicleButton = true;
    gameControl->GetOutVehicle();
    EXPECT_TRUE(stick->activeSelf());
    EXPECT_FALSE(GlobalConstant::showGetinVehicleButton);
    EXPECT_FALSE(On(tutorial->TakeitemFromBagAndDeliver));
    EXPECT_TRUE(gameControl->isTut);

    gameControl->GetOutVehicle();
    EXPECT_TRUE(On(tutorial->TakeitemFromBagAndDeliver));
    world->Seconds(0.5f);
    const float halfway = player->transform().rotation().Yaw();
    EXPECT_GT(std::fabs(halfway), 1.0f) << "the turn takes its second, not one frame";
    EXPECT_LT(std::fabs(halfway + 90.0f), 89.0f);
    // Together with the half second before it this makes 1.2 s, so the turn of one second is over
    // when the final yaw is read. Yaw -90 and yaw 270 are the same heading.
    world->Seconds(0.7f);
    EXPECT_NEAR(player->transform().rotation().Yaw(), -90.0f, 0.5f) << "the walker ends at yaw 270";
}

// Four presses over three views: the third wraps from 2 to 0, and the fourth shows that the cycle
// goes on from there.
TEST_F(GetInOutTest, TheCameraSwitchCyclesThroughEveryViewAndBackToTheFirst) {
    Build({.tutorial = 1});
    gameControl->vehicleCameraViews = 3;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        gameControl->CameraSwitch();
        seen.push_back(gameControl->vehicleCameraIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// The riding controls on the first mounts: in the first run the tutorial shows them later, so the first
// mount leaves them hidden; every later mount, and every mount of a returning player, shows them at once.
TEST_F(GetInOutTest, TheFirstMountOfTheFirstRunLeavesTheVehicleControlsToTheTutorial) {
    for (const int tutorialSaved : {0, 1}) {
        SCOPED_TRACE(tutorialSaved);
        Build({.tutorial = tutorialSaved});
        gameControl->controlMode = GameControl::ControlMode::touch;
        // Without this the bike would fall during the simulated seconds and take its seat and
        // handle along.
        bike->AddComponent<platform::Rigidbody>()->useGravity = false;
        auto* parts = bike->AddComponent<courier::BikeComponents>();
        bike->AddComponent<courier::CurrentVehicleStatus>();
        GameObject* handle = world->e().CreateObject("HandleTrigger Left", bike);
        handle->tag = "HandleTrigger Left";
        auto* trigger = handle->AddComponent<platform::BoxCollider>();
        trigger->isTrigger = true;
        // One handle object stands in for both sides, so a single trigger is enough to mount.
        parts->handleTrigger = handle;
        parts->handleTriggerRight = handle;
        parts->sitPoint = world->e().CreateObject("Seat", bike);
        auto* rider = player->AddComponent<courier::DriveVehicle>();
        world->Seconds(1.5f);

        // One entry for each mount, compared as a whole after both have run.
        std::vector<bool> shownOnMount;
        for (int mount = 0; mount < 2; ++mount) {
            // Hidden before every mount, so the controls can only be visible afterwards if this
            // mount showed them.
            hub->vehicleControls->SetActive(false);
            GameControl::driving = true;
            // Called directly in place of a physics contact, after driving is set; the frames that
            // follow let the rider reach Sit.
            rider->OnTriggerStay(trigger);
            world->Frames(3);
            ASSERT_EQ(rider->playerBikeStatus, courier::PlayerBikeStatus::Sit);
            shownOnMount.push_back(On(hub->vehicleControls));
            world->Seconds(1.2f);
            // Clearing the flag is what gets the rider off again, and Idle must be reached before
            // the next mount can count as a new one.
            GameControl::driving = false;
            world->Seconds(1.2f);
            ASSERT_EQ(rider->playerBikeStatus, courier::PlayerBikeStatus::Idle);
        }
        // A saved tutorial of 0 expects hidden then shown; 1 expects shown both times.
        EXPECT_EQ(shownOnMount, (std::vector<bool>{tutorialSaved == 1, true}));
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace hud_test
