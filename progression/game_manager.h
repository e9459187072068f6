#pragma once

#include <memory>
#include <string>

#include "core/game_hub.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/memory.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "progression/day_cycle_system.h"

namespace platform {
class MinimapRenderer;  // platform/minimap.h
}  // namespace platform

namespace courier {

class DayCompletePanels;

/// The gameplay scene's reference hub, and a few scene-wide behaviours: the staged start (pedestrians,
/// then the advertising boards), the rain cycle, the city's day and night look, the answer to critical
/// memory pressure and the go-home action of the day end.
class GameManager : public GameHub {
public:
    static inline platform::Ref<GameManager> instance;
    /// The day clock runs while it is set; outlives a scene load.
    static inline bool activeClockTime = false;
    /// Written by the day clock.
    static inline TimeOfDayGame timeOfDay = TimeOfDayGame::day;
    /// Scaled seconds between two turns of the rain.
    static constexpr float kRainPeriod = 180.0f;
    /// Real milliseconds before the pedestrians, and again before the advertising boards, come on.
    static constexpr int kStagedStartMs = 2000;

    // ---- references other classes read ----
    // Outline highlights: any behaviour switched with SetEnabled (the world work's highlight).
    platform::Ref<platform::Behaviour> _mobileOutline;
    platform::Ref<platform::MinimapRenderer> minimapItem;  // highlights the target's map item
    platform::Ref<DayCompletePanels> day_completePanels;
    platform::Ref<platform::GameObject> _PlayerLine;  // guide line from the on-foot player
    /// Raised by the day clock at 20:00; scene data binds the listeners.
    platform::Event<> _CloseShopevent;

    // ---- scene-wide objects the hub switches ----
    platform::Ref<platform::GameObject> NpcObject, AdBoardsObject, RainParticles, NightLights, _playerDefaultPos;

    // ---- sky ----
    std::string RainCubemap = "RainSky";
    std::string dayCubemap = "DaySky";
    bool isRaining = false;

    // ---- day and night look (shared material assets of the city) ----
    std::shared_ptr<platform::Material> BuildingsMat, HouseMat, WindowsMat, BoardsMat, PavementMat, greyTiles;
    std::string house_day_texture, windows_day_texture, house_night_texture, windows_night_texture,
        buildings_night_emission_texture, boards_night_emission;
    platform::Color PavementDayColor, PavementNightColor, buildingDayBaseColor, buildingNightBaseColor,
        buildingNightEmissionColor, BoardsDayColor, BoardsNightColor, BoardsNightEmissionColor,
        WindowsNightEmissionColor;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    bool OrderActive() const override;
    platform::GameObject* OnFootPlayer() const override { return _Player.get(); }
    platform::GameObject* CurrentCustomer() const override;

    /// A new day at once: the clock's new day, the current level built again, the route reset.
    void ActiveHomePoint();

    int CurrentPickupType() const override;
    platform::Event<OrderData*>* OrderFailedEvent() override;
    void SetBagOutline(bool on) override;
    void SetBagHint(BagHint hint, bool on) override;
    /// The minimap route's destination back to the on-foot player.
    void ResetTarget();
    void ConvertToDay();
    void ConvertToNight();
    static void RemoveEmission(platform::Material* material);
    void ToggleRain();
    void EnableRain(bool status);
    void ResetPLayerPosition();
    void OnMemoryUsageChanged(platform::MemoryUsage change);
    int activeHomePointCalls = 0;  // for tests

private:
    platform::Routine StagedStart();
};

/// Keeps the rain effect over the on-foot player wherever he goes.
class RainScript : public platform::Behaviour {
public:
    static constexpr float kHeight = 16.0f;
    void Update() override;
};

}  // namespace courier
