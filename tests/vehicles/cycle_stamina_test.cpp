/*
 * Drives a bicycle's stamina through simulated frames and checks when it drains, refills, reports
 * and saves. Make builds a world from a given set of saved values and hooks counters to the four
 * events; Ride then sets the body's speed and Seconds lets time pass. Levels change at once when
 * set or added to, while the empty, low and refilled events come with the next frame, so most
 * checks need a step first. The static Instance outlives a world, which is why a restart within
 * one test resets both the world and the statics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "vehicles/simple_cycle_stamina.h"
#include "vehicles/statics.h"

namespace courier {
namespace {

using platform::PrefValue;
using platform::Vec3;
using testing_support::World;

// At the full drain of 5 a second, one frame of this length costs 0.1 stamina.
constexpr float kFrame = 0.02f;

/// A bicycle whose body glides at a set speed, with its stamina; counts the four events.
class StaminaTest : public ::testing::Test {
protected:
    void SetUp() override { ResetVehiclesStatics(); }
    // The world goes first: its listeners write into this fixture, and members are destroyed in
    // reverse order, so the change list would otherwise die before the world does.
    void TearDown() override {
        world.reset();
        ResetVehiclesStatics();
    }

    // The seeding callback borrows the parameter by reference, so it is good only while Make runs.
    // The listeners are added before any frame, so what the stamina reports in its first step is
    // counted.
    void Make(std::map<std::string, PrefValue> save = {}) {
        world = std::make_unique<World>([&](platform::MemoryPrefsBackend& b) { b.committed = save; });
        empty = low = refilled = 0;
        changes.clear();
        bike = world->e().CreateObject("Bicycle");
        body = bike->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        stamina = bike->AddComponent<SimpleCycleStamina>();
        stamina->OnStaminaEmpty.Add([this] { ++empty; });
        stamina->OnStaminaLow.Add([this] { ++low; });
        stamina->OnStaminaRefilled.Add([this] { ++refilled; });
        stamina->OnStaminaChanged.Add([this](float c, float m) { changes.emplace_back(c, m); });
    }
    void Ride(float speed) { body->velocity = Vec3{0, 0, speed}; }
    // Rounds to the nearest frame, since a quotient just under a whole number would lose a frame
    // if it were cut off.
    void Seconds(float s) { world->Frames(static_cast<int>(std::lround(s / kFrame)), kFrame); }

    std::unique_ptr<World> world;
    platform::GameObject* bike = nullptr;
    platform::Rigidbody* body = nullptr;
    SimpleCycleStamina* stamina = nullptr;
    int empty = 0, low = 0, refilled = 0;
    std::vector<std::pair<float, float>> changes;
};

TEST_F(StaminaTest, DrainsOnlyWhileTheBicycleMovesFastEnough) {
    struct Case {
        // Two seconds at 5 a second take 10 from 100, leaving 90. A speed of 0.5 is the threshold
        // and counts as moving, 0.49 does not, and 3 costs no more than 0.5.
        float speed, after2s;
    } cases[] = {{0.5f, 90}, {3, 90}, {0.49f, 100}, {0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Make();
        world->Step(kFrame);
        Ride(c.speed);
        Seconds(2);
        EXPECT_NEAR(stamina->currentStamina, c.after2s, 0.05f);
        Ride(0);
        Seconds(5);  // standing still never refills
        EXPECT_NEAR(stamina->currentStamina, c.after2s, 0.05f);
    }
}

TEST_F(StaminaTest, AFullStaminaLastsTwentySecondsAndEachEventFiresOnce) {
    Make();
    world->Step(kFrame);
    EXPECT_EQ(refilled, 1);  // armed at start, so a full stamina reports it in the first frame
    Ride(5);
    // 19.9 s cost 99.5 and leave 0.5. The low mark of 25 was passed about 15 s in, so that event
    // has already fired while the empty one has not.
    Seconds(19.9f);
    EXPECT_GT(stamina->currentStamina, 0);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(empty, 0);
    Seconds(1);
    EXPECT_EQ(stamina->currentStamina, 0);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(low, 1);
    EXPECT_TRUE(stamina->IsLow());
    EXPECT_FALSE(stamina->HasStamina());

    // An energy pick-up: not full, re-arms the empty event; the low one was never re-armed.
    EXPECT_FLOAT_EQ(stamina->AddStamina(10), 10);
    Ride(0);
    world->Step(kFrame);
    EXPECT_EQ(refilled, 1);
    EXPECT_EQ(low, 1);
    Ride(5);
    // Three seconds would cost 15, more than the 10 just added, so the stamina runs out a second
    // time.
    Seconds(3);
    EXPECT_EQ(empty, 2);

    Ride(0);
    // The level is full at once, but the refilled count moves only with the step that follows.
    EXPECT_FLOAT_EQ(stamina->AddStamina(100), 100);
    EXPECT_EQ(refilled, 1);
    world->Step(kFrame);
    EXPECT_EQ(refilled, 2);
    EXPECT_FLOAT_EQ(stamina->AddStamina(5), 0);
}

TEST_F(StaminaTest, RefillsReportWhatTheyAdded) {
    Make();
    world->Step(kFrame);
    // From 40 only 60 fits, which is the amount returned. The list is cleared after this call so
    // that it holds just the refills' reports.
    stamina->SetStamina(40);
    changes.clear();
    EXPECT_FLOAT_EQ(stamina->AddStamina(100), 60);
    EXPECT_FLOAT_EQ(stamina->AddStamina(100), 0);
    EXPECT_FLOAT_EQ(stamina->AddStamina(-4), 0);
    // One entry for three calls: the refill of a full stamina and the negative amount add nothing
    // and raise no change event.
    EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{{100, 100}}));

    struct Case {
        // The low mark itself, 25, counts as low.
        float level;
        bool isLow;
    } lows[] = {{25, true}, {0, true}, {26, false}};
    for (const Case& c : lows) {
        stamina->SetStamina(c.level);
        EXPECT_EQ(stamina->IsLow(), c.isLow) << c.level;
    }

    stamina->SetInfiniteStamina(true);
    EXPECT_FLOAT_EQ(stamina->currentStamina, 100);
    Ride(5);
    Seconds(2);
    EXPECT_FLOAT_EQ(stamina->currentStamina, 100);
}

TEST_F(StaminaTest, ALoadedEmptyStaminaFiresEmptyThenLowOnARefill) {
    Make({{"CycleStamina_CurrentStamina", PrefValue::Float(0)}});
    world->Step(kFrame);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(low, 0);
    // Ten is above empty but still under the low mark, and the low event has not fired in this
    // world yet, so it is due in the next frame.
    stamina->AddStamina(10);
    world->Step(kFrame);
    EXPECT_EQ(low, 1);
}

TEST_F(StaminaTest, TheLevelSurvivesARestartUnderItsKeys) {
    Make();
    world->Step(kFrame);
    EXPECT_EQ(world->SavedInt("CycleStamina_TotalSessions"), 1);
    Ride(2);
    Seconds(2);
    EXPECT_FALSE(world->Saved("CycleStamina_CurrentStamina"));  // the first periodic save is 5 s in
    // Six seconds in all, past the first periodic save.
    Seconds(4);
    EXPECT_TRUE(world->Saved("CycleStamina_CurrentStamina"));
    Ride(0);
    // No time passes between this and the destruction, so no periodic save can have written the
    // 42.
    stamina->SetStamina(42);
    world->e().Destroy(bike);  // leaving the scene saves what changed
    world->Step(kFrame);
    EXPECT_FALSE(SimpleCycleStamina::Instance);
    EXPECT_FLOAT_EQ(world->SavedFloat("CycleStamina_CurrentStamina"), 42);
    EXPECT_FLOAT_EQ(world->SavedFloat("CycleStamina_MaxStamina"), 100);

    // A copy, because the backend goes with the world on the next line.
    auto save = world->prefsBackend->committed;
    world.reset();
    ResetVehiclesStatics();
    Make(save);
    world->Step(kFrame);
    EXPECT_FLOAT_EQ(stamina->currentStamina, 42);
    // The first level reported after the restart is the loaded one, not a full stamina.
    EXPECT_EQ(changes.front(), std::make_pair(42.0f, 100.0f));
    EXPECT_EQ(world->SavedInt("CycleStamina_TotalSessions"), 2);
}

TEST_F(StaminaTest, ABadSavedMaximumIsRefusedWithoutLosingTheSave) {
    // NaN needs its own case because it compares false with everything, so a plain check for zero
    // or less lets it through.
    for (float max : {0.0f, -5.0f, NAN, INFINITY}) {
        SCOPED_TRACE(max);
        world.reset();
        ResetVehiclesStatics();
        // Starts before Make, so that errors logged while the stamina loads are caught.
        platform::LogCapture log;
        Make({{"CycleStamina_CurrentStamina", PrefValue::Float(60)},
              {"CycleStamina_MaxStamina", PrefValue::Float(max)}});
        world->Step(kFrame);
        EXPECT_TRUE(log.Contains("CycleStamina_MaxStamina", platform::LogLevel::Error));
        EXPECT_FLOAT_EQ(stamina->maxStamina, 100);
        // The level is judged apart from the maximum: the saved 60 stands against the default 100.
        EXPECT_FLOAT_EQ(stamina->currentStamina, 60);
        EXPECT_FLOAT_EQ(stamina->StaminaPercentage(), 0.6f);
        EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{{60, 100}}));
        EXPECT_FLOAT_EQ(world->SavedFloat("CycleStamina_CurrentStamina"), 60);
    }
    world.reset();
    ResetVehiclesStatics();
    platform::LogCapture log;
    Make({{"CycleStamina_CurrentStamina", PrefValue::Float(NAN)}});
    world->Step(kFrame);
    EXPECT_TRUE(log.Contains("CycleStamina_CurrentStamina", platform::LogLevel::Error));
    EXPECT_FLOAT_EQ(stamina->currentStamina, 100);

    world.reset();
    ResetVehiclesStatics();
    // A fresh capture, because the earlier one already holds an error naming the same key.
    platform::LogCapture typed;
    Make({{"CycleStamina_CurrentStamina", PrefValue::String("full")}});
    world->Step(kFrame);
    EXPECT_TRUE(typed.Contains("CycleStamina_CurrentStamina", platform::LogLevel::Error));
    EXPECT_FLOAT_EQ(stamina->currentStamina, 100);
    EXPECT_EQ(world->SavedString("CycleStamina_CurrentStamina"), "full");  // kept until a real change
}

TEST_F(StaminaTest, AnOldSceneStaminaGoingDoesNotTakeTheNewOnesPlace) {
    Make();
    world->Step(kFrame);
    auto* newer = world->e().CreateObject("Bicycle2")->AddComponent<SimpleCycleStamina>();
    // The newcomer takes the place without a frame having run. The older one, when destroyed, may
    // clear the place only if it still holds it.
    EXPECT_EQ(SimpleCycleStamina::Instance.get(), newer);
    world->e().Destroy(bike);
    world->Step(kFrame);
    EXPECT_EQ(SimpleCycleStamina::Instance.get(), newer);
}

// The roster has several bicycles and shows one at a time. Back on the first after riding another, a
// refill must reach the bicycle ridden: through a stamina left on the other one, the ridden bicycle, empty
// and held, would never hear that it was refilled.
TEST_F(StaminaTest, BackOnAnEarlierBicycleARefillReachesTheOneRidden) {
    Make();
    platform::GameObject* second = world->e().CreateObject("Bicycle2");
    // Switched off before its stamina is added, so that only the first bicycle is out when the
    // frames begin.
    second->SetActive(false);
    auto* other = second->AddComponent<SimpleCycleStamina>();
    world->Step(kFrame);
    // Switched to the second bicycle and back, as the roster does.
    bike->SetActive(false);
    second->SetActive(true);
    world->Step(kFrame);
    EXPECT_EQ(SimpleCycleStamina::Instance.get(), other);
    second->SetActive(false);
    bike->SetActive(true);
    // The first stamina started long ago, so the place has to be taken each time a bicycle comes
    // out, not just at start-up.
    world->Step(kFrame);
    ASSERT_EQ(SimpleCycleStamina::Instance.get(), stamina) << "the stamina of the bicycle out now";

    stamina->SetStamina(0);
    world->Step(kFrame);
    ASSERT_EQ(empty, 1);
    SimpleCycleStamina::Instance->AddStamina(100);  // the HUD's refill
    world->Step(kFrame);
    EXPECT_FLOAT_EQ(stamina->currentStamina, 100);
    EXPECT_EQ(refilled, 2) << "full at the start, and full again after the refill";
}

TEST_F(StaminaTest, WithoutARigidBodyItNeverDrains) {
    // Built by hand, since Make would add a body.
    world = std::make_unique<World>();
    auto* lone = world->e().CreateObject("Bicycle")->AddComponent<SimpleCycleStamina>();
    world->Frames(100, kFrame);
    EXPECT_FALSE(lone->HasRigidbody());
    EXPECT_FLOAT_EQ(lone->CurrentSpeed(), 0);
    EXPECT_FLOAT_EQ(lone->currentStamina, 100);
    lone->TestStaminaConsumption();  // nothing to push
    // Negative settings are held at zero.
    lone->SetSpeedThreshold(-1);
    lone->SetMovementConsumption(-3);
    EXPECT_FLOAT_EQ(lone->minSpeedToConsume, 0);
    EXPECT_FLOAT_EQ(lone->movementConsumption, 0);
}

}  // namespace
}  // namespace courier
