/*
 * Turns frame time into game minutes and derives the clock text, the skybox blend, the light level
 * and the day or night state from that one number. Awake restores the saved state and Start opens
 * a day unless one was already under way; Update then advances the minutes while the static
 * GameManager::activeClockTime is set. The frame that reaches 20:00 clears that flag yet still
 * refreshes clock and sky, which closes the day. After that Update does nothing until the flag is
 * set again, and StartNewDay sets it only when both the flag and isNewdayStarted are clear.
 */
#include "progression/day_cycle_system.h"

#include <cmath>

#include "core/hud.h"
#include "core/prefs_manager.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "progression/countdown_timer.h"
#include "progression/game_manager.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "services/analytics_manager.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::PlayerPrefs;
using platform::Format;
using platform::RenderSettings;

namespace {

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// A kinematic body ignores forces, so true holds the vehicle in place and false gives it back to
// the physics. Without a roster, a current vehicle or a Rigidbody nothing happens.
void SetVehicleFrozen(bool frozen) {
    VehicleManager* roster = VehicleManager::instance.get();
    if (!roster || !roster->currentVehicle) return;
    if (auto* body = roster->currentVehicle->GetComponent<platform::Rigidbody>()) body->SetKinematic(frozen);
}

}  // namespace

void DayCycleSystem::Awake() {
    platform::Material& sky = RenderSettings::skybox();
    sky.SetTexture("_Cubemap1", dayCubemap);
    sky.SetTexture("_Cubemap2", sunsetCubemap);
    sky.SetFloat("_Blend", 0.0f);
    // Must precede Initialized, which writes the clock text from currentTime; the other way round
    // the label would read 09:00 AM over a restored afternoon.
    LoadGameState();
    Initialized();
}

void DayCycleSystem::Start() {
    RenderSettings::skybox().SetTexture("_Cubemap1", RainOrDay());
    if (!isNewdayStarted) StartNewDay();
    // Covers a restored day that is still marked as started but already at 20:00: with the clock
    // stopped, Update returns early and would not draw the night.
    if (GetCurrentHour() >= static_cast<int>(END_HOUR)) Night();
}

void DayCycleSystem::Update() {
    if (!GameManager::activeClockTime) return;
    const float dt = platform::Time::deltaTime();
    currentTime += dt * TimeSpeed;
    // Half a degree per scaled second, so the sky turns 192.5 degrees over a full day of 385 s.
    rotationSpeed += dt * 0.5f;
    // The flag is cleared but the frame goes on: UpdateSkybox below has to reach its night branch
    // now, because the next Update returns at the top.
    if (GetCurrentHour() >= static_cast<int>(END_HOUR)) GameManager::activeClockTime = false;
    UpdateClockDisplay();
    UpdateSkybox();
    // At 60 frames a second this is a save about every 30 s, or some 51 game minutes.
    if (platform::Time::frameCount() % kSaveEveryFrames == 0) SaveGameState();
}

void DayCycleSystem::OnApplicationPause(bool paused) {
    if (paused) SaveGameState();
}

void DayCycleSystem::OnApplicationQuit() {
    SaveGameState();
}

void DayCycleSystem::OnDestroy() {
    // A restart or a return home ends the scene without a pause or quit; the clock keeps its hour.
    SaveGameState();
}

void DayCycleSystem::StartNewDayButtonClicked() {
    ++newDayCalls;
    currentTime = 0.0f;
    // Follows the reset to 0 so that the clock text already shows the new morning.
    Initialized();
    PrefsManager::IsDayEnd(0);
    StartOffTheDay();
    rotationSpeed = 0.0f;
    // StartNewDay returns at once while either flag is set, so both are cleared before the call;
    // otherwise a press during a running day would skip the start event.
    isNewdayStarted = false;
    GameManager::activeClockTime = false;
    StartNewDay();
    SaveGameState();
    if (Hud::instance && Hud::instance->_countdownTimer) Hud::instance->_countdownTimer->StartTimer();
    SetVehicleFrozen(false);
}

