#include <gtest/gtest.h>

#include <memory>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "core/hud.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "tests/support/world.h"
#include "vehicles/statics.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_manager.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;
using testing_support::World;

/// The order desk as the bag sees it: the current order's pickup kind and its failure event.
class FakeHub : public GameHub {
public:
    int pickupType = -1;
    platform::Event<OrderData*> failed;
    int outlineOn = 0;
    int CurrentPickupType() const override { return pickupType; }
    platform::Event<OrderData*>* OrderFailedEvent() override { return &failed; }
    void SetBagOutline(bool on) override { outlineOn += on ? 1 : 0; }
};

/// A bag with its box, lid, carrier and parcel (holding a fridge and a rack), on a roster that says
/// whether the current vehicle is a car.
class BagTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVehiclesStatics();
        world = std::make_unique<World>();
        platform::Engine& e = world->e();
        hub = e.CreateObject("GameManager")->AddComponent<FakeHub>();
        GameHub::instance = hub;
        roster = e.CreateObject("VehicleManager")->AddComponent<VehicleManager>();
        VehicleManager::instance = roster;

        GameObject* bagObject = e.CreateObject("VehicleBag");
        bagObject->SetActive(false);
        bag = bagObject->AddComponent<VehicleBag>();
        bag->boxRender = e.CreateObject("Box", bagObject)->AddComponent<platform::Renderer>();
        bag->boxCapRender = e.CreateObject("Cap", bagObject)->AddComponent<platform::Renderer>();
        bag->Carrier = e.CreateObject("Carrier", bagObject);
        bag->animator = bagObject->AddComponent<platform::Animator>();
        bag->_parcle = e.CreateObject("Parcel", bagObject);
        bag->fridge = e.CreateObject("fridge", bag->_parcle.get());
        bag->rack1 = e.CreateObject("rack", bag->_parcle.get());
        bag->fridge->transform().localPosition = kFridgeOwn;
        bag->fridge->transform().localRotation = Quat::Euler(10, 20, 30);
        bag->rack1->transform().localPosition = kRackOwn;
    }
    void TearDown() override {
        world.reset();
        GlobalConstant::ResetAll();
        ResetVehiclesStatics();
    }
    /// What the roster does when it mounts the bag on a vehicle of the given kind.
    void Mount(bool car) {
        bag->gameObject()->SetActive(false);
        roster->isCar = car;
        bag->BoxStatus();
        bag->gameObject()->SetActive(true);
    }
    bool BoxShown() const { return bag->boxRender->enabled && bag->boxCapRender->enabled; }
    bool CarrierShown() const { return bag->Carrier->activeSelf(); }
    static void ExpectNear(const Vec3& a, const Vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }

    static constexpr Vec3 kFridgeOwn{0.1f, 0.2f, 0.3f};
    static constexpr Vec3 kRackOwn{-0.4f, 0.5f, 0.0f};
    std::unique_ptr<World> world;
    FakeHub* hub = nullptr;
    VehicleManager* roster = nullptr;
    VehicleBag* bag = nullptr;
};

TEST_F(BagTest, TheContainerFollowsTheOrderAndTheVehicleAndSurvivesTheMount) {
    struct Case {
        bool car;
        int pickup;
        bool box, carrier;
    } cases[] = {
        {true, 7, false, false},  {true, 6, false, false},  {false, 7, true, false}, {false, 8, true, false},
        {false, 9, true, false},  {false, 10, true, false}, {false, 0, false, true}, {false, 6, false, true},
        {false, -1, false, true}, {false, 42, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.car ? "car, " : "cycle, ") << c.pickup);
        hub->pickupType = c.pickup;
        Mount(c.car);  // switched on again right after the choice: the choice must hold
        EXPECT_EQ(BoxShown(), c.box);
        EXPECT_EQ(CarrierShown(), c.carrier);
        bag->BoxStatus();  // an accepted order on the mounted bag
        EXPECT_EQ(BoxShown(), c.box);
        EXPECT_EQ(CarrierShown(), c.carrier);
    }
}

