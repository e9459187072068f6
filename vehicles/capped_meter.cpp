/*
 * Keeps a level between zero and its cap, announcing changes to listeners and marking them
 * unsaved. A holder would call Load first and then ClampAndAnnounce, because Load neither clamps
 * the level nor raises the event. After that, Add, Drain and Set move the level, and
 * PeriodicSaveDue weighs the dirty flag against the time since the last save.
 */
#include "vehicles/capped_meter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace courier {

using platform::PlayerPrefs;

float CappedMeter::Add(float amount) {
    if (!(amount > 0.0f)) return 0.0f;  // also refuses NaN
    const float old = current;
    current = std::min(max, current + amount);
    // Measured after capping, so the caller learns what really went in: at 95 of 100, adding 10
    // returns 5, and a full meter returns 0 without an event.
    const float added = current - old;
    if (added > 0.0f) {
        dataChanged = true;
        changed.Invoke(current, max);
    }
    return added;
}

bool CappedMeter::Drain(float amount) {
    const float next = std::max(0.0f, current - amount);
    if (next == current) return false;
    current = next;
    dataChanged = true;
    changed.Invoke(current, max);
    return true;
}

void CappedMeter::Set(float amount) {
    const float level = std::clamp(amount, 0.0f, max);
    // std::clamp lets NaN through and NaN equals nothing, so it needs its own test to be kept out
    // of the level.
    if (level == current || std::isnan(level)) return;
    current = level;
    dataChanged = true;
    changed.Invoke(current, max);
}

void CappedMeter::SetInfinite(bool on) {
    if (on == infinite) return;
    infinite = on;
    dataChanged = true;
    // Switching off leaves the level at whatever it was and raises no event; only the dirty flag
    // records it.
    if (on) {
        current = max;
        changed.Invoke(max, max);
    }
}

void CappedMeter::ClampAndAnnounce() {
    current = std::clamp(current, 0.0f, max);
    changed.Invoke(current, max);
}

float CappedMeter::Fraction() const {
    return max > 0.0f ? current / max : 0.0f;
}

namespace {

/// A key that holds an int or a text where a number of units belongs is a corrupt save: reading it would
/// silently give the value in memory, so say so.
void CheckIsFloat(std::string_view key, std::string_view what, float keeping) {
    const auto type = platform::Engine::current().prefs().TypeOf(key);
    // An absent key has no type and is not an error: the read below then falls back to the value
    // in memory.
    if (type && *type != platform::PrefType::Float)
        platform::Log::Error("Saved " + std::string(what) + " under \"" + std::string(key) +
                             "\" is not a number; keeping " + std::to_string(keeping));
}

}  // namespace

void CappedMeter::Load(std::string_view currentKey, std::string_view maxKey, std::string_view what) {
    CheckIsFloat(maxKey, what, max);
    CheckIsFloat(currentKey, what, current);
    const float savedMax = PlayerPrefs::GetFloat(maxKey, max);
    if (std::isfinite(savedMax) && savedMax > 0.0f)
        max = savedMax;
    else
        platform::Log::Error("Saved " + std::string(what) + " capacity under \"" + std::string(maxKey) +
                             "\" is not a positive number; keeping " + std::to_string(max));
    // The level is taken as saved, even outside the range: 150 with a cap of 100 stays 150 until
    // ClampAndAnnounce brings it to 100.
    const float savedCurrent = PlayerPrefs::GetFloat(currentKey, current);
    if (std::isfinite(savedCurrent))
        current = savedCurrent;
    else
        platform::Log::Error("Saved " + std::string(what) + " level under \"" + std::string(currentKey) +
                             "\" is not a number; keeping " + std::to_string(current));
}

bool PeriodicSaveDue(bool enabled, bool dataChanged, float now, float lastSaveTime, float interval) {
    return enabled && dataChanged && now - lastSaveTime >= interval;
}

}  // namespace courier