void DayCycleSystem::StartNewDay() {
    if (GameManager::activeClockTime || isNewdayStarted) return;
    if (AnalyticsManager::instance)
        AnalyticsManager::instance->SentNewDesignEvent("start_day_" + std::to_string(PrefsManager::CurrentDay()));
    isNewdayStarted = true;
    currentTime = 0.0f;
    rotationSpeed = 0.0f;
    GameManager::activeClockTime = true;
    SaveGameState();
}

// Rounds down, so the end hour is not reached early: minute 659 gives 19.98 and hour 19, minute
// 660 gives hour 20.
int DayCycleSystem::GetCurrentHour() const {
    return static_cast<int>(std::floor(currentTime / MINUTES_PER_HOUR + START_HOUR));
}

// Minute 330 of 660 gives 0.5. The result is not clamped, and the zero check is there because
// TOTAL_MINUTES is a changeable field.
float DayCycleSystem::GetDayProgress() const {
    return TOTAL_MINUTES != 0.0f ? currentTime / TOTAL_MINUTES : 0.0f;
}

// Applies the night look alone: unlike the night branch of UpdateSkybox, it neither raises the
// shop-closing event nor clears isNewdayStarted.
void DayCycleSystem::Night() {
    GameManager::timeOfDay = TimeOfDayGame::night;
    platform::Material& sky = RenderSettings::skybox();
    sky.SetTexture("_Cubemap1", nightCubemap);
    sky.SetTexture("_Cubemap2", nightCubemap);
    sky.SetFloat("_Blend", 1.0f);
    UpdateLightIntensity(nightLightIntensity);
    if (GameManager::instance) GameManager::instance->ConvertToNight();
}

// Changes the look and leaves the clock alone; the caller resets the time itself.
void DayCycleSystem::StartOffTheDay() {
    GameManager::timeOfDay = TimeOfDayGame::day;
    platform::Material& sky = RenderSettings::skybox();
    sky.SetTexture("_Cubemap1", RainOrDay());
    sky.SetTexture("_Cubemap2", RainOrDay());
    sky.SetFloat("_Blend", 0.0f);
    UpdateLightIntensity(dayLightIntensity);
    if (GameManager::instance) GameManager::instance->ConvertToDay();
}

void DayCycleSystem::SaveGameState() {
    PlayerPrefs::SetFloat(kCurrentTimeKey, currentTime);
    PlayerPrefs::SetFloat(kRotationKey, rotationSpeed);
    PlayerPrefs::SetInt(kActiveKey, GameManager::activeClockTime ? 1 : 0);
    PlayerPrefs::SetInt(kDayStartedKey, isNewdayStarted ? 1 : 0);
    PlayerPrefs::Save();
}

void DayCycleSystem::LoadGameState() {
    // The time key stands for the whole set: without it the fields and the static clock flag stay
    // as they are.
    if (!PlayerPrefs::HasKey(kCurrentTimeKey)) return;
    float saved = PlayerPrefs::GetFloat(kCurrentTimeKey, 0.0f);
    // There is no upper limit: a time past 660 is kept and counts as night.
    if (!std::isfinite(saved) || saved < 0.0f) {
        platform::Log::Error(Format("DayCycleSystem: saved \"{0}\" {1} is no time of day; the day starts at 9:00",
                                    kCurrentTimeKey, saved));
        saved = 0.0f;
    }
    currentTime = saved;
    float rotation = PlayerPrefs::GetFloat(kRotationKey, 0.0f);
    rotationSpeed = std::isfinite(rotation) ? rotation : 0.0f;
    GameManager::activeClockTime = PlayerPrefs::GetInt(kActiveKey, 0) == 1;
    isNewdayStarted = PlayerPrefs::GetInt(kDayStartedKey, 0) == 1;
}

void DayCycleSystem::Initialized() {
    if (DayText) DayText->text = std::to_string(PrefsManager::CurrentDay());
    UpdateClockDisplay();
}