TEST_F(BagTest, OnACarTheItemsTakeTheirOwnPosesEvenAfterACycle) {
    Mount(false);
    ExpectNear(bag->fridge->transform().localPosition, bag->cycle_fridgePosition);
    ExpectNear(bag->rack1->transform().localPosition, bag->cycle_rackPosition);
    ExpectNear(bag->rack1->transform().localRotation * Vec3::Up(),
               Quat::Euler(0, 0, 90) * Vec3::Up());

    Mount(true);  // a car bought after riding the bicycle
    ExpectNear(bag->fridge->transform().localPosition, kFridgeOwn);
    ExpectNear(bag->rack1->transform().localPosition, kRackOwn);
    ExpectNear(bag->fridge->transform().localRotation * Vec3::Forward(), Quat::Euler(10, 20, 30) * Vec3::Forward());
    ExpectNear(bag->fridge->transform().localRotation * Vec3::Up(), Quat::Euler(10, 20, 30) * Vec3::Up());
    ExpectNear(bag->origional_fridgeRotation, Vec3{10, 20, 30});

    Mount(false);
    Mount(true);
    ExpectNear(bag->fridge->transform().localPosition, kFridgeOwn);
}

TEST_F(BagTest, TheLidAndTheParcelAnswerTheBagEventsAfterTheirDelays) {
    Mount(false);
    world->Step();
    const int lid = bag->animator->TriggerCount("closeBag");

    // Pick-up with the parcel in hand: the lid closes and the parcel leaves the bag, 250 ms later.
    GlobalConstant::isItemInHand = true;
    bag->_parcle->SetActive(true);
    Hud::BagPickup.Invoke();
    world->Seconds(0.2f);
    EXPECT_EQ(bag->animator->TriggerCount("closeBag"), lid);
    world->Seconds(0.1f);
    EXPECT_EQ(bag->animator->TriggerCount("closeBag"), lid + 1);
    EXPECT_FALSE(bag->_parcle->activeSelf());

    // The parcel put in the bag: it shows.
    GlobalConstant::isItemInHand = false;
    GlobalConstant::isAnythingInBag = true;
    Hud::BagPickup.Invoke();
    world->Seconds(0.3f);
    EXPECT_TRUE(bag->_parcle->activeSelf());
    EXPECT_EQ(bag->animator->TriggerCount("closeBag"), lid + 1);

    // Nothing anywhere: the lid just closes.
    GlobalConstant::isAnythingInBag = false;
    Hud::BagPickup.Invoke();
    world->Seconds(0.3f);
    EXPECT_EQ(bag->animator->TriggerCount("closeBag"), lid + 2);

    // Drop: the lid closes 10 ms later, and shows the parcel when one is in hand.
    GlobalConstant::isItemInHand = true;
    bag->_parcle->SetActive(false);
    Hud::BagDropOff.Invoke();
    world->Seconds(0.05f);
    EXPECT_EQ(bag->animator->TriggerCount("closeBag"), lid + 3);
    EXPECT_TRUE(bag->_parcle->activeSelf());

    // Off its vehicle the bag does not listen.
    bag->gameObject()->SetActive(false);
    Hud::BagDropOff.Invoke();
    world->Seconds(0.05f);
    EXPECT_EQ(bag->animator->TriggerCount("closeBag"), lid + 3);
}

TEST_F(BagTest, AFailedOrderEmptiesTheBagAndItsHintFlags) {
    Mount(false);
    world->Step();
    bag->_parcle->SetActive(true);
    bag->isReached = bag->isDropOff = true;
    hub->failed.Invoke(nullptr);
    EXPECT_FALSE(bag->_parcle->activeSelf());
    EXPECT_FALSE(bag->isReached);
    EXPECT_FALSE(bag->isDropOff);
    Mount(false);
    Mount(true);
    EXPECT_EQ(hub->failed.Count(), 1u);  // one listener however often it was mounted
}

TEST_F(BagTest, ABagWokenBeforeTheOrderDeskListensOnceTheDeskIsThere) {
    GameHub::instance = nullptr;
    Mount(false);
    GameHub::instance = hub;
    world->Step();  // its first frame
    bag->_parcle->SetActive(true);
    hub->failed.Invoke(nullptr);
    EXPECT_FALSE(bag->_parcle->activeSelf());
}

}  // namespace
}  // namespace courier
