#pragma once

#include <vector>

namespace courier {

/// Predefined haptic patterns of the device's haptics facility.
enum class HapticTypes {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

/// The game's one haptics operation, below every subsystem that buzzes the phone. The settings panel
/// (`SettingController::PlayVibration`) forwards here.
struct Haptics {
    /// Asks for the haptic pattern only when the saved "VibrationKey" is above zero (no fall-back).
    static void PlayVibration(HapticTypes type);
    /// Every pattern actually asked for, in order (the desktop build has no haptics).
    static inline std::vector<HapticTypes> vibrations;
};

}  // namespace courier
