/*
 * Moves the player onto the bag or away from it and checks which hands, tutorial hints and
 * joystick the HUD shows as a result. The change comes from a trigger contact, so Walk runs frames
 * after each move before anything is read. A test calls Prepare first, then sets the
 * GlobalConstant flags that describe where the parcel is, and only then walks or presses a button.
 * The button test skips the walk and switches the hands on itself.
 */
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "tests/interface/hud_fixture.h"

namespace hud_test {
namespace {

/// The bag with its trigger and parcel, and the player with a collider, so walking up to the bag is a
/// trigger contact as in the game.
class BagHudTest : public HudTest {
protected:
    // The move is a jump, so nothing between the two points is touched. The three frames after it
    // let the contact be noticed and handled before the HUD is read.
    void Walk(platform::Vec3 to) {
        player->transform().SetPosition(to);
        world->Frames(3);
    }
    // Ends with the player at kAway, 40 units from the bag, so the first Walk(kBag) of a test is a
    // fresh entry into the trigger.
    void Prepare(int firstRunDone) {
        Build({.tutorial = firstRunDone}, [this] {
            player->tag = "Player";
            player->AddComponent<platform::CapsuleCollider>();
            auto* trigger = bag->gameObject()->AddComponent<platform::BoxCollider>();
            trigger->isTrigger = true;
            trigger->size = {2, 2, 2};
            bag->_parcle = world->e().CreateObject("BagParcel", bag->gameObject());
            bag->gameObject()->transform().SetPosition(kBag);
        });
        Walk(kAway);
    }
    static constexpr platform::Vec3 kBag{0, 0, 20};
    static constexpr platform::Vec3 kAway{0, 0, -20};
};

TEST_F(BagHudTest, WalkingUpWithTheParcelShowsTheDropHandOnceAndLeavingHidesIt) {
    Prepare(0);
    GlobalConstant::isItemInHand = true;
    tutorial->PutItemInBag->SetActive(true);
    Walk(kBag);
    EXPECT_TRUE(hub->DropOffHand->activeSelf());
    EXPECT_TRUE(bag->isReached);
    EXPECT_TRUE(bag->isDropOff);
    EXPECT_FALSE(tutorial->PutItemInBag->activeSelf());
    EXPECT_TRUE(tutorial->DropItemInBag->activeSelf());  // the first run's hint
    EXPECT_FALSE(hub->joystick->gameObject()->activeSelf());

    Walk(kAway);
    EXPECT_FALSE(hub->DropOffHand->activeSelf());
    EXPECT_FALSE(tutorial->DropItemInBag->activeSelf());

    // Once is enough for the hint; the hand comes every time.
    hub->joystick->gameObject()->SetActive(true);
    Walk(kBag);
    EXPECT_TRUE(hub->DropOffHand->activeSelf());
    EXPECT_FALSE(tutorial->DropItemInBag->activeSelf());
    // The test switched the joystick back on by hand after the first visit. It stays on here, so
    // only the visit with the hint hides it.
    EXPECT_TRUE(hub->joystick->gameObject()->activeSelf());
}

TEST_F(BagHudTest, AtTheCustomerWithTheParcelInTheBagItOffersThePickUp) {
    Prepare(1);
    GlobalConstant::playerOnDropPoint = true;
    GlobalConstant::isAnythingInBag = true;
    Walk(kBag);
    EXPECT_TRUE(hub->PickUpHand->activeSelf());
    EXPECT_FALSE(hub->DropOffHand->activeSelf());
    Walk(kAway);
    EXPECT_FALSE(hub->PickUpHand->activeSelf());
}

TEST_F(BagHudTest, TheHandButtonsOpenAndCloseTheBag) {
    Prepare(1);
    bag->_parcle->SetActive(false);
    GlobalConstant::isAnythingInBag = true;
    hub->PickUpHand->SetActive(true);
    ASSERT_TRUE(pickUpBtn->Press());
    world->Seconds(0.3f);
    EXPECT_TRUE(bag->_parcle->activeSelf());  // the parcel shows in the open bag

    // The flags are swapped by hand: the bag is now empty and the parcel is in the hand, the state
    // the drop button needs.
    GlobalConstant::isAnythingInBag = false;
    GlobalConstant::isItemInHand = true;
    hub->DropOffHand->SetActive(true);
    ASSERT_TRUE(dropBtn->Press());
    world->Seconds(0.1f);
    EXPECT_FALSE(hub->DropOffHand->activeSelf());
}

}  // namespace
}  // namespace hud_test
