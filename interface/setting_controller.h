#pragma once

#include "core/haptics.h"
#include "platform/object.h"

namespace courier {

/// The settings panel and the game's one haptics operation. The interface work completes it (the four
/// sliders, saving, quality).
class SettingController : public platform::Behaviour {
public:
    static inline platform::Ref<SettingController> instance;

    void Awake() override;

    /// The one haptics operation (`Haptics::PlayVibration`, which the subsystems below call directly).
    /// Static: it needs no panel, so the phone offer works while the settings panel was never opened.
    static void PlayVibration(HapticTypes type) { Haptics::PlayVibration(type); }
};

}  // namespace courier
