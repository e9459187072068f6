/*
 * Tests the component that carries a parcel between the delivery boy, the vehicle bag and the
 * player's hand. Most tests call Build(), reach a starting state through HandOver() or
 * ParcelInBag(), fire a button, event or order end, and then let simulated time pass. The results
 * are read from shared GlobalConstant flags, the carried object, animator layer 1 and the UI. Some
 * effects come at once and others after a delay of about 250 ms, so many checks sit on both sides
 * of it, at 0.2 s and 0.3 s. The last test covers the parcel object that shows the model of the
 * order's kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interface/characters_fixture.h"

namespace courier::characters_test {
namespace {

class CarryingTest : public CharactersScene {
public:
    /// The parcel sits in the vehicle bag, the player stands away from every delivery boy.
    void ParcelInBag() {
        // The flags and the model are set together: a parcel in the bag and none in the hand is
        // the state from which a pick-up press takes it out.
        GlobalConstant::isAnythingInBag = true;
        GlobalConstant::isItemInHand = false;
        carried->SetActive(false);
    }
    // Gives 0 to 4, one for each event that has the carrier as a listener. Has() answers yes or
    // no, so a double subscription would not show here; the test below compares Count() as well.
    int Listeners() const {
        return static_cast<int>(UiManager::BagPickup.Has(carrier)) +
               static_cast<int>(UiManager::BagDropOff.Has(carrier)) +
               static_cast<int>(orders->OnOrderCompleted.Has(carrier)) +
               static_cast<int>(orders->OnOrderFailed.Has(carrier));
    }
};

// ---------------------------------------------------------------------------------------------------------
// Subscriptions

TEST_F(CarryingTest, DisableAndEnableLeaveExactlyOneSubscriptionToEachEvent) {
    Build({.sequence = false});
    // Taken while the carrier is enabled. The events may have other listeners, so later counts are
    // compared with these values and not with 1.
    const std::size_t pickUps = UiManager::BagPickup.Count(), dropOffs = UiManager::BagDropOff.Count();
    const std::size_t completed = orders->OnOrderCompleted.Count(), failed = orders->OnOrderFailed.Count();
    ASSERT_EQ(Listeners(), 4);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // Cleared on purpose, so the check after enabling proves that the enable wrote it.
        carrier->RotatePlayer = false;
        carrier->SetEnabled(false);
        EXPECT_EQ(Listeners(), 0);
        EXPECT_EQ(UiManager::BagPickup.Count(), pickUps - 1);
        carrier->SetEnabled(true);
        EXPECT_EQ(UiManager::BagPickup.Count(), pickUps);
        EXPECT_EQ(UiManager::BagDropOff.Count(), dropOffs);
        EXPECT_EQ(orders->OnOrderCompleted.Count(), completed);
        EXPECT_EQ(orders->OnOrderFailed.Count(), failed);
        EXPECT_TRUE(carrier->RotatePlayer) << "set again at every enable";
    }

    // After the cycles the bag buttons still reach it, once each.
    ParcelInBag();
    PressPickUp();
    w.Seconds(0.3f);
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(carried->activeSelf());
    UiManager::BagDropOff.Invoke();
    w.Seconds(0.3f);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_FALSE(carried->activeSelf());
}

TEST_F(CarryingTest, SwitchedOffControllerHearsNoBagButton) {
    Build({.sequence = false});
    ParcelInBag();
    // The bag holds a parcel, so a press that was still heard would put it in the hand within the
    // 0.5 s below.
    player->SetActive(false);
    PressPickUp();
    w.Seconds(0.5f);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_FALSE(ui->_donthaveItemInHand->activeSelf());
}

// ---------------------------------------------------------------------------------------------------------
// Taking the parcel

TEST_F(CarryingTest, PressAtADeliveryBoyIsLeftToTheBoy) {
    Build();
    ParcelInBag();  // an earlier parcel of a two-pick order would be in the bag
    // Both a take from the bag and a hand-over are now possible, and the press has to go to the
    // boy.
    EnterBoy();
    const Vec3 toBoy = boys[0].position - player->transform().position();
    PressPickUp();
    w.Seconds(0.3f);
    EXPECT_NEAR(YawOf(player), 0.0f, 0.5f) << "facing the boy (" << toBoy.z << " m ahead), not the bag";
    EXPECT_FALSE(boys[0].trigger->enabled()) << "the boy's hand-over ran";
}

TEST_F(CarryingTest, TakeFromTheBagTurnsBlendsAndShowsTheParcel) {
    Build({.type = PickupType::Pizza});
    ParcelInBag();
    // Shown first, because hiding it could not be observed otherwise.
    ui->PickUpHand->SetActive(true);
    PressPickUp();
    EXPECT_FALSE(ui->PickUpHand->activeSelf()) << "the hand goes at the press";
    EXPECT_FALSE(carried->activeSelf());

    w.Seconds(0.2f);  // still turning to the bag
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    w.Seconds(0.1f);
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    // Taking the parcel out leaves this flag set; code that reads it cannot conclude that the hand
    // is empty.
    EXPECT_TRUE(GlobalConstant::isAnythingInBag);
    EXPECT_TRUE(carried->activeSelf());
    EXPECT_EQ(carried->transform().parent(), &cycleHand->transform());
    EXPECT_TRUE(Near(carried->transform().localPosition, Vec3::Zero()));
    EXPECT_EQ(playerAnimator->CurrentState(1), "parcle");
    const Vec3 toBag = kBagPosition - player->transform().position();
    // Yaw 0 looks along +z and grows clockwise, so a bag on the -x side is at -90, which is 270 in
    // the range used here.
    EXPECT_NEAR(YawOf(player), 270.0f, 0.5f) << "the bag is " << -toBag.x << " m to the left";

    // The arm layer blends in over time: full weight is checked 0.65 s after the press, not at the
    // moment the parcel appears.
    w.Seconds(0.35f);
    EXPECT_FLOAT_EQ(playerAnimator->GetLayerWeight(1), 1.0f);
}

TEST_F(CarryingTest, PressWithTheParcelAlreadyInHandShowsItAgain) {
    Build();
    GlobalConstant::isItemInHand = true;  // a parcel in hand that the bag does not count
    ui->PickUpHand->SetActive(true);
    PressPickUp();
    ui->PickUpHand->SetActive(true);  // shown again during the turn
    w.Seconds(0.3f);
    EXPECT_TRUE(carried->activeSelf());
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    // The take does not set the bag flag either; it stays as it was before the press.
    EXPECT_FALSE(GlobalConstant::isAnythingInBag);
    EXPECT_FALSE(ui->PickUpHand->activeSelf()) << "this take ends by hiding the hand";
}

TEST_F(CarryingTest, PressWithNothingCarriedOnlyShowsTheToast) {
    Build();
    // Kept to prove that a press with nothing carried does not start the turn to the bag.
    const platform::Quat facing = player->transform().rotation();
    PressPickUp();
    EXPECT_TRUE(ui->_donthaveItemInHand->activeSelf());
    w.Seconds(0.5f);
    EXPECT_EQ(player->transform().rotation(), facing);
    EXPECT_FALSE(carried->activeSelf());
    EXPECT_FLOAT_EQ(playerAnimator->GetLayerWeight(1), 0.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Parcel kinds

TEST_F(CarryingTest, DecideParclePickAppliesTheRowOfTheParcelKind) {
    // One row per parcel kind: the two inputs, then the state on animator layer 1, whether the
    // hand can pick, whether the camera button works, and the name of the object the parcel is
    // attached to.
    struct Case {
        int type;
        bool biker;
        const char* state;
        bool inHand, camera;
        const char* anchor;
    };
    // Kinds 0 to 6 are held as a box at the furniture point, with the camera button locked; row 6
    // has the biker active and still uses that point. Kinds 7 to 10 go to a hand, and there the
    // biker flag picks which one: 7 gives CycleHand, 8 gives BikerHand.
    const Case cases[] = {
        {0, false, "pickbox", false, false, "FurniturePoint"},
        {1, false, "pickbox", false, false, "FurniturePoint"},
        {2, false, "pickbox", false, false, "FurniturePoint"},
        {3, false, "pickbox", false, false, "FurniturePoint"},
        {4, false, "pickbox", false, false, "FurniturePoint"},
        {5, false, "pickbox", false, false, "FurniturePoint"},
        {6, true, "pickbox", false, false, "FurniturePoint"},
        {7, false, "parcle", true, true, "CycleHand"},
        {8, true, "parcle", true, true, "BikerHand"},
        {9, false, "parcle", true, true, "CycleHand"},
        {10, true, "parcle", true, true, "BikerHand"},
    };
    Build({.sequence = false});
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        orders->currentOrderData->_pickupType = static_cast<PickupType>(c.type);
        GlobalConstant::isBikerActive = c.biker;
        // The state and both flags start at values the row does not expect, so a result left over
        // from the previous row cannot pass. Row 7, for example, starts with both flags false and
        // must end with both true.
        playerAnimator->Play("idle", 1);
        carrier->canPickInHand = !c.inHand;
        ui->cameraButton->interactable = !c.camera;
        // A fresh object each round, since the call hides the one it was given.
        GameObject* boyParcel = w.e().CreateObject("BoyParcel");
        carrier->ParclePickedUpOnDeliveryBoy(boyParcel);
        EXPECT_EQ(playerAnimator->CurrentState(1), c.state);
        EXPECT_EQ(carrier->canPickInHand, c.inHand);
        EXPECT_EQ(ui->cameraButton->interactable, c.camera);
        ASSERT_NE(carried->transform().parent(), nullptr);
        EXPECT_EQ(carried->transform().parent()->gameObject()->name, c.anchor);
        w.Seconds(0.35f);
        EXPECT_FALSE(boyParcel->activeSelf()) << "the boy's model is hidden after 0.31 s";
        EXPECT_TRUE(carried->activeSelf());
        // Hidden again so the next row has to show it itself.
        carried->SetActive(false);
    }
}

TEST_F(CarryingTest, KindOutsideTheListChangesNothing) {
    Build({.sequence = false});
    // 11 is one past the last kind in the table above.
    orders->currentOrderData->_pickupType = static_cast<PickupType>(11);
    playerAnimator->Play("idle", 1);
    // These two values expose either group of kinds: a box kind would clear canPickInHand, and a
    // hand kind would enable the camera button.
    carrier->canPickInHand = true;
    ui->cameraButton->interactable = false;
    carrier->DecideParclePick();
    EXPECT_EQ(playerAnimator->CurrentState(1), "idle");
    EXPECT_TRUE(carrier->canPickInHand);
    EXPECT_FALSE(ui->cameraButton->interactable);
}

TEST_F(CarryingTest, SofaInFirstPersonForcesThirdPersonAndLocksTheViewUntilTheNextDropOff) {
    Build({.type = PickupType::sofa});
    // Set before the hand-over, because taking the sofa is what has to switch the view back.
    camera->SetFirstPerson(true);
    HandOver();
    EXPECT_FALSE(camera->firstPerson());
    EXPECT_FALSE(ui->cameraButton->interactable);
    EXPECT_EQ(playerAnimator->CurrentState(1), "pickbox");
    EXPECT_EQ(carried->transform().parent(), &furniturePoint->transform());

    // The lock outlasts the drop-off event itself: the button is still off at 0.2 s and on again
    // at 0.3 s.
    UiManager::BagDropOff.Invoke();
    w.Seconds(0.2f);
    EXPECT_FALSE(ui->cameraButton->interactable);
    w.Seconds(0.1f);
    EXPECT_TRUE(ui->cameraButton->interactable) << "250 ms after the drop-off";
}

// ---------------------------------------------------------------------------------------------------------
// Putting the parcel away

TEST_F(CarryingTest, DropIntoTheBagTurnsFirstAndClearsTheHandAfter250Ms) {
    Build();
    HandOver();
    w.Seconds(0.5f);
    // Switched on by hand so that the drop can be seen to hide it.
    tutorial->VehicleBagArrow->SetActive(true);
    UiManager::BagDropOff.Invoke();
    w.Seconds(0.2f);
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(carried->activeSelf()) << "still turning to the bag";
    w.Seconds(0.1f);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(GlobalConstant::isAnythingInBag) << "the parcel now travels in the bag";
    EXPECT_FALSE(carried->activeSelf());
    EXPECT_FALSE(tutorial->VehicleBagArrow->activeSelf());
    // The arm layer fades out after the parcel is gone, so its weight is checked a further 0.35 s
    // later.
    w.Seconds(0.35f);
    EXPECT_FLOAT_EQ(playerAnimator->GetLayerWeight(1), 0.0f);
}

TEST_F(CarryingTest, DropWhilePausedClearsTheFlagButKeepsTheParcelUntilPlayResumes) {
    Build();
    HandOver();
    // At time scale 0 the flag still clears, so its delay does not follow game time, while the
    // turn that ends in hiding the parcel does. During a pause the two can therefore disagree: the
    // flag says the hand is empty while the model is still shown.
    platform::Time::SetTimeScale(0.0f);
    UiManager::BagDropOff.Invoke();
    w.Seconds(0.5f);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(carried->activeSelf());
    platform::Time::SetTimeScale(1.0f);
    w.Seconds(0.3f);
    EXPECT_FALSE(carried->activeSelf());
}

TEST_F(CarryingTest, DropToTheCustomerHidesTheParcelAtOnceWithoutATurn) {
    Build();
    HandOver();
    const platform::Quat facing = player->transform().rotation();
    // With this off, ParcleDropOff skips the turn and hides the model at once, but the hand flag
    // still waits out its delay. Enabling the carrier sets it to true again, so it has to be
    // cleared after the scene is built.
    carrier->RotatePlayer = false;
    carrier->ParcleDropOff();
    EXPECT_FALSE(carried->activeSelf());
    w.Seconds(0.2f);
    EXPECT_TRUE(GlobalConstant::isItemInHand);
    w.Seconds(0.1f);
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_EQ(player->transform().rotation(), facing);
}

TEST_F(CarryingTest, NegativeDelayIsLoggedAndClearsTheHandAtOnce) {
    Build();
    HandOver();
    // A negative delay counts as no delay: the error is logged and a single step is enough to
    // clear the flag.
    carrier->delayTime = -5;
    platform::LogCapture log;
    UiManager::BagDropOff.Invoke();
    w.Step();
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_TRUE(log.Contains("delayTime", platform::LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------------
// Order end

TEST_F(CarryingTest, FailureWithTheParcelInHandPutsItAwayAndRoutesBackToTheVehicle) {
    Build();
    HandOver();
    // Set so that the failure can be seen to clear it.
    GlobalConstant::playerOnDropPoint = true;
    orders->FailCurrentOrder();
    // The flags, the route and the failure bar change inside the call, with no step in between;
    // hiding the model waits for the turn to the bag.
    EXPECT_FALSE(GlobalConstant::isItemInHand);
    EXPECT_FALSE(GlobalConstant::isAnythingInBag);
    EXPECT_FALSE(GlobalConstant::playerOnDropPoint);
    EXPECT_EQ(hub->routes->destination.get(), vehicle) << "the route line returns to the vehicle";
    EXPECT_TRUE(ui->FailedBar->activeSelf());
    w.Seconds(0.3f);
    EXPECT_FALSE(carried->activeSelf());
    const Vec3 toBag = kBagPosition - player->transform().position();
    // Yaw is the angle from +z towards +x, hence atan2(x, z), and 57.29578 turns radians into
    // degrees. atan2 can be negative where YawOf is not, so -90 becomes 270 before the comparison.
    float heading = std::atan2(toBag.x, toBag.z) * 57.29578f;
    EXPECT_NEAR(YawOf(player), heading < 0 ? heading + 360.0f : heading, 0.5f) << "turned to the bag";
}

TEST_F(CarryingTest, CompletionRoutesToThePlayer) {
    Build();
    orders->CompleteCurrentOrder();
    // Completion routes to the player, where a failure routes to the vehicle.
    EXPECT_EQ(hub->routes->destination.get(), player);
    EXPECT_EQ(PrefsManager::TaskNumber(), 5) << "the HUD's delivered-order handler ran";
}

// ---------------------------------------------------------------------------------------------------------
// The parcel object's model

TEST_F(CarryingTest, PickupBagShowsTheOneModelOfTheOrder) {
    Build({.sequence = false});
    // Listed in the order of the kind numbers, as names[type] below relies on it. The field list
    // further down must keep the same order, or a model would be tied to the wrong field.
    const char* names[] = {"furnitureBox", "Rack1",    "fish",        "bottlerack", "chair",  "fridge",
                           "sofa",         "PizzaBox", "IceCreamBox", "PremiumBox", "foodBox"};
    GameObject* parcel = Hidden("ParcelObject");
    auto* box = parcel->AddComponent<PickupBag>();
    std::vector<GameObject*> models;
    for (const char* name : names) models.push_back(w.e().CreateObject(name, parcel));
    Ref<GameObject>* fields[] = {&box->furnitureBox, &box->Rack1,      &box->fish,   &box->bottlerack,
                                 &box->chair,        &box->fridge,     &box->sofa,   &box->PizzaBox,
                                 &box->IceCreamBox,  &box->PremiumBox, &box->foodBox};
    for (std::size_t i = 0; i < models.size(); ++i) *fields[i] = models[i];

    // Reads each model's own active flag, which works even while the parcel object above them is
    // hidden.
    auto shown = [&] {
        std::vector<std::string> out;
        for (GameObject* m : models)
            if (m->activeSelf()) out.push_back(m->name);
        return out;
    };
    for (int type = 0; type <= 10; ++type) {
        box->ActiveBox(static_cast<PickupType>(type));
        // Comparing the whole list also catches a model of the previous kind that was left on.
        EXPECT_EQ(shown(), std::vector<std::string>{names[type]}) << "type " << type;
    }
    // foodBox is the model of kind 10, the last one shown by the loop.
    box->ActiveBox(static_cast<PickupType>(42));
    EXPECT_EQ(shown(), std::vector<std::string>{"foodBox"}) << "an unknown kind keeps the last model";

    orders->currentOrderData->_pickupType = PickupType::fish;
    // Activating the object is enough to replace foodBox by the order's model; ActiveBox is not
    // called here by the test.
    parcel->SetActive(true);
    EXPECT_EQ(shown(), std::vector<std::string>{"fish"}) << "switched on: the current order's model";
}

}  // namespace
}  // namespace courier::characters_test
