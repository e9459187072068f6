/*
 * Plays the shipped scene through its on-screen buttons and checks how the rider, the cameras and
 * the vehicle answer. A test that rides begins with GetOn, which brings the courier to the
 * vehicle's handle, presses get-in and steps the world until the riding flag is set. After that a
 * riding control stays held from PointerDown to PointerUp, and the test steps the world in between
 * for the press to take effect. The lookup helpers read the scene afresh at each call and follow
 * its pointers unchecked, so they need the built scene and the selected vehicle that set-up
 * provides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/global_constant.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/game/bicycle_fixture.h"
#include "tests/game/shipped_scene_fixture.h"
#include "vehicles/bicycle_camera.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/bike_components.h"
#include "vehicles/cyclist_anim_controller.h"
#include "vehicles/drive_vehicle.h"
#include "vehicles/procedural_ik_handler.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

/// The shipped gameplay scene, where the test walks the courier to the selected vehicle and gets on it
/// with the HUD's get-in button.
class ShippedRider : public testing_support::ShippedGameplayScene {
protected:
    void SetUp() override {
        ShippedGameplayScene::SetUp();
        w.Step();  // the roster selects the saved vehicle as it starts
    }
    GameObject* Vehicle() { return VehicleManager::instance->currentVehicle.get(); }
    GameObject* Rider() { return Vehicle()->GetComponent<BikeComponents>()->driver.get(); }
    GameObject* Courier() { return w.e().FindWithTag("Player"); }
    GameObject* CourierBody() {
        return Courier()->GetComponent<DriveVehicle>()->characterComponents.PlayerBody.get();
    }
    VehicleCameraController* Chase() { return VehicleCameraController::instance.get(); }
    /// The switch that serves the selected vehicle, when it has one.
    RigCameraSwitch* SwitchOfVehicle() {
        // Matched by the bicycle's own object, since the chase camera's object carries one switch
        // for each bicycle. With the motorbike selected none matches and the result is null.
        for (RigCameraSwitch* s : Chase()->gameObject()->GetComponents<RigCameraSwitch>())
            if (s->bicycle && s->bicycle->gameObject() == Vehicle()) return s;
        return nullptr;
    }
    /// A button of the bicycle's and motorbike's riding controls.
    platform::Button* Control(const char* name) {
        // A name that is not found gives null rather than a failure here, so tests assert the
        // button before pressing it.
        platform::Transform* t = UiManager::instance->vehicleControls->transform().Find(name);
        return t ? t->gameObject()->GetComponent<platform::Button>() : nullptr;
    }
    // Asks for active in the hierarchy, so a button whose parent panel is hidden counts as not
    // shown, and so does an empty reference.
    bool Shown(const platform::Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

    /// Puts the courier at the vehicle's left handle and presses get-in; true once riding.
    bool GetOn() {
        // Time passes before the handle's position is read, because the courier is put exactly
        // where the handle is at that moment.
        w.Seconds(0.5f);
        GameObject* handle = Vehicle()->GetComponent<BikeComponents>()->handleTrigger.get();
        Courier()->transform().SetPosition(handle->transform().position());
        // The button is awaited, not assumed: at most 120 steps, and the loop ends as soon as it
        // shows. The check after it tells a button that came from a wait that ran out.
        for (int i = 0; i < 120 && !Shown(UiManager::instance->EnterExitBtn); ++i) w.Step();
        if (!Shown(UiManager::instance->EnterExitBtn)) return false;
        UiManager::instance->EnterExitBtn->GetComponent<platform::Button>()->Press();
        // Up to 300 steps for getting on. The flag is read again after a further second, so a ride
        // that ended within that second still returns false.
        for (int i = 0; i < 60 * 5 && !GlobalConstant::isPlayerOnVehicle; ++i) w.Step();
        w.Seconds(1.0f);
        return GlobalConstant::isPlayerOnVehicle;
    }
};

// Walks the whole roster: a bicycle must have the full rig, and a vehicle of another type must
// have no IK handler on its driver. The bicycles counted on the way then give the number of camera
// switches to expect.
TEST_F(ShippedRider, EachBicycleCarriesTheRiderRigAndAFollowCameraTunedFromItsData) {
    int bicycles = 0;
    for (const courier::Vehicle& entry : VehicleManager::instance->vehicle) {
        GameObject* v = entry._vehicleObj.get();
        if (entry.vehicleType != VehicleType::Cycle) {
            EXPECT_FALSE(v->GetComponent<BikeComponents>()->driver->GetComponent<ProceduralIKHandler>()) << entry._name;
            continue;
        }
        ++bicycles;
        SCOPED_TRACE(entry._name);
        GameObject* rider = v->GetComponent<BikeComponents>()->driver.get();
        auto* ik = rider->GetComponent<ProceduralIKHandler>();
        auto* anim = rider->GetComponent<CyclistAnimController>();
        ASSERT_TRUE(ik && anim);
        EXPECT_FLOAT_EQ(ik->chestIKRange.x, 0.3f);
        EXPECT_TRUE(ik->noiseProperties.useNoise);
        EXPECT_TRUE(ik->bodyDampingProperties.useBodyDamping);
        EXPECT_TRUE(v->GetComponent<BicycleController>()->cycleGeometry.rGear) << "the hip's jolts need a chainring";
        for (auto* rig : {anim->hipIK.get(), anim->chestIK.get(), anim->headIK.get(), anim->leftFootIK.get(),
                          anim->rightFootIK.get()})
            EXPECT_TRUE(rig);
    }
    // Without this count a roster with no bicycles would pass, as the loop would have checked no
    // rig at all.
    EXPECT_EQ(bicycles, 3);
    auto switches = Chase()->gameObject()->GetComponents<RigCameraSwitch>();
    ASSERT_EQ(static_cast<int>(switches.size()), bicycles) << "one per bicycle, on the chase camera's object";
    for (RigCameraSwitch* s : switches) {
        ASSERT_TRUE(s->bicycleCamera);
        const BicycleCamera& camera = *s->bicycleCamera;
        EXPECT_FALSE(camera.stuntCamera);
        EXPECT_FLOAT_EQ(camera.distance, 20);
        EXPECT_FLOAT_EQ(camera.height, 5);
        EXPECT_FLOAT_EQ(camera.heightDamping, 2);
        EXPECT_FLOAT_EQ(camera.lookAtHeight, 0);
        EXPECT_FLOAT_EQ(camera.rotationSnapTime, 0.3f);
        const auto* view = camera.gameObject()->GetComponent<platform::Camera>();
        ASSERT_TRUE(view);
        // The follow camera's view stays disabled while its tuning is in place; an enabled one
        // could compete with the chase camera for the screen.
        EXPECT_FALSE(view->enabled) << "the player keeps looking through the main camera";
    }
    EXPECT_EQ(platform::Camera::main(), Chase()->gameObject()->GetComponent<platform::Camera>());
}

TEST_F(ShippedRider, RidingTheBicycleTheRiderLeansAndPedalsAndNothingGoesNaN) {
    ASSERT_TRUE(GetOn());
    auto* ik = Rider()->GetComponent<ProceduralIKHandler>();
    ASSERT_TRUE(ik && ik->hipIKTarget && ik->chestIKTarget && ik->headIKTarget && ik->headRange);
    // Taken before the ride as the zero for sideways shift: with a rest x of 0.02 and a chest at
    // 0.05, the shift is 0.03.
    const Vec3 chestRest = ik->chestOffset;
    platform::Button* forward = Control("Forward");
    platform::Button* right = Control("Right");
    ASSERT_TRUE(forward && right);
    EXPECT_LT(ik->headRange->weight, 0.1f) << "at a stand the head follows the body";
    float lowestChest = 1e9f, highestChest = -1e9f, mostSideways = 0;
    // Rides for the given time at 60 steps a second and gathers the chest's extremes. They are
    // reset at each call, so the turn is judged on its own steps and not on the straight before
    // it. A failed ASSERT in here leaves the lambda only; the test itself carries on after the
    // call.
    auto ride = [&](float seconds) {
        mostSideways = 0;
        lowestChest = 1e9f;
        highestChest = -1e9f;
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
            w.Step();
            // Checked after every step, so a value that goes bad for a single frame is caught, and
            // the message names the target it happened to.
            for (GameObject* t : {ik->hipIKTarget.get(), ik->chestIKTarget.get(), ik->headIKTarget.get(),
                                  ik->leftFootIKTarget.get(), ik->rightFootIKTarget.get()}) {
                ASSERT_TRUE(Finite(t->transform().localPosition)) << t->name;
                ASSERT_TRUE(Finite(t->transform().rotation().EulerAngles())) << t->name;
            }
            // The local position is used so that the distance travelled through the world does not
            // count as bobbing or shifting.
            const Vec3 chest = ik->chestIKTarget->transform().localPosition;
            lowestChest = std::min(lowestChest, chest.y);
            highestChest = std::max(highestChest, chest.y);
            mostSideways = std::max(mostSideways, std::fabs(chest.x - chestRest.x));
        }
    };
    // Straight ahead from the start, clear of the buildings: the body bobs with the pedals.
    ASSERT_TRUE(forward->PointerDown());
    // 1.5 seconds come to 90 steps.
    ride(1.5f);
    EXPECT_GT(Rider()->GetComponent<CyclistAnimController>()->speed, 1.0f);
    EXPECT_FLOAT_EQ(ik->headRange->weight, 1) << "the head's weight follows the rider's speed";
    EXPECT_GT(highestChest - lowestChest, 1e-4f) << "the chest bobs with the pedals";
    // Into a turn: the bicycle leans, and the body with it.
    ASSERT_TRUE(right->PointerDown());
    ride(1.0f);
    // Forward is still held here, so the lean is that of a bicycle turning under power.
    EXPECT_GT(Vehicle()->GetComponent<BicycleController>()->customLeanAxis, 0.5f);
    EXPECT_GT(mostSideways, 0.01f) << "the body shifts into the turn";
    right->PointerUp();
    forward->PointerUp();
}

// Covers the whole round: on foot, riding, and on foot again. The same follow camera is kept
// throughout, and its target is what has to change.
TEST_F(ShippedRider, TheCameraSwitchFollowsTheRiderWhileRidingAndTheCourierOnFoot) {
    RigCameraSwitch* s = SwitchOfVehicle();
    ASSERT_TRUE(s);
    BicycleCamera* follow = s->bicycleCamera.get();
    w.Step();
    ASSERT_TRUE(follow->target);
    // Compared with the courier's body, not with the object tagged as the player, since the body
    // is what the switch hands over.
    EXPECT_EQ(follow->target.get(), CourierBody()) << "on foot, beside the bicycle";
    ASSERT_TRUE(GetOn());
    EXPECT_EQ(follow->target.get(), Rider());
    ASSERT_TRUE(Chase()->target);
    EXPECT_EQ(Chase()->target.get(), Rider()) << "the chase camera follows the rider on the ridden bicycle";
    EXPECT_TRUE(Chase()->enabled());
    // The chase camera still drives the main camera: it trails behind the rider as the bicycle goes.
    platform::Button* forward = Control("Forward");
    ASSERT_TRUE(forward && forward->PointerDown());
    w.Seconds(1.5f);
    forward->PointerUp();
    const platform::Transform& eye = platform::Camera::main()->transform();
    const Vec3 at = Rider()->transform().position();
    EXPECT_LT(Vec3::Distance(eye.position(), at), 20.0f);
    // The dot product of two unit vectors is the cosine of the angle between them, so above 0.5
    // means the view is within 60 degrees of the bicycle's heading.
    EXPECT_GT(Vec3::Dot(eye.forward(), Vehicle()->transform().forward()), 0.5f) << "looking the way it rides";
    // And back on foot: the follow camera goes back to the courier.
    platform::Button* brake = Control("Brake");
    ASSERT_TRUE(brake && brake->PointerDown());
    // Three seconds of braking come before get-out is pressed, so the courier does not leave a
    // bicycle at speed.
    w.Seconds(3.0f);
    brake->PointerUp();
    UiManager::instance->vehicleControls->transform().Find("GetOutButton")->gameObject()->GetComponent<platform::Button>()->Press();
    for (int i = 0; i < 60 * 5 && GlobalConstant::isPlayerOnVehicle; ++i) w.Step();
    w.Seconds(0.5f);
    ASSERT_FALSE(GlobalConstant::isPlayerOnVehicle);
    EXPECT_EQ(follow->target.get(), CourierBody());
}

// Checks both halves of the button: the amount grows while it is held, and letting go gives a
// single upward push.
TEST_F(ShippedRider, TheHopButtonChargesWhileHeldAndHopsTheBicycleOnceWhenLetGo) {
    EXPECT_FALSE(Shown(UiManager::instance->bHopButton)) << "not on foot";
    ASSERT_TRUE(GetOn());
    ASSERT_TRUE(Shown(UiManager::instance->bHopButton));
    auto* bike = Vehicle()->GetComponent<BicycleController>();
    auto* hop = UiManager::instance->bHopButton->GetComponent<platform::Button>();
    ASSERT_TRUE(hop && hop->PointerDown());
    w.Seconds(0.5f);
    EXPECT_TRUE(bike->isBunnyHopping());
    EXPECT_GT(bike->bunnyHopAmount, 0.8f) << "charged while held";
    // Read after the charge and before the release, so the height gained is measured from where
    // the hop begins.
    const float ground = Vehicle()->transform().position().y;
    hop->PointerUp();
    int pushes = 0;
    // The last vertical speed starts from the value before release, so a push in the very first
    // step is counted as well.
    float highest = ground, last = bike->rb->velocity.y;
    for (int i = 0; i < 60; ++i) {
        w.Step();
        const float up = bike->rb->velocity.y;
        // A push is a jump in vertical speed within one step. From 0 to 3 counts once; 3 to 2.9 on
        // the next step does not, nor does a slow climb of 0.2 a step. A hop applied on two
        // separate steps would give 2.
        if (up > last + 1.0f && up > 1.5f) ++pushes;
        last = up;
        highest = std::max(highest, Vehicle()->transform().position().y);
    }
    EXPECT_EQ(pushes, 1);
    EXPECT_GT(highest, ground + 0.2f) << "off the ground";
    EXPECT_EQ(bike->bunnyHopInputState, 0);
    EXPECT_FALSE(bike->isBunnyHopping()) << "the hop is over and the bicycle drives again";
}

// Follows one crash from start to end: a clear run-up, the wall, the rider hidden, the bicycle
// stood up, and then a second ride to show that the controls work again.
TEST_F(ShippedRider, AHardCrashThrowsTheRiderOffAndStandingTheBicycleUpPutsHimBackOn) {
    ASSERT_TRUE(GetOn());
    auto* crash = Vehicle()->GetComponent<BicycleCrashCompanion>();
    ASSERT_TRUE(crash);
    EXPECT_GT(crash->thrownOffSpeedLoss, 0) << "tuned from the bicycle's data";
    // Turned to the clearest way out of the start, up to speed; then a wall across the road.
    platform::Transform& bicycle = Vehicle()->transform();
    // Below any possible distance, so the first heading tried is taken even if it is blocked at
    // once.
    float clearest = -1, heading = 0;
    // Tries 24 headings, from 0 to 345 degrees.
    for (float yaw = 0; yaw < 360; yaw += 15) {
        const Vec3 way = platform::Quat::Euler(0, yaw, 0) * Vec3{0, 0, 1};
        platform::RaycastHit hit;
        // The ray starts 0.6 above the bicycle's position. A miss counts as the full 60, as
        // hit.distance has a meaning only after a hit.
        const float clear = platform::Physics::Raycast(bicycle.position() + Vec3{0, 0.6f, 0}, way, hit, 60.0f,
                                                       platform::kDefaultRaycastLayers)
                                ? hit.distance
                                : 60.0f;
        // Strictly greater, so of several headings equally clear the first is kept: with 60 at
        // both 45 and 90 degrees, 45 stays.
        if (clear > clearest) {
            clearest = clear;
            heading = yaw;
        }
    }
    // The run-up needs open road, or the bicycle could hit a building before the test's own wall
    // is there.
    ASSERT_GE(clearest, 25.0f);
    bicycle.SetRotation(platform::Quat::Euler(0, heading, 0));
    w.Seconds(0.5f);
    platform::Button* forward = Control("Forward");
    ASSERT_TRUE(forward && forward->PointerDown());
    w.Seconds(2.0f);
    // The speed is asserted before the wall goes up, so that a later failure to throw the rider is
    // not just a bicycle that was too slow.
    ASSERT_GT(Vehicle()->GetComponent<BicycleController>()->rb->velocity.Magnitude(), 4.5f);
    ASSERT_FALSE(crash->isThrownOff);
    {
        platform::BuildScope scope(w.e());
        GameObject* wall = w.e().CreateObject("TestWall");
        // The centre is 3 ahead and the box 1 thick, so on level ground its near face is 2.5 from
        // the bicycle's position. Raised by 1 and 4 high, it reaches from 1 below that position to
        // 3 above.
        wall->transform().SetPosition(bicycle.position() + bicycle.forward() * 3.0f + Vec3{0, 1, 0});
        // Only the yaw is copied, so the wall stands upright even if the bicycle is leaning or
        // pitched.
        wall->transform().SetRotation(platform::Quat::Euler(0, bicycle.rotation().Yaw(), 0));
        wall->AddComponent<platform::BoxCollider>()->size = {20, 4, 1};
    }
    for (int i = 0; i < 60 * 2 && !crash->isThrownOff; ++i) w.Step();
    forward->PointerUp();
    ASSERT_TRUE(crash->isThrownOff) << "riding into the wall at speed throws the rider off";
    // One more step after the flag is seen, before the rider's object and the camera's target are
    // looked at.
    w.Step();
    EXPECT_FALSE(Rider()->activeSelf()) << "the rider is off the bicycle";
    EXPECT_EQ(Chase()->target.get(), Rider()) << "the camera stays on the bicycle, there being no ragdoll";
    EXPECT_TRUE(GlobalConstant::isPlayerOnVehicle) << "still this bicycle's courier";

    // The stand-up time comes from the crash component itself, so a change to the data does not
    // break the test; the half second is margin.
    w.Seconds(crash->standUpSeconds + 0.5f);
    EXPECT_FALSE(crash->isThrownOff);
    EXPECT_TRUE(Rider()->activeSelf()) << "back on once the bicycle is stood up";
    // An up vector with y above 0.95 is tilted by less than about 18 degrees.
    EXPECT_GT(Vehicle()->transform().up().y, 0.95f) << "upright";
    EXPECT_TRUE(Finite(Vehicle()->transform().position()));
    // And, the wall taken away, it rides on.
    platform::Destroy(w.e().Find("TestWall"));
    ASSERT_TRUE(forward->PointerDown());
    w.Seconds(3.0f);
    forward->PointerUp();
    EXPECT_GT(Vehicle()->GetComponent<BicycleController>()->rb->velocity.Magnitude(), 2.0f);
    EXPECT_FALSE(crash->isThrownOff);
    EXPECT_TRUE(Rider()->activeSelf());
}

/// The same scene with the motorbike selected.
class ShippedMotorbikeRider : public ShippedRider {
protected:
    // The saved choice has to be written before the base set-up, because the roster reads it as
    // the scene starts. Written afterwards, it would leave another vehicle selected.
    void SetUp() override {
        platform::PlayerPrefs::SetInt("SelectedVehicle", 3);
        platform::PlayerPrefs::SetString("EquippedVehicle", "Scooter");
        platform::PlayerPrefs::SetInt("Item_Scooter_State", 2);
        ShippedRider::SetUp();
    }
};

TEST_F(ShippedMotorbikeRider, TheBicycleRigsLeaveTheMotorbikesChaseCameraAndItHasNoHopButton) {
    // Confirms that the saved choice took effect; the checks below would mean nothing on a
    // bicycle.
    ASSERT_EQ(VehicleManager::instance->currentVehicle->name, "Scooter");
    ASSERT_TRUE(GetOn());
    ASSERT_TRUE(Chase()->target);
    EXPECT_EQ(Chase()->target->name, "CameraTarget");
    // The name alone could belong to another vehicle's target, so its parent must be the selected
    // vehicle too.
    EXPECT_EQ(Chase()->target->transform().parent()->gameObject(), Vehicle());
    EXPECT_FALSE(Shown(UiManager::instance->bHopButton));
    EXPECT_TRUE(Shown(UiManager::instance->vehicleControls));
}

}  // namespace
}  // namespace courier
