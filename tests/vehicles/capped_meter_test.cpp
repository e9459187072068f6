/*
 * Checks the capped meter on its own and then through the fuel and stamina components built on it.
 * Adding returns the amount that really fitted, and listeners hear only of additions that changed
 * the value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/support/world.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"

namespace courier {
namespace {

TEST(CappedMeterTest, RefillsUpToTheCapAndReportsOnlyRealChanges) {
    struct Case {
        // `added` is what fits under the cap of 100: from 90, adding 30 gives 10. Zero, negative
        // and NaN amounts add nothing.
        float from, amount, added;
    } cases[] = {
        {40, 30, 30}, {90, 30, 10}, {100, 5, 0}, {40, 0, 0}, {40, -5, 0}, {40, NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.amount);
        CappedMeter meter(100);
        meter.current = c.from;
        // Collects every report, so a duplicate fails the comparison as surely as a missing one.
        std::vector<std::pair<float, float>> reported;
        meter.changed.Add([&](float current, float max) { reported.emplace_back(current, max); });
        EXPECT_FLOAT_EQ(meter.Add(c.amount), c.added);
        EXPECT_FLOAT_EQ(meter.current, c.from + c.added);
        if (c.added > 0)
            EXPECT_EQ(reported, (std::vector<std::pair<float, float>>{{c.from + c.added, 100.0f}}));
        else
            EXPECT_TRUE(reported.empty());
    }
}

TEST(CappedMeterTest, TheTankAndTheStaminaAreMetersUnderTheirOwnNames) {
    testing_support::World world;
    platform::GameObject* go = world.e().CreateObject("Meters");
    auto* fuel = go->AddComponent<SharedFuelManager>();
    auto* stamina = go->AddComponent<SimpleCycleStamina>();
    EXPECT_FLOAT_EQ(fuel->maxFuel, 500.0f);
    EXPECT_FLOAT_EQ(stamina->maxStamina, 100.0f);
    // Set through the component's own name but read back through `tank`: both must reach one
    // value. From 450, adding 100 stops at 500 and returns 50.
    fuel->currentFuel = 450;
    int fuelChanges = 0;
    fuel->OnFuelChanged.Add([&](float, float) { ++fuelChanges; });
    EXPECT_FLOAT_EQ(fuel->AddFuel(100), 50.0f);
    EXPECT_FLOAT_EQ(fuel->tank.current, 500.0f);
    EXPECT_EQ(fuelChanges, 1);
    stamina->currentStamina = 0;
    EXPECT_FLOAT_EQ(stamina->AddStamina(100), 100.0f);
    EXPECT_FLOAT_EQ(stamina->stamina.current, 100.0f);
}

}  // namespace
}  // namespace courier
