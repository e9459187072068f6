// The day in the shipped gameplay scene: the clock and its save, the sky and the city's look, the rain,
// the shop closing, the ride home and the new day.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/hud.h"
#include "core/prefs_manager.h"
#include "game/game_data.h"
#include "game/scenes.h"
#include "interface/sound_manager.h"
#include "interface/statics.h"
#include "interface/ui_manager.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/sdk/sdk_registry.h"
#include "progression/day_cycle_system.h"
#include "progression/game_manager.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/task_controller.h"
#include "tests/support/world.h"
#include "vehicles/vehicle_manager.h"
#include "world/draw_map_path.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::PrefValue;
using testing_support::World;

/// The shipped gameplay scene on a returning player's save, plus whatever a test seeds into it.
class DayTest : public ::testing::Test {
protected:
    // Interface statics outlive a test, so they are cleared both before and after it; otherwise
    // one test could start with state left by the previous one.
    void SetUp() override { ResetInterfaceStatics(); }
    // The SDK registry is reset while the engine still exists, and the statics are cleared last,
    // once the world that used them has been destroyed.
    void TearDown() override {
        if (platform::Engine::exists()) platform::sdk::SdkRegistry::Reset();
        w.reset();
        ResetInterfaceStatics();
    }

    // Builds the world in an order the tests depend on: save, SDK, scene registration, scene load,
    // then one frame. A test must fill `seed` before calling this, because the save is written
    // while the world is being constructed.
    void Start() {
        w = std::make_unique<World>([this](platform::MemoryPrefsBackend& save) {
            save.committed["tutorial"] = PrefValue::Int(1);
            save.committed["FirstLevelComplete"] = PrefValue::Int(1);
            // The seeds go in after the two defaults, so a test can override "tutorial" or
            // "FirstLevelComplete" as well as add keys.
            for (auto& [key, value] : seed) save.committed[key] = value;
        });
        auto data = LoadGameData(DefaultDataFolder());
        ASSERT_TRUE(data);
        // The recording SDK reads its settings from `data`, so this has to come before the next
        // line moves `data` into the scenes.
        sdk = platform::sdk::SdkRegistry::InstallRecording(data->sdk);
        RegisterScenes(w->e(), std::make_shared<const GameData>(std::move(*data)));
        w->e().LoadSceneNow(kGameplayScene);
        w->Step();
    }

    // Needs a loaded scene, since it dereferences Hud::instance. It looks the clock up on each
    // call, so after a reload it gives the new scene's clock and not the old one.
    DayCycleSystem& Clock() { return *Hud::instance->DayCycleSystem; }
    std::string ClockShown() { return Clock().clockText ? Clock().clockText->text : ""; }
    int StartDayEvents() {
        auto names = sdk.analytics->Names("design");
        // Counting by prefix accepts whatever follows "start_day_", so the total covers the starts
        // of different days.
        return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return n.rfind("start_day_", 0) == 0;
        }));
    }
    static std::string Sky(const char* property) { return platform::RenderSettings::skybox().GetTexture(property); }
    // Skips an object whose destruction has been requested, so a home point on its way out is not
    // mistaken for the current one. Returns null when there is none.
    GameObject* Home() {
        GameObject* found = nullptr;
        w->e().ForEachObject([&](GameObject& o) {
            if (o.name == "HomePoint" && !o.destroyRequested()) found = &o;
        });
        return found;
    }
    // Counts root objects named "Level_..." that are not waiting to be destroyed. A child with
    // such a name does not count, nor does an old level in the frame that replaces it.
    int LiveLevels() {
        int n = 0;
        w->e().ForEachObject([&](GameObject& o) {
            if (o.name.rfind("Level_", 0) == 0 && !o.destroyRequested() && !o.transform().parent()) ++n;
        });
        return n;
    }

    // Saved values a test wants in place before the scene starts; they have no effect once Start()
    // has run.
    std::map<std::string, PrefValue> seed;
    std::unique_ptr<World> w;
    platform::sdk::RecordingSdk sdk;
};

TEST(ClockTextTest, TwelveHourTimeWithItsSuffix) {
    struct Case {
        float minutes;
        const char* shown;
    };
    // Input is minutes after 09:00. 390 is 6 h 30 min, so 15:30, shown as 03:30 PM. 179.9 must cut
    // down to 11:59 and not round up to noon, and 180 must read 12 PM, not 00.
    for (const Case& c : {Case{0, "09:00 AM"}, Case{179.9f, "11:59 AM"}, Case{180, "12:00 PM"},
                          Case{195, "12:15 PM"}, Case{240, "01:00 PM"}, Case{390, "03:30 PM"},
                          Case{660, "08:00 PM"}})
        EXPECT_EQ(DayCycleSystem::ClockText(c.minutes), c.shown) << c.minutes;
}

