/*
 * Shows the shared fuel tank on the HUD: a fill bar, a text, warnings, a pulsing icon and an
 * optional list of vehicles. The tank's events drive it. Each fuel change sets the target fill,
 * the colour, the text and the low and empty flags, while `Update` only glides the fill and
 * refreshes the vehicle count and list. The flags start and stop the pulse, whose routine also
 * watches them each frame. Routines need an enabled bar, so showing a warning or starting a pulse
 * first checks for that.
 */
#include "interface/shared_fuel_bar_ui.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "vehicles/shared_fuel_manager.h"

namespace courier {

using platform::Color;
using platform::GameObject;

namespace {
const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

// Clamped so that a fuel share above 1 stays at the full colour.
Color Blend(const Color& from, const Color& to, float t) {
    return Color::Lerp(from, to, platform::mathf::Clamp01(t));
}
}  // namespace

void SharedFuelBarUI::Awake() {
    if (!fuelFillImage) {
        platform::Log::Warning("SharedFuelBarUI: Fuel fill image not assigned!");
        return;
    }
    fuelFillImage->SetFilled(platform::Image::FillMethod::Vertical);
}

void SharedFuelBarUI::Start() {
    fuelManager = SharedFuelManager::Instance.get();
    // The static instance may not be set yet, so the scene is searched as a fallback.
    if (!fuelManager) fuelManager = engine().FindObjectOfType<SharedFuelManager>();
    if (SharedFuelManager* tank = fuelManager.get()) {
        tank->OnFuelChanged.Add(this, [this](float current, float max) { UpdateFuelDisplay(current, max); });
        tank->OnFuelLow.Add(this, [this] { ShowLowFuelWarning(); });
        tank->OnFuelEmpty.Add(this, [this] { ShowEmptyFuelWarning(); });
        subscribed_ = true;
        // Events report only later changes, so the present level is drawn once by hand.
        UpdateFuelDisplay(tank->currentFuel, tank->maxFuel);
    } else {
        platform::Log::Error("SharedFuelBarUI: No SharedFuelManager found!");
    }
    platform::SetActive(lowFuelWarning, false);
    platform::SetActive(emptyFuelWarning, false);
}

void SharedFuelBarUI::OnEnable() {
    // Routines stop while the bar is hidden (the roster hides it on the bicycle); a level still low when
    // it comes back pulses again.
    if (isLowFuel && !isEmpty && pulseOnLowFuel && !pulseCoroutine.running()) StartPulse();
}

void SharedFuelBarUI::OnDisable() {
    // The pulse routine ends with the bar hidden: leave the icon at its own size, not mid-swing.
    pulse_.End(fuelIcon ? &fuelIcon->transform() : nullptr);
}

void SharedFuelBarUI::Update() {
    const float dt = platform::Time::deltaTime();
    if (smoothFillAnimation && fuelFillImage) {
        // The speed is in bar lengths per second: at 0.5, a 0.02 s frame moves the fill by at most
        // 0.01.
        currentFillAmount = platform::mathf::MoveTowards(currentFillAmount, targetFillAmount, fillAnimationSpeed * dt);
        fuelFillImage->fillAmount = currentFillAmount;
    }
    SharedFuelManager* tank = fuelManager.get();
    if (showVehicleCount && tank && vehicleCountText) {
        const int active = tank->ActiveVehicleCount();
        const int registered = static_cast<int>(tank->GetVehicleFuelInfo().size());
        vehicleCountText->text = platform::Format(vehicleTextFormat, active, registered);
        // The zero test comes first, so 0 of 0 shows grey and not green.
        vehicleCountText->color = active == 0 ? kGrey : active == registered ? kGreen : kYellow;
    }
    if (showVehicleDetails && tank && vehicleListParent && vehicleInfoPrefab) RebuildVehicleList();
}

void SharedFuelBarUI::RebuildVehicleList() {
    GameObject* parent = vehicleListParent.get();
    platform::Transform& list = parent->transform();
    // Counting upwards relies on `Destroy` leaving the child list unchanged during the loop; if
    // children left at once, every second one would be skipped.
    for (int i = 0; i < list.childCount(); ++i) engine().Destroy(list.GetChild(i)->gameObject());
    for (const VehicleFuelInfo& info : fuelManager->GetVehicleFuelInfo()) {
        GameObject* entry = vehicleInfoPrefab(parent);
        if (!entry) continue;
        std::vector<platform::Text*> labels = entry->GetComponentsInChildren<platform::Text>(true);
        // The first label takes the name and the second the state and rate, so an entry with fewer
        // than two stays as the prefab made it.
        if (labels.size() < 2) continue;
        labels[0]->text = info.vehicleName;
        labels[1]->text = platform::Format("{0} | {1:F2}/s", std::string(info.isActive ? "Active" : "Inactive"),
                                                                  info.currentConsumptionRate);
        for (platform::Text* label : labels) label->color = info.isActive ? kGreen : kGrey;
    }
}

void SharedFuelBarUI::OnDestroy() {
    // The tank may be destroyed before the bar, so the reference is tested again before
    // unsubscribing.
    if (SharedFuelManager* tank = fuelManager.get(); tank && subscribed_) {
        tank->OnFuelChanged.Remove(this);
        tank->OnFuelLow.Remove(this);
        tank->OnFuelEmpty.Remove(this);
    }
}

Color SharedFuelBarUI::FuelColor(float p) const {
    if (p <= 0) return emptyFuelColor;
    if (p <= 0.25f) return lowFuelColor;
    // The factor 4 stretches the quarter from 0.25 to 0.5 over the whole blend: 0.3 gives 0.05 x 4
    // = 0.2, a fifth of the way from low to medium. The upper half uses 2 in the same way, and
    // both meet at the medium colour at 0.5.
    if (p <= 0.5f) return Blend(lowFuelColor, mediumFuelColor, (p - 0.25f) * 4);
    return Blend(mediumFuelColor, fullFuelColor, (p - 0.5f) * 2);
}

void SharedFuelBarUI::UpdateFuelDisplay(float currentFuel, float maxFuel) {
    // Written as a negation so that NaN is refused along with zero and negative capacities, before
    // the division.
    if (!(maxFuel > 0)) return;
    const float p = currentFuel / maxFuel;
    targetFillAmount = p;
    if (!smoothFillAnimation) {
        // Both amounts are kept equal without smoothing, so switching it on later glides from the
        // level shown.
        currentFillAmount = p;
        if (fuelFillImage) fuelFillImage->fillAmount = p;
    }
    if (fuelFillImage) fuelFillImage->color = FuelColor(p);
    if (fuelText) {
        if (showActualValues && showPercentage)
            fuelText->text = platform::Format(fuelTextFormat, currentFuel, maxFuel, p);
        else if (showActualValues)
            fuelText->text = platform::Format("{0:F0}/{1:F0}L", currentFuel, maxFuel);
        else if (showPercentage)
            fuelText->text = platform::Format("{0:P0}", p);
        else
            fuelText->text.clear();
    }
    // Low and empty exclude each other. With a threshold of 0.25, 10 of 40 is low, while 0 of 40
    // is empty and not low.
    const bool low = p <= lowFuelThreshold && p > 0;
    // Acting only on a change keeps frequent fuel updates from restarting the pulse in mid-swing.
    if (low != isLowFuel) {
        isLowFuel = low;
        if (low && pulseOnLowFuel)
            StartPulse();
        else
            StopPulse();
    }
    const bool empty = p <= 0;
    if (empty != isEmpty) {
        isEmpty = empty;
        if (empty) StopPulse();
    }
}

void SharedFuelBarUI::HideWarnings() {
    platform::SetActive(lowFuelWarning, false);
    platform::SetActive(emptyFuelWarning, false);
}

void SharedFuelBarUI::ToggleVehicleDetails(bool show) {
    showVehicleDetails = show;
    platform::SetActive(vehicleListParent, show);
}

void SharedFuelBarUI::ShowLowFuelWarning() {
    ShowWarning(lowFuelWarning.get(), lowHide_);
}

void SharedFuelBarUI::ShowEmptyFuelWarning() {
    ShowWarning(emptyFuelWarning.get(), emptyHide_);
    // Runs even when `ShowWarning` returned early; stopping a pulse that has already ended does
    // nothing.
    StopPulse();
}

void SharedFuelBarUI::ShowWarning(GameObject* warning, platform::Coroutine& hide) {
    if (!warning) return;
    // A hidden bar shows no warnings: nothing could hide them again while it stays hidden.
    if (!isActiveAndEnabled()) return;
    warning->SetActive(true);
    if (!autoHideWarnings) return;
    // A warning raised again while visible gets the full delay afresh, as the earlier timer would
    // hide it too soon. The low and empty warnings have separate handles, so neither cancels the
    // other's timer.
    StopCoroutine(hide);
    hide = StartCoroutine(HideWarningAfterDelay(warning));
}

// The reference is taken by value because the routine outlives the call that started it.
platform::Routine SharedFuelBarUI::HideWarningAfterDelay(platform::Ref<GameObject> warning) {
    co_await platform::WaitForSeconds{warningHideDelay};
    platform::SetActive(warning, false);
}

void SharedFuelBarUI::StartPulse() {
    if (pulseCoroutine.running()) StopCoroutine(pulseCoroutine);
    // The old swing must be undone before a new one begins: `Begin` takes the icon's present scale
    // as its rest scale, and one caught in mid-swing would become the permanent size.
    pulse_.End(fuelIcon ? &fuelIcon->transform() : nullptr);
    if (!isActiveAndEnabled()) return;  // OnEnable starts it when the bar comes back
    pulseCoroutine = StartCoroutine(PulseFuelIcon());
}

void SharedFuelBarUI::StopPulse() {
    if (pulseCoroutine.running()) StopCoroutine(pulseCoroutine);
    pulseCoroutine = {};
    // Back to the icon's own scale, which need not be one.
    pulse_.End(fuelIcon ? &fuelIcon->transform() : nullptr);
}

platform::Routine SharedFuelBarUI::PulseFuelIcon() {
    if (!fuelIcon) co_return;
    pulse_.Begin(fuelIcon->transform());
    // The icon is tested on each pass since it may be destroyed between frames. With an intensity
    // of 0.1 the scale swings between 0.9 and 1.1 times its rest value.
    while (isLowFuel && !isEmpty && fuelIcon) {
        pulse_.Swing(fuelIcon->transform(), pulseIntensity, pulseSpeed);
        co_await platform::NextFrame{};
    }
    // Covers the loop ending by itself; when `StopPulse` cuts the routine off, that method
    // restores the scale instead.
    pulse_.End(fuelIcon ? &fuelIcon->transform() : nullptr);
}

}  // namespace courier
