#pragma once

#include "core/haptics.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace courier {

/// The settings panel of the gameplay scene: effects volume, music volume, haptics and graphics quality,
/// each a slider saved to the preference store as it moves, and the game's one haptics operation. The
/// slider operations run from the sliders' change notifications (bound by the scene).
class SettingController : public platform::Behaviour {
public:
    static inline platform::Ref<SettingController> instance;

    platform::Ref<platform::Slider> soundSlider;
    platform::Ref<platform::Slider> musicSlider;
    platform::Ref<platform::Slider> HapticSlider;
    platform::Ref<platform::Slider> graphicsSlider;

    void Awake() override;
    void OnEnable() override { LoadSettings(); }

    /// The sliders from the saved "sounds", "MusicKey", "VibrationKey" and "Quality", then the quality is
    /// applied. A missing slider is logged and skipped.
    void LoadSettings();
    /// "Quality" = the graphics slider's value; the engine's quality level = that value, truncated.
    void SetNewQuality();
    /// "sounds" = the sound slider's value, and the sound manager's effects volume when it exists.
    void SetSound();
    /// "MusicKey" = the music slider's value, and the music volume when the sound manager exists.
    void SetMusic();
    /// "VibrationKey" = the haptic slider's value.
    void SetVibration();

    /// The one haptics operation (`Haptics::PlayVibration`, which the subsystems below call directly).
    /// Static: it needs no panel, so the phone offer works while the settings panel was never opened.
    static void PlayVibration(HapticTypes type) { Haptics::PlayVibration(type); }
};

/// Adds the click sound to the button on its object while it is enabled.
class ButtonSoundEffect : public platform::Behaviour {
public:
    platform::Ref<platform::Button> button;

    void OnEnable() override;
    void OnDisable() override;
    /// The click, when the effects are on (`SoundBoard::EffectsOn`) and the sound manager exists.
    void PlayButtonSound();
};

}  // namespace courier