// Minute 240 gives x = 13, so the hour shows as 1 and the text is "01:00 PM"; minute 90 gives
// 10.5, whose fraction times 60 makes "10:30 AM". Noon keeps its 12 and is PM because 12 is above
// 11.
std::string DayCycleSystem::ClockText(float minutes) {
    const float x = minutes / MINUTES_PER_HOUR + START_HOUR;
    const int h = static_cast<int>(std::floor(x));
    int shown = h <= 12 ? h : h - 12;
    if (shown == 0) shown = 12;
    const int minute = static_cast<int>(std::floor((x - static_cast<float>(h)) * MINUTES_PER_HOUR));
    return Format("{0:D2}:{1:D2} {2}", shown, minute, h > 11 ? "PM" : "AM");
}

void DayCycleSystem::UpdateClockDisplay() {
    if (clockText) clockText->text = ClockText(currentTime);
}

void DayCycleSystem::UpdateSkybox() {
    const float H = currentTime / MINUTES_PER_HOUR + START_HOUR;
    totalCurrentHours = H;
    platform::Material& sky = RenderSettings::skybox();
    sky.SetFloat("_Exposure", 1.0f);
    sky.SetFloat("_Rotation", rotationSpeed);
    if (H >= START_HOUR && H < SUNSET_START) {
        GameManager::timeOfDay = TimeOfDayGame::day;
        sky.SetTexture("_Cubemap1", RainOrDay());
        sky.SetTexture("_Cubemap2", RainOrDay());
        sky.SetFloat("_Blend", 0.0f);
        UpdateLightIntensity(dayLightIntensity);
        if (GameManager::instance) GameManager::instance->ConvertToDay();
    } else if (H >= SUNSET_START && H < NIGHT_START) {
        // Runs from 0 at 17:00 towards 1 at 18:30. At 17:45 t is 0.5, and with the default levels
        // the light is 1.0 + 0.5 * (0.6 - 1.0) = 0.8.
        const float t = (H - SUNSET_START) / TRANSITION_HOURS;
        GameManager::timeOfDay = TimeOfDayGame::day;
        sky.SetTexture("_Cubemap1", RainOrDay());
        sky.SetTexture("_Cubemap2", sunsetCubemap);
        sky.SetFloat("_Blend", t);
        UpdateLightIntensity(dayLightIntensity + Clamp01(t) * (sunsetLightIntensity - dayLightIntensity));
    } else if (H >= NIGHT_START && H < END_HOUR) {
        const float t = (H - NIGHT_START) / TRANSITION_HOURS;
        GameManager::timeOfDay = TimeOfDayGame::day;
        // The sunset image moves from the second slot to the first as the blend falls back to 0,
        // so the picture does not jump at 18:30. At 19:15 t is 0.5 and the default light is 0.35.
        sky.SetTexture("_Cubemap1", sunsetCubemap);
        sky.SetTexture("_Cubemap2", nightCubemap);
        sky.SetFloat("_Blend", t);
        UpdateLightIntensity(sunsetLightIntensity + Clamp01(t) * (nightLightIntensity - sunsetLightIntensity));
    } else {
        GameManager::timeOfDay = TimeOfDayGame::night;
        sky.SetTexture("_Cubemap1", nightCubemap);
        sky.SetTexture("_Cubemap2", nightCubemap);
        sky.SetFloat("_Blend", 1.0f);
        UpdateLightIntensity(nightLightIntensity);
        if (GameManager::instance) GameManager::instance->ConvertToNight();
        platform::Debug::Log("night");
        if (GameManager::instance) GameManager::instance->_CloseShopevent.Invoke();
        // Lets StartNewDay run again. Update has already stopped the clock in this frame, so
        // through Update this branch and its shop event run once per day end.
        isNewdayStarted = false;
    }
}

void DayCycleSystem::UpdateLightIntensity(float intensity) {
    if (_light) _light->intensity = intensity;
}

// Looked up on each call, so a level that changes its rain shows at the next daytime refresh.
// Without a level manager or a current level the dry sky is used.
const std::string& DayCycleSystem::RainOrDay() const {
    const LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    const bool rain = levels && levels->currentLevel && levels->currentLevel->ActiveRain;
    return rain ? RainCubemap : dayCubemap;
}

}  // namespace courier
