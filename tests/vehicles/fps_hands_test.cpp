/*
 * Switches on a hands object and reads which state its animator plays for the type of the current
 * order. The pose is chosen on activation, so the hub, the order type and the in-hand flag must
 * all be set before the hands become active.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "platform/animator.h"
#include "tests/support/world.h"
#include "vehicles/fps_hands.h"

namespace courier {
namespace {

/// A hub whose current order carries `type`.
class OrderHub : public GameHub {
public:
    int type = -1;
    int CurrentPickupType() const override { return type; }
};

TEST(FpsHandsTest, ShownWithAParcelInHandTheHandsTakeThePoseOfTheOrdersParcel) {
    struct Case {
        int type;
        bool inHand;
        const char* pose;  // "" : no pose played
    };
    // Both ends of each range are tried: 0 and 6 share one pose, 7 and 10 the other, while 11 and
    // -1 lie outside and play nothing.
    const Case cases[] = {
        {0, true, "pickbox"}, {6, true, "pickbox"}, {7, true, "parcle"}, {10, true, "parcle"},
        {11, true, ""},       {-1, true, ""},       {7, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.inHand ? " in hand" : " not in hand"));
        GlobalConstant::ResetAll();
        testing_support::World w;
        auto* hub = w.e().CreateObject("Hub")->AddComponent<OrderHub>();
        GameHub::instance = hub;
        hub->type = c.type;
        platform::GameObject* hands = w.e().CreateObject("FpsHands");
        hands->SetActive(false);
        auto* animator = hands->AddComponent<platform::Animator>();
        hands->AddComponent<FpsHands>()->animator = animator;
        GlobalConstant::isItemInHand = c.inHand;
        hands->SetActive(true);
        EXPECT_EQ(animator->CurrentState(), c.pose);
        // The hub belongs to this pass's world, so the static pointer is cleared before that world
        // goes.
        GameHub::instance = nullptr;
    }
    GlobalConstant::ResetAll();
}

}  // namespace
}  // namespace courier
