// The parked vehicle the player may take for a rewarded ad: what walking up to it offers or refuses,
// and how it is made rideable and parked again.

#include "interface/rewarded_vehicle.h"

#include "platform/physics.h"
#include "platform/ride_controllers.h"
#include "tests/interface/hud_fixture.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"

namespace hud_test {
namespace {

using courier::RewardedVehicle;
using courier::VehicleType;
using platform::Vec3;

// Fixture for a parked car and a player who begins well outside its zone: the zone is 4 by 6 m
// around (2, 0, 5), the player about 15 m away. The ride components, both handle triggers and
// MainBody begin off and FakeBody on, so a test can see what ActiveVeicle switches.
class RewardedVehicleTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Build({.tutorial = 1});
        auto& e = world->e();
        // The panel begins hidden, so Notice() stays empty until the code under test shows it.
        wallet->errorMessagePanel = e.CreateObject("MessagePanel");
        wallet->errorMessagePanel->SetActive(false);
        wallet->errorMessageText = e.CreateObject("MessageText")->AddComponent<platform::Text>();

        // The two sprites have different names, so the check on the offered picture can tell a car
        // from a motorbike.
        hub->bike_spr = {"RvBike"};
        hub->car_spr = {"RvCar"};
        // Tag and collider are both set before the first walk, since the player is meant to be met
        // by the zone's trigger.
        player->tag = "Player";
        player->AddComponent<platform::BoxCollider>()->size = {0.5f, 1.8f, 0.5f};
        player->transform().SetPosition({0, 0, 20});

        platform::BuildScope scope(e);
        parked = e.CreateObject("ParkedCar");
        parked->transform().SetPosition({2, 0, 5});
        // The car is turned by 30 degrees, so that a reset to no rotation at all could not pass
        // for a reset to the recorded pose.
        parked->transform().SetRotation(platform::Quat::AngleAxis(30, Vec3::Up()));
        auto* zone = parked->AddComponent<platform::BoxCollider>();
        zone->isTrigger = true;
        zone->size = {4, 2, 6};
        parkedPhone = parked->AddComponent<courier::MobilePhonePickUp>();
        parkedProps = parked->AddComponent<courier::VehicleProps>();
        parkedFuel = parked->AddComponent<courier::SharedVehicleFuelConsumer>();
        // The casts give the braced list a single element type; three different pointer types
        // would not deduce one.
        for (platform::Behaviour* b : {static_cast<platform::Behaviour*>(parkedPhone),
                                       static_cast<platform::Behaviour*>(parkedProps),
                                       static_cast<platform::Behaviour*>(parkedFuel)})
            b->SetEnabled(false);
        rv = parked->AddComponent<RewardedVehicle>();
        // Any number but 0 would do: the tests use 0 for "no vehicle offered".
        rv->VehicleNumber = 11;
        rv->vehicleType = VehicleType::Car;
        rv->_pickPoint = e.CreateObject("PickPoint", parked);
        rv->HandleTriggerLeft = e.CreateObject("HandleLeft", parked);
        rv->HandleTriggerRight = e.CreateObject("HandleRight", parked);
        rv->HandleTriggerLeft->SetActive(false);
        rv->HandleTriggerRight->SetActive(false);
        rv->MainBody = e.CreateObject("MainBody", parked);
        rv->MainBody->SetActive(false);
        rv->FakeBody = e.CreateObject("FakeBody", parked);
    }
    // Puts the player straight on the car's position instead of walking there, then runs three
    // frames for the trigger to be noticed and handled.
    void WalkIn() {
        player->transform().SetPosition({2, 0, 5});
        world->Frames(3);
    }
    // Back to where SetUp placed the player, with the same three frames for the exit to be
    // handled.
    void WalkOut() {
        player->transform().SetPosition({0, 0, 20});
        world->Frames(3);
    }
    bool Offered() const { return hub->RV_VehicleButton->activeSelf(); }
    // Text left on a hidden panel does not count as a notice, so only what the player would see is
    // returned.
    std::string Notice() const {
        return wallet->errorMessagePanel->activeSelf() ? wallet->errorMessageText->text : std::string();
    }

    GameObject* parked = nullptr;
    RewardedVehicle* rv = nullptr;
    courier::MobilePhonePickUp* parkedPhone = nullptr;
    courier::VehicleProps* parkedProps = nullptr;
    courier::SharedVehicleFuelConsumer* parkedFuel = nullptr;
};

// Runs the refusals first and the offer last in one world, so whatever one case leaves behind
// would show in the next.
TEST_F(RewardedVehicleTest, WalkingUpOffersItOnlyOnFootWithNoOrderAndLeavingHidesTheButtonEveryTime) {
    struct Case {
        // An empty notice marks the case in which the car is offered; the other two expect a
        // refusal with this exact text.
        bool riding, order;
        const char* notice;
    };
    for (Case c : {Case{true, false, "Get off your current vehicle before switching to a different one!"},
                   Case{false, true, "Complete Current Order before switching to a different one!"},
                   Case{false, false, ""}}) {
        // The conditions and the results of the last pass are written afresh, because one world
        // and its globals serve all three cases.
        GlobalConstant::isPlayerOnVehicle = c.riding;
        orders->isOrderActive = c.order;
        GlobalConstant::RV_VehicleNumber = 0;
        wallet->errorMessagePanel->SetActive(false);
        hub->RV_VehicleButton->SetActive(true);  // left up by something else: leaving must hide it
        WalkIn();
        EXPECT_EQ(Notice(), c.notice);
        // The first character of the notice decides: an empty string gives '\0', so 11 is
        // expected; a refusal must leave the 0 written above.
        EXPECT_EQ(GlobalConstant::RV_VehicleNumber, *c.notice ? 0 : 11);
        if (!*c.notice) {
            EXPECT_TRUE(Offered());
            EXPECT_EQ(hub->RV_VehicleImg->sprite, hub->car_spr);
        }
        WalkOut();
        // Holds for the refused cases too, where the button was up before the player came and no
        // offer was made.
        EXPECT_FALSE(Offered()) << c.notice;
    }
}

