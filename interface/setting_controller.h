#pragma once

#include <vector>

#include "platform/object.h"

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

/// The settings panel and the game's one haptics operation. The interface work completes it (the four
/// sliders, saving, quality).
class SettingController : public platform::Behaviour {
public:
    static inline platform::Ref<SettingController> instance;

    void Awake() override;

    /// Asks for the haptic pattern only when the saved "VibrationKey" is exactly 1 (no fall-back).
    /// Static: it needs no panel, so the phone offer works while the settings panel was never opened.
    static void PlayVibration(HapticTypes type);
    /// Every pattern actually asked for, in order (the desktop build has no haptics).
    static inline std::vector<HapticTypes> vibrations;
};

}  // namespace courier
