#pragma once

#include <functional>
#include <string>

#include "interface/meter_pulse.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace courier {

class SharedFuelManager;

/// The HUD's fuel bar: a vertical fill that glides to the shared tank's level and changes colour with it
/// (grey when empty, red when low, through yellow to green), the level as text, the icon pulsing while
/// the level is low, and low and empty warnings that hide again after a while. It can also show how many
/// vehicles draw from the tank and a list of them. It finds the tank when it first starts.
class SharedFuelBarUI : public platform::Behaviour {
public:
    platform::Ref<platform::Image> fuelIcon;  // pulses while low
    platform::Ref<platform::Image> fuelFillImage;
    platform::Ref<platform::Image> backgroundImage;
    platform::Ref<platform::Text> fuelText;
    platform::Ref<platform::Text> vehicleCountText;
    platform::Ref<platform::GameObject> lowFuelWarning, emptyFuelWarning;

    platform::Color fullFuelColor{0, 1, 0, 1};
    platform::Color mediumFuelColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    platform::Color lowFuelColor{1, 0, 0, 1};
    platform::Color emptyFuelColor{0.5f, 0.5f, 0.5f, 1};
    float fillAnimationSpeed = 2;  // fill fraction per second
    bool smoothFillAnimation = true;
    bool pulseOnLowFuel = true;
    float pulseSpeed = 2;  // radians per second of game time
    float pulseIntensity = 0.3f;  // relative scale swing
    bool showPercentage = true, showActualValues = true;
    bool showVehicleCount = true;
    std::string fuelTextFormat = "{0:F0}/{1:F0}L ({2:P0})";
    std::string vehicleTextFormat = "Vehicles: {0}/{1}";
    float lowFuelThreshold = 0.25f;  // the bar's own low fraction
    bool autoHideWarnings = true;
    float warningHideDelay = 3;  // seconds of game time
    bool showVehicleDetails = false;
    platform::Ref<platform::GameObject> vehicleListParent;
    /// Builds one list entry under the parent it is given; the entry holds at least two text labels.
    std::function<platform::GameObject*(platform::GameObject* parent)> vehicleInfoPrefab;

    platform::Ref<SharedFuelManager> fuelManager;
    float targetFillAmount = 0, currentFillAmount = 0;
    bool isLowFuel = false, isEmpty = false;
    platform::Coroutine pulseCoroutine;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    /// The tank's change listener: fill target, colour, text and the low / empty state.
    void UpdateFuelDisplay(float currentFuel, float maxFuel);
    /// Hides both warnings (for a button bound in scene data).
    void HideWarnings();
    /// Shows or hides the per-vehicle list (for a button bound in scene data).
    void ToggleVehicleDetails(bool show);
    void ShowLowFuelWarning();
    void ShowEmptyFuelWarning();

    /// The fill colour for level fraction `p`.
    platform::Color FuelColor(float p) const;

private:
    void ShowWarning(platform::GameObject* warning, platform::Coroutine& hide);
    platform::Routine HideWarningAfterDelay(platform::Ref<platform::GameObject> warning);
    void StartPulse();
    void StopPulse();
    platform::Routine PulseFuelIcon();
    void RebuildVehicleList();

    bool subscribed_ = false;
    // Each warning hides on its own clock: a second warning must not keep the first one up for good.
    platform::Coroutine lowHide_, emptyHide_;
    MeterPulse pulse_;
};

}  // namespace courier
