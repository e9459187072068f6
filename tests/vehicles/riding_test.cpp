/*
 * Plays through riding situations in small worlds built per test: selecting vehicles, holding and
 * flipping controls, steering after a knock and braking once the vehicle is gone. Each test wires
 * its objects inside a build scope, lets simulated time run, then checks flags or the motion of
 * the rigid body. Timing and order matter throughout, since the cases are about what happens when
 * one input or selection overtakes another. Static vehicle state is shared between tests, so it is
 * reset on both sides of each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/ride_controllers.h"
#include "platform/ui.h"
#include "tests/support/world.h"
#include "vehicles/input_manager.h"
#include "vehicles/statics.h"
#include "vehicles/vehicle_input.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using testing_support::World;

class RidingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetVehiclesStatics(); }
    // Worlds here are locals of the test body, so they are already destroyed when this reset runs.
    void TearDown() override { ResetVehiclesStatics(); }

    /// A bicycle, a motorbike and a car with rigid bodies; no rider look unless asked.
    VehicleManager* Roster(World& w) {
        VehicleManager* vm = nullptr;
        {
            // The vehicle list is filled after the manager is added, so both happen in one build
            // scope and the manager starts with the list complete.
            platform::BuildScope scope(w.e());
            vm = w.e().CreateObject("Vehicles")->AddComponent<VehicleManager>();
            const VehicleType kinds[] = {VehicleType::Cycle, VehicleType::Motorcycle, VehicleType::Car};
            for (VehicleType kind : kinds) {
                auto* obj = w.e().CreateObject("Vehicle" + std::to_string(static_cast<int>(kind)));
                obj->AddComponent<platform::Rigidbody>()->useGravity = false;
                // The push order fixes the indices that the tests select by: 0 is the bicycle, 1
                // the motorbike, 2 the car.
                vm->vehicle.push_back(Vehicle{"", kind, obj});
            }
        }
        // Starts the manager, which begins with the bicycle at index 0 selected; the two seconds
        // to its parking count from about here.
        w.Step();
        return vm;
    }
    // A parked vehicle is recognised by its body being kinematic.
    static bool Kinematic(VehicleManager* vm, int i) {
        return vm->GetVehicleByIndex(i)->GetComponent<platform::Rigidbody>()->isKinematic();
    }
};

TEST_F(RidingTest, ANewerSelectionSettlesItsFullTwoSecondsBeforeItParks) {
    World w;
    VehicleManager* vm = Roster(w);
    w.Seconds(1.0f);
    vm->SelectVehicle(1);
    // The first selection's park would fall now; it belongs to that selection, not to the motorbike.
    w.Seconds(1.5f);
    // About 2.5 s in: the bicycle's park was due at 2 s, the motorbike's is due at 1 + 2 = 3 s.
    // The last check, at 3.5 s, lies past both.
    EXPECT_FALSE(Kinematic(vm, 1)) << "the motorbike was parked before its own two seconds";
    w.Seconds(1.0f);
    EXPECT_TRUE(Kinematic(vm, 1)) << "the motorbike parks two seconds after its selection";
}

TEST_F(RidingTest, KindFlagsAndTheCarRegistryFollowTheKindWithoutARiderLook) {
    World w;
    VehicleManager* vm = Roster(w);
    ASSERT_FALSE(vm->skinManager);
    EXPECT_TRUE(vm->isCycle);
    vm->SelectVehicle(1);
    EXPECT_FALSE(vm->isCycle);
    // The motorbike has neither flag set, so both being false is what marks it.
    EXPECT_FALSE(vm->isCar);
    vm->SelectVehicle(2);
    EXPECT_FALSE(vm->isCycle);
    EXPECT_TRUE(vm->isCar);
}

TEST_F(RidingTest, AHeldDriveButtonHiddenWithItsControlsLetsGo) {
    World w;
    InputManager* input = nullptr;
    platform::Button* forward = nullptr;
    platform::GameObject* controls = nullptr;
    {
        platform::BuildScope scope(w.e());
        input = w.e().CreateObject("Input")->AddComponent<InputManager>();
        controls = w.e().CreateObject("VehicleControls");
        // The button is a child of the controls, so switching off the parent hides it without
        // touching the button itself.
        platform::GameObject* o = w.e().CreateObject("Forward", controls);
        forward = o->AddComponent<platform::Button>();
        forward->onPointerDown.Add([input] { input->StartMoveForward(); });
        forward->onPointerUp.Add([input] { input->StopVehicle(); });
        // Lets go of a held button when it is hidden; without it no pointer-up would arrive,
        // because the finger never lifts.
        o->AddComponent<platform::HoldRelease>();
    }
    w.Step();
    ASSERT_TRUE(forward->PointerDown());
    EXPECT_TRUE(input->isMovingForward);
    controls->SetActive(false);  // getting off hides the riding controls under the finger
    EXPECT_FALSE(forward->isHeld());
    EXPECT_FALSE(input->isMovingForward) << "the next ride would start pedalling by itself";
    // Shows that the release ran the pointer-up handler and reached StopVehicle, rather than only
    // clearing the button's held state.
    EXPECT_TRUE(input->isStopVehicle);
}

// A thumb sliding the stick from up straight to down (or back) in one frame drives the other way: the
// release of the first way reaches the motorbike, which otherwise kept its forward throttle and drove on
// into what it was backing away from.
TEST_F(RidingTest, TheDriveStickFlippedStraightFromForwardToReverseBacksTheMotorbikeUp) {
    World w;
    platform::MotorcycleController* bike = nullptr;
    platform::Rigidbody* body = nullptr;
    platform::Joystick* stick = nullptr;
    {
        platform::BuildScope scope(w.e());
        platform::GameObject* moto = w.e().CreateObject("Motorbike");
        body = moto->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        bike = moto->AddComponent<platform::MotorcycleController>();
        bike->playerDriving = [] { return true; };
        moto->AddComponent<MotorcycleInputHandler>();
        auto* input = w.e().CreateObject("Input")->AddComponent<InputManager>();
        input->SetVehicle(moto);
        platform::GameObject* o = w.e().CreateObject("DriveStick");
        auto* drive = o->AddComponent<DriveStick>();
        stick = o->AddComponent<platform::Joystick>();
        drive->stick = stick;
        drive->input = input;
    }
    // Signed speed along the bike's nose: positive forward, negative in reverse.
    auto along = [&] { return platform::Vec3::Dot(body->velocity, body->transform().forward()); };
    // `y` is the second way, so the first pass goes from forward to reverse and the next from
    // reverse to forward. The stick never passes through 0, and the same bike carries its motion
    // into the second pass.
    for (float y : {-1.0f, 1.0f}) {
        SCOPED_TRACE(y);
        stick->SetInput(0, -y);
        w.Seconds(1.0f);
        ASSERT_GT(along() * -y, 0.5f) << "the first way drives";
        stick->SetInput(0, y);
        // Longer than the first leg, since the bike must lose its old speed before it can gain any
        // the other way.
        w.Seconds(2.0f);
        EXPECT_GT(along() * y, 0.5f) << "still going the old way: accelFwd " << bike->accelFwd << ", accelBack "
                                     << bike->accelBack;
    }
}

// A knock leaves the body spinning; the drive owns the heading, so the spin must not go on turning the
// car between steps against its wheel: held full right, it turns right, whichever way it was knocked.
TEST_F(RidingTest, ACarKnockedIntoASpinStillTurnsTheWayItsWheelIsHeld) {
    for (float spin : {-4.0f, 0.0f, 4.0f}) {
        SCOPED_TRACE(spin);
        // A new world for each spin, so no heading or speed carries over from the case before.
        World w;
        platform::Rigidbody* body = nullptr;
        platform::Button* gas = nullptr;
        platform::Joystick* wheel = nullptr;
        {
            platform::BuildScope scope(w.e());
            platform::GameObject* car = w.e().CreateObject("Car");
            body = car->AddComponent<platform::Rigidbody>();
            body->useGravity = false;
            auto* controller = car->AddComponent<platform::CarController>();
            controller->playerDriving = [] { return true; };
            gas = w.e().CreateObject("Gas")->AddComponent<platform::Button>();
            wheel = w.e().CreateObject("Wheel")->AddComponent<platform::Joystick>();
            controller->gasPedal = gas;
            controller->wheel = wheel;
        }
        gas->PointerDown();
        w.Seconds(1.0f);  // up to speed, straight on
        const float before = body->transform().rotation().Yaw();
        body->angularVelocity = platform::Vec3{0, spin, 0};
        wheel->SetInput(1, 0);
        w.Seconds(0.5f);
        // Wraps the difference into -180 to 180 so that crossing north does not matter: from 350
        // to 20 is -330, plus 540 is 210, less 180 is 30 to the right. Adding 540 keeps the fmod
        // argument positive for differences down to -360.
        const float turned = std::fmod(body->transform().rotation().Yaw() - before + 540.0f, 360.0f) - 180.0f;
        EXPECT_GT(turned, 5.0f) << "the car turned against its wheel";
        // Exactly 0, not merely small: the drive clears the spin instead of letting it fade.
        EXPECT_EQ(body->angularVelocity.y, 0.0f);
    }
}

TEST_F(RidingTest, TheBrakeButtonAfterItsVehicleIsGoneDoesNothing) {
    World w;
    platform::GameObject* bike = nullptr;
    BrakeButton* button = nullptr;
    {
        platform::BuildScope scope(w.e());
        bike = w.e().CreateObject("Bike");
        bike->AddComponent<platform::Rigidbody>();
        bike->AddComponent<BrakeController>();
        // The button sits on an object of its own, so it outlives the bike and can still be
        // pressed.
        button = w.e().CreateObject("BrakeButton")->AddComponent<BrakeButton>();
    }
    w.Step();
    ASSERT_TRUE(BrakeController::activeBrakeController);
    w.e().Destroy(bike);
    // Gives the destruction a frame to complete before the active controller is looked at.
    w.Step();
    EXPECT_FALSE(BrakeController::activeBrakeController);
    // There is nothing to expect from these calls; the test passes if both return with no active
    // controller.
    button->OnBrakePressed();
    button->OnBrakeReleased();
}

}  // namespace
}  // namespace courier
