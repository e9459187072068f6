/*
 * Calls the collision handler of a motorbike controller for a table of crashes, each in a world of
 * its own, and checks two separate outcomes: whether the crash clip was played and what volume its
 * source was left with. The handler is called directly, so no physics step runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ride_controllers.h"
#include "tests/support/world.h"

namespace platform {
namespace {

TEST(MotorcycleCrashTest, ACollisionSetsTheCrashVolumeAndPlaysItOnlyAtFullEffectsAndOffTheDeliveryPoints) {
    struct Case {
        const char* what;
        const char* tag;
        int layer;
        bool full;
        bool plays;
        bool volumeSet;
    };
    constexpr int kDeliveryPoint = 9;
    const Case cases[] = {
        {"a wall", "Untagged", 0, true, true, true},
        {"a wall with effects turned down", "Untagged", 0, false, false, true},
        {"a delivery point", "Untagged", kDeliveryPoint, true, false, true},
        {"the player", "Player", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::World w;
        GameObject* bike = w.e().CreateObject("Motorbike");
        auto* controller = bike->AddComponent<MotorcycleController>();
        auto* crash = bike->AddComponent<AudioSource>();
        crash->clip = "crash";
        crash->volume = 1.0f;
        controller->crashSound = crash;
        controller->deliveryPointLayer = kDeliveryPoint;
        // The callback captures its own copy of the flag, so it refers to no loop variable.
        const bool full = c.full;
        controller->effectsFull = [full] { return full; };
        GameObject* other = w.e().CreateObject("Other");
        other->tag = c.tag;
        other->layer = c.layer;
        Collision hit;
        hit.collider = other->AddComponent<BoxCollider>();
        controller->OnCollisionEnter(hit);
        EXPECT_EQ(crash->plays.size(), c.plays ? 1u : 0u);
        // The source starts at 1.0, so the player's case must find that value untouched, while the
        // others find the crash volume even where nothing played.
        EXPECT_FLOAT_EQ(crash->volume, c.volumeSet ? MotorcycleController::kCrashVolume : 1.0f);
    }
}

}  // namespace
}  // namespace platform
