#pragma once

#include <string>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace courier {

/// Which half of the day the sky shows; written by the clock, read by nothing.
enum class TimeOfDayGame { day = 0, night = 1 };

/// The gameplay scene's clock from 9:00 to 20:00 on scaled time, shown as 12-hour time, and the sky it
/// drives: the engine's skybox blends between two cube maps, the light dims through sunset into night,
/// and the city's materials swap (through the scene hub). It saves itself in four keys so a day survives
/// a restart of the app, and again whenever its scene ends, so a restart or a return home keeps the hour.
class DayCycleSystem : public platform::Behaviour {
public:
    static constexpr float START_HOUR = 9.0f;
    static constexpr float SUNSET_START = 17.0f;
    static constexpr float NIGHT_START = 18.5f;
    static constexpr float END_HOUR = 20.0f;
    static constexpr float TRANSITION_HOURS = 1.5f;
    static constexpr float MINUTES_PER_HOUR = 60.0f;
    /// Frames between two saves while the clock runs.
    static constexpr int kSaveEveryFrames = 1800;

    static constexpr const char* kCurrentTimeKey = "DayCycle_CurrentTime";
    static constexpr const char* kRotationKey = "DayCycle_Rotation";
    static constexpr const char* kActiveKey = "DayCycle_Active";
    static constexpr const char* kDayStartedKey = "DayCycle_DayStarted";

    float currentTime = 0.0f;    // game minutes since 9:00; 660 is 20:00
    float rotationSpeed = 0.0f;  // the skybox's rotation in degrees
    bool isNewdayStarted = false;
    float totalCurrentHours = START_HOUR;
    float TimeSpeed = 1.714286f;  // game minutes per scaled second: the day lasts 385 s
    float dayLightIntensity = 1.0f;
    float sunsetLightIntensity = 0.6f;
    float nightLightIntensity = 0.1f;
    float TOTAL_MINUTES = 660.0f;

    // Sky images (asset names) the skybox blends between.
    std::string RainCubemap = "RainSky";
    std::string dayCubemap = "DaySky";
    std::string sunsetCubemap = "SunsetSky";
    std::string nightCubemap = "NightSky";
    /// The directional light; unset skips the intensity changes.
    platform::Ref<platform::Light> _light;
    platform::Ref<platform::Text> DayText;
    platform::Ref<platform::Text> clockText;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    /// A new day at 9:00 from any state: clock reset, day look, "start_day_" sent, the offers restarted
    /// and the frozen vehicle released.
    void StartNewDayButtonClicked();
    /// Starts the clock for a day that is not started; nothing while one runs.
    void StartNewDay();
    int GetCurrentHour() const;
    float GetDayProgress() const;
    void Night();
    void StartOffTheDay();
    void SaveGameState();
    void LoadGameState();
    /// The day label and the clock text.
    void Initialized();
    void UpdateClockDisplay();
    void UpdateSkybox();
    void UpdateLightIntensity(float intensity);

    /// The clock text for `minutes` since 9:00: "09:00 AM" … "08:00 PM".
    static std::string ClockText(float minutes);
    int newDayCalls = 0;  // starts of a new day from any state, for tests

private:
    /// `RainCubemap` when the live level asks for rain, else `dayCubemap`.
    const std::string& RainOrDay() const;
};

}  // namespace courier
