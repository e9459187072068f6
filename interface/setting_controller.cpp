#include "interface/setting_controller.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/prefs_manager.h"
#include "core/sound_board.h"
#include "interface/sound_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace courier {

namespace {

// The saved graphics choice: a float written by the slider, or the int the first-run defaults write.
// Nothing when neither is there (the slider's scene value stands).
bool SavedQuality(float& quality) {
    const float saved = platform::PlayerPrefs::GetFloat(PrefsManager::gameQuality, std::nanf(""));
    if (!std::isnan(saved)) {
        quality = saved;
        return true;
    }
    constexpr int kNone = std::numeric_limits<int>::min();
    const int savedInt = platform::PlayerPrefs::GetInt(PrefsManager::gameQuality, kNone);
    if (savedInt == kNone) return false;
    quality = static_cast<float>(savedInt);
    return true;
}

bool Have(const platform::Ref<platform::Slider>& slider, const char* name) {
    if (slider) return true;
    platform::Log::Error(std::string("SettingController: no ") + name + " slider; that setting is left as saved");
    return false;
}

}  // namespace

void SettingController::Awake() {
    instance = this;
}

void SettingController::LoadSettings() {
    // Loading must not write back: each slider is set without its change notification.
    if (Have(soundSlider, "sound")) soundSlider->SetValueWithoutNotify(PrefsManager::GetSoundVolume());
    if (Have(musicSlider, "music")) musicSlider->SetValueWithoutNotify(PrefsManager::GetMusicVolume());
    if (Have(HapticSlider, "haptic")) HapticSlider->SetValueWithoutNotify(PrefsManager::GetVibration());
    if (!Have(graphicsSlider, "graphics")) return;
    // The saved graphics choice wins over the slider's scene value: re-applying the scene value at every
    // load lost the player's choice.
    if (float quality = 0; SavedQuality(quality)) graphicsSlider->SetValueWithoutNotify(quality);
    SetNewQuality();
}

void SettingController::SetNewQuality() {
    if (!Have(graphicsSlider, "graphics")) return;
    const float value = graphicsSlider->value();
    PrefsManager::SetGameQuality(value);
    platform::QualitySettings::SetQualityLevel(static_cast<int>(value));
}

void SettingController::SetSound() {
    if (!Have(soundSlider, "sound")) return;
    const float value = soundSlider->value();
    PrefsManager::SetSoundVolume(value);
    if (SoundManager::instance) SoundManager::instance->SetSoundVolume(value);
}

void SettingController::SetMusic() {
    if (!Have(musicSlider, "music")) return;
    const float value = musicSlider->value();
    PrefsManager::SetMusicVolume(value);
    if (SoundManager::instance) SoundManager::instance->SetMusicVolume(value);
}

void SettingController::SetVibration() {
    if (!Have(HapticSlider, "haptic")) return;
    PrefsManager::SetVibration(HapticSlider->value());
}

void ButtonSoundEffect::OnEnable() {
    if (!button) button = gameObject()->GetComponent<platform::Button>();
    if (button) button->onClick.Add(this, [this] { PlayButtonSound(); });
}

void ButtonSoundEffect::OnDisable() {
    if (button) button->onClick.Remove(this);
}

void ButtonSoundEffect::PlayButtonSound() {
    if (SoundBoard::EffectsOn() && SoundManager::instance) SoundManager::instance->PlayButtonSound();
}

}  // namespace courier
