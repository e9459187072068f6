#pragma once

#include <vector>

namespace platform::sdk {

/// The predefined patterns of a phone's haptics facility.
enum class HapticPattern {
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

/// The device's haptics facility: it plays predefined patterns and nothing else (no plain buzz, no
/// gamepad rumble).
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    virtual void Play(HapticPattern pattern) = 0;
};

/// The desktop has no motor: every pattern asked for is kept, oldest first, so play can be checked.
class RecordingHaptics : public HapticsDevice {
public:
    std::vector<HapticPattern> played;
    void Play(HapticPattern pattern) override { played.push_back(pattern); }
};

}  // namespace platform::sdk
