#pragma once

#include "platform/sdk/haptics.h"

namespace courier {

/// Predefined haptic patterns of the device's haptics facility.
using HapticTypes = platform::sdk::HapticPattern;

/// The game's one haptics operation, below every subsystem that buzzes the phone. The settings panel
/// (`SettingController::PlayVibration`) forwards here; the device (`SdkRegistry::haptics`) keeps what it
/// was asked for.
struct Haptics {
    /// Asks the device for the pattern only when the saved "VibrationKey" is above zero (no fall-back).
    static void PlayVibration(HapticTypes type);
};

}  // namespace courier