TEST_F(DayTest, AFreshDayStartsAtNineWithItsEventAndSavesTheFourKeys) {
    Start();
    EXPECT_EQ(ClockShown(), "09:00 AM");
    // rfind with position 0 can match only at the very start, so a result of 0 means the latest
    // design event begins with "start_day_1".
    EXPECT_EQ(sdk.analytics->Names("design").back().rfind("start_day_1", 0), 0u);
    EXPECT_EQ(StartDayEvents(), 1);
    w->Step();
    for (const char* key : {DayCycleSystem::kCurrentTimeKey, DayCycleSystem::kRotationKey,
                            DayCycleSystem::kActiveKey, DayCycleSystem::kDayStartedKey})
        EXPECT_TRUE(w->Saved(key)) << key;
    EXPECT_EQ(w->SavedInt(DayCycleSystem::kActiveKey), 1);
    EXPECT_EQ(Sky("_Cubemap1"), "DaySky");
}

TEST_F(DayTest, TheDayRunsThroughSunsetIntoNightAndClosesTheShopOnceAtEight) {
    Start();
    GameManager& hub = *GameManager::instance;
    int closings = 0;
    hub._CloseShopevent.Add([&closings] { ++closings; });
    // Dividing in-game minutes by TimeSpeed gives the seconds to play: 8.5 h is 510 minutes after
    // nine.
    w->Seconds(8.5f * 60.0f / Clock().TimeSpeed);  // 17:30
    EXPECT_EQ(Sky("_Cubemap2"), "SunsetSky");
    // The light is already dimming but still well above its night value of 0.1, and the buildings
    // are not lit yet.
    EXPECT_LT(Clock()._light->intensity, 1.0f);
    EXPECT_GT(Clock()._light->intensity, 0.6f);
    EXPECT_FALSE(hub.BuildingsMat->IsKeywordEnabled("_EMISSION"));

    // Subtracts the time already played, so the two runs add up to 386 s whatever TimeSpeed is:
    // the 385 s that bring the clock to eight, plus one to be past it.
    w->Seconds(385.0f - 8.5f * 60.0f / Clock().TimeSpeed + 1.0f);
    EXPECT_EQ(ClockShown(), "08:00 PM");
    EXPECT_FALSE(GameManager::activeClockTime);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(Sky("_Cubemap1"), "NightSky");
    EXPECT_FLOAT_EQ(Clock()._light->intensity, 0.1f);
    EXPECT_TRUE(hub.BuildingsMat->IsKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(hub.NightLights->activeSelf());
    EXPECT_EQ(GameManager::timeOfDay, TimeOfDayGame::night);
    // The shop's closing opens the way home.
    ASSERT_NE(Home(), nullptr);
    EXPECT_TRUE(Home()->activeSelf());
    EXPECT_TRUE(static_cast<UiManager&>(*Hud::instance).GoToHomePanel->activeSelf());

    // A further minute must neither move the clock beyond eight nor raise the closing event again.
    w->Seconds(60.0f);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(ClockShown(), "08:00 PM");
}

// 390 minutes after nine is 15:30. With the day saved as started and active, the clock continues
// from there and no start event is sent.
TEST_F(DayTest, AQuitMidDayResumesTheClockWhereItWasWithoutANewDay) {
    seed[DayCycleSystem::kCurrentTimeKey] = PrefValue::Float(390.0f);
    seed[DayCycleSystem::kActiveKey] = PrefValue::Int(1);
    seed[DayCycleSystem::kDayStartedKey] = PrefValue::Int(1);
    Start();
    EXPECT_EQ(ClockShown(), "03:30 PM");
    EXPECT_EQ(StartDayEvents(), 0);
    // The day's 660 minutes take 385 s, so an hour takes 35 s. The extra 0.1 s carries the clock
    // safely over the minute boundary, as the text cuts fractions off.
    w->Seconds(35.1f);
    EXPECT_EQ(ClockShown(), "04:30 PM");
}

// The saved 660 is closing time, and both flags are 0. The scene must drop that time and begin a
// new day at nine, with its event.
TEST_F(DayTest, ADayThatHadEndedGivesWayToANewOneAtTheNextStart) {
    seed[DayCycleSystem::kCurrentTimeKey] = PrefValue::Float(660.0f);
    seed[DayCycleSystem::kActiveKey] = PrefValue::Int(0);
    seed[DayCycleSystem::kDayStartedKey] = PrefValue::Int(0);
    Start();
    EXPECT_EQ(ClockShown(), "09:00 AM");
    EXPECT_EQ(StartDayEvents(), 1);
    EXPECT_TRUE(GameManager::activeClockTime);
}

TEST_F(DayTest, ACorruptSavedTimeIsReportedAndTheDayStartsAtNine) {
    // The capture has to exist before Start(), because the bad value is reported while the scene
    // starts.
    platform::LogCapture log;
    seed[DayCycleSystem::kCurrentTimeKey] = PrefValue::Float(std::numeric_limits<float>::quiet_NaN());
    seed[DayCycleSystem::kActiveKey] = PrefValue::Int(1);
    seed[DayCycleSystem::kDayStartedKey] = PrefValue::Int(1);
    Start();
    EXPECT_TRUE(log.Contains("DayCycle_CurrentTime", platform::LogLevel::Error));
    EXPECT_EQ(ClockShown(), "09:00 AM");
    // NaN plus anything stays NaN, so reading 09:00 once is not enough; the hour that follows
    // shows the clock really runs on from a valid time.
    w->Seconds(35.1f);
    EXPECT_EQ(ClockShown(), "10:00 AM");
}

TEST_F(DayTest, LeavingTheSceneBetweenTwoTimedSavesKeepsTheHour) {
    Start();
    w->Seconds(20.0f);  // fewer frames than a timed save needs
    const std::string before = ClockShown();
    // Guards the comparison below: if the clock had not moved, a reload that lost the time would
    // look the same as one that kept it. At 35 s an hour, 20 s is about 34 minutes.
    ASSERT_NE(before, "09:00 AM");
    static_cast<UiManager&>(*Hud::instance).RestartGame();
    w->Step();
    w->e().LoadSceneNow(kGameplayScene);
    w->Step();
    EXPECT_EQ(ClockShown(), before);
    // Still the one event from the first start: coming back resumes the day and does not begin
    // another.
    EXPECT_EQ(StartDayEvents(), 1);
}

TEST_F(DayTest, RainComesAndGoesEveryThreeMinutesAndItsLoopStopsEvenAfterTheSoundsWentDown) {
    seed["sounds"] = PrefValue::Float(1.0f);
    Start();
    GameManager& hub = *GameManager::instance;
    platform::AudioSource* loop = SoundBoard::instance->RainLoop();
    ASSERT_NE(loop, nullptr);
    // 179 s and then 180.5 s fall on either side of the three-minute change, which pins the moment
    // without depending on an exact frame.
    w->Seconds(179.0f);
    EXPECT_FALSE(hub.RainParticles->activeSelf());
    w->Seconds(1.5f);
    EXPECT_TRUE(hub.RainParticles->activeSelf());
    EXPECT_TRUE(loop->isPlaying());
    // Turned down while the loop is already playing. Stopping it must not depend on the sound
    // setting, or the loop would outlast the rain.
    platform::PlayerPrefs::SetFloat("sounds", 0.0f);
    w->Seconds(180.0f);
    EXPECT_FALSE(hub.RainParticles->activeSelf());
    EXPECT_FALSE(loop->isPlaying());
}

TEST_F(DayTest, WithTheSoundsOffTheRainShowsWithoutItsLoop) {
    seed["sounds"] = PrefValue::Float(0.0f);
    Start();
    w->Seconds(180.5f);
    EXPECT_TRUE(GameManager::instance->RainParticles->activeSelf());
    EXPECT_FALSE(SoundBoard::instance->RainLoop()->isPlaying());
}

TEST_F(DayTest, RainFollowsThePlayerAtItsHeight) {
    Start();
    GameManager& hub = *GameManager::instance;
    // Switched on by hand to avoid playing three minutes until the rain comes.
    hub.RainParticles->SetActive(true);
    hub._Player->transform().SetPosition({12, 0, -7});
    w->Step();
    const platform::Vec3 p = hub.RainParticles->transform().position();
    EXPECT_FLOAT_EQ(p.x, 12);
    // The player stands at y 0, so x and z are taken from it while the height is the rain's own.
    EXPECT_FLOAT_EQ(p.y, RainScript::kHeight);
    EXPECT_FLOAT_EQ(p.z, -7);
}

TEST_F(DayTest, OnlyACriticalMemoryNotificationUnloadsAndCollectsOncePerNotification) {
    Start();
    platform::MemoryPressure::Report(platform::MemoryUsage::High);
    EXPECT_EQ(platform::MemoryPressure::unloadCount(), 0);
    platform::MemoryPressure::Report(platform::MemoryUsage::Critical);
    // Two critical reports in a row must count as two; the second is not merged into the first.
    platform::MemoryPressure::Report(platform::MemoryUsage::Critical);
    EXPECT_EQ(platform::MemoryPressure::unloadCount(), 2);
    EXPECT_EQ(platform::MemoryPressure::collectCount(), 2);
}

TEST_F(DayTest, RidingIntoTheHomePointFreezesTheVehicleAndANewDayFollowsWithOneLiveLevel) {
    // 659 is 19:59, one minute short of closing, so a second of play is enough to end the day.
    // Since the day is saved as started, loading sends no start event and the one counted later
    // comes from the new day.
    seed[DayCycleSystem::kCurrentTimeKey] = PrefValue::Float(659.0f);
    seed[DayCycleSystem::kActiveKey] = PrefValue::Int(1);
    seed[DayCycleSystem::kDayStartedKey] = PrefValue::Int(1);
    Start();
    w->Seconds(1.0f);
    ASSERT_EQ(ClockShown(), "08:00 PM");
    GameObject* home = Home();
    ASSERT_TRUE(home && home->activeSelf());
    GameObject* vehicle = VehicleManager::instance->currentVehicle.get();
    ASSERT_NE(vehicle, nullptr);
    // The riding work gives vehicles their bodies; one is enough to be seen by the trigger.
    auto* body = vehicle->GetComponent<platform::Rigidbody>();
    if (!body) {
        vehicle->AddComponent<platform::BoxCollider>();
        body = vehicle->AddComponent<platform::Rigidbody>();
        // Without gravity the vehicle stays where the test puts it instead of falling away from
        // the trigger.
        body->useGravity = false;
    }
    GameObject* walker = GameManager::instance->_Player.get();
    // The walker is moved 20 units away so that the vehicle, not the player on foot, is what
    // enters the home point.
    walker->transform().SetPosition(home->transform().position() + platform::Vec3{20, 0, 0});
    vehicle->transform().SetPosition(home->transform().position() + platform::Vec3{0, 0.5f, 0});
    w->Seconds(0.2f);
    EXPECT_FALSE(home->activeSelf());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(GameManager::instance->routes->destination.get(), walker);

    // The fades and the new-day panel take 5 s of real time, paused or not.
    w->e().SetPaused(true);
    platform::Time::SetTimeScale(0.0f);
    // 4.5 s is short of the sequence's 5 s, so the old time still shows; the next second takes it
    // past the end. Both run with the time scale at 0, so scaled time would never get there.
    w->Seconds(4.5f);
    EXPECT_EQ(ClockShown(), "08:00 PM");
    w->Seconds(1.0f);
    platform::Time::SetTimeScale(1.0f);
    w->e().SetPaused(false);
    EXPECT_EQ(ClockShown(), "09:00 AM");
    EXPECT_EQ(StartDayEvents(), 1);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(LiveLevels(), 1);
    // One more frame, so that a second level appearing just after the new day would be noticed
    // too.
    w->Step();
    EXPECT_EQ(LiveLevels(), 1);
}

TEST_F(DayTest, TheDayEndSequenceEndsWithItsSceneAfterARestart) {
    Start();
    auto& ui = static_cast<UiManager&>(*Hud::instance);
    ui.DayEndScene();
    // Leaves 1.5 s into the 5 s sequence, while its new day is still to come.
    w->Seconds(1.5f);
    ui.RestartGame();
    w->Step();
    w->e().LoadSceneNow(kGameplayScene);
    w->Step();
    // Taken after the reload, so that calls made by the new scene's own start are not counted. The
    // 6 s that follow are longer than the whole sequence, so a leftover one would show.
    const int newDays = Clock().newDayCalls;
    w->Seconds(6.0f);
    EXPECT_EQ(Clock().newDayCalls, newDays);
    EXPECT_EQ(LiveLevels(), 1);
}

TEST_F(DayTest, PassingTheDetourPointSendsTheRouteOnToTheDropPoint) {
    seed["LEVEL"] = PrefValue::Int(3);  // the template with a detour
    Start();
    Level* level = LevelSequenceManager::instance->currentLevel.get();
    ASSERT_TRUE(level && level->ChangeWay && level->fakePosition);
    // Sets the detour point as the target directly, which skips accepting and picking up the
    // order.
    TaskController::instance->SetCurrentTarget(level->fakePosition.get());
    GameObject* vehicle = VehicleManager::instance->currentVehicle.get();
    if (!vehicle->GetComponent<platform::Rigidbody>()) {
        vehicle->AddComponent<platform::BoxCollider>();
        vehicle->AddComponent<platform::Rigidbody>()->useGravity = false;
    }
    vehicle->transform().SetPosition(level->fakePosition->transform().position());
    w->Seconds(0.2f);
    // The task's target and the drawn path are held separately, and both must move on to the drop
    // point.
    EXPECT_EQ(TaskController::instance->currentTarget.get(), level->dropPoint.get());
    EXPECT_EQ(DrawMapPath::_instance->Target.get(), level->dropPoint.get());
    EXPECT_FALSE(level->fakePosition->activeSelf());
}

}  // namespace
}  // namespace courier