TEST_F(RewardedVehicleTest, ItsOwnKindDecidesThePlayersCarAndOnlyAControllerThatIsThereIsRegistered) {
    // The roster holds a motorbike; the parked car has no car controller yet.
    platform::CarController::activePlayerCar = nullptr;
    // MainBody carries no CarController here, so making the car rideable must leave the pointer
    // null and not fail.
    rv->ActiveVeicle();
    EXPECT_FALSE(platform::CarController::activePlayerCar);
    // Parked again, so that the next ActiveVeicle starts from the parked state.
    rv->ResetVehicle(false);

    auto* controller = rv->MainBody->AddComponent<platform::CarController>();
    rv->ActiveVeicle();
    EXPECT_EQ(platform::CarController::activePlayerCar.get(), controller);
    rv->ResetVehicle(false);

    // A parked motorbike leaves the player's car alone even while the roster holds a car.
    platform::CarController::activePlayerCar = nullptr;
    // The roster and the parked vehicle now disagree on purpose: only the vehicle's own type may
    // decide.
    vehicles->isCar = true;
    rv->vehicleType = VehicleType::Motorcycle;
    rv->ActiveVeicle();
    EXPECT_FALSE(platform::CarController::activePlayerCar);
}

// Follows one vehicle through parked, rideable, driven off, parked again and finally switched off.
TEST_F(RewardedVehicleTest, MadeRideableItOffersNothingAndResetParksItWhereItStood) {
    // The pose is copied before anything moves, as the value the reset is measured against.
    const Vec3 parkedAt = parked->transform().position();
    const platform::Quat parkedTurn = parked->transform().rotation();
    rv->ActiveVeicle();
    EXPECT_TRUE(rv->canEnter);
    EXPECT_TRUE(GlobalConstant::Rv_VehicleActive);
    EXPECT_TRUE(rv->HandleTriggerLeft->activeSelf());
    EXPECT_TRUE(rv->HandleTriggerRight->activeSelf());
    EXPECT_TRUE(parkedPhone->enabled());
    EXPECT_TRUE(parkedProps->enabled());
    EXPECT_TRUE(parkedFuel->enabled());
    EXPECT_FALSE(rv->_pickPoint->activeSelf());
    EXPECT_TRUE(rv->MainBody->activeSelf());
    EXPECT_FALSE(rv->FakeBody->activeSelf());

    // The player stands in the zone of a car that can already be entered, so neither the button
    // nor the number may change.
    WalkIn();
    EXPECT_FALSE(Offered());
    EXPECT_EQ(GlobalConstant::RV_VehicleNumber, 0);

    // Driven away, then parked again: back at its pose, still on.
    parked->transform().SetPosition({40, 0, 40});
    // Position and turn both differ from the start, so the checks below fail if either one is not
    // restored.
    parked->transform().SetRotation(platform::Quat::AngleAxis(-100, Vec3::Up()));
    rv->ResetVehicle(false);
    EXPECT_FALSE(rv->canEnter);
    EXPECT_FALSE(GlobalConstant::Rv_VehicleActive);
    EXPECT_FALSE(rv->HandleTriggerLeft->activeSelf());
    EXPECT_FALSE(parkedFuel->enabled());
    EXPECT_TRUE(rv->_pickPoint->activeSelf());
    EXPECT_NEAR(Vec3::Distance(parked->transform().position(), parkedAt), 0, 1e-4f);
    EXPECT_NEAR(platform::Quat::Angle(parked->transform().rotation(), parkedTurn), 0, 0.01f);
    EXPECT_TRUE(parked->activeSelf());

    // The argument decides whether the object itself goes off: false above left it active, true
    // switches it off.
    rv->ResetVehicle(true);
    EXPECT_FALSE(parked->activeSelf());
}

TEST_F(RewardedVehicleTest, ResetTurnsItBackToAnyRecordedPose) {
    // Tilted, turned back past zero and nearly upright on its nose: the angles it keeps give the same pose.
    for (const Vec3 euler : {Vec3{0, 30, 0}, Vec3{0, -100, 0}, Vec3{-20, 200, 15}, Vec3{10, -45, -170},
                             Vec3{89, 0, 0}, Vec3{-89, 120, 0}}) {
        // Negative input angles come back in the engine's range: a turn of -100 about the vertical
        // is recorded as 260.
        const platform::Quat pose = platform::Quat::Euler(euler.x, euler.y, euler.z);
        parked->transform().SetRotation(pose);
        // Going off and on again makes the component record the new pose; without it the reset
        // would return to the one from SetUp.
        rv->SetEnabled(false);
        rv->SetEnabled(true);  // records the pose it is enabled in
        EXPECT_EQ(rv->initialRotation, pose.EulerAngles()) << "the engine's angles, in [0, 360)";
        // Turned about another axis first, so that a reset which did nothing would be caught.
        parked->transform().SetRotation(platform::Quat::AngleAxis(77, Vec3::Right()));
        rv->ResetVehicle(false);
        // Compares the rotations themselves, since near 90 degrees of pitch different angle
        // triples can stand for one pose.
        EXPECT_NEAR(platform::Quat::Angle(parked->transform().rotation(), pose), 0, 0.05f)
            << euler.x << ", " << euler.y << ", " << euler.z;
    }
}

}  // namespace
}  // namespace hud_test
