#include "interface/sound_manager.h"

#include "platform/engine.h"
#include "core/prefs_manager.h"

namespace courier {

void SoundManager::Awake() {
    if (instance && instance.get() != this) {
        platform::Destroy(gameObject());
        return;
    }
    instance = this;
    SoundBoard::instance = this;
    if (!gameObject()->transform().parent()) platform::DontDestroyOnLoad(gameObject());
    musicVolume = PrefsManager::GetMusicVolume();
    soundsVolume = PrefsManager::GetSoundVolume();
}

void SoundManager::PlayMusic() {
    musicVolume = PrefsManager::GetMusicVolume();
    musicPlaying = true;
}

void SoundManager::PlayOwnClip(const std::string& clip) {
    currentClip = clip;  // replaces whatever of the three was still playing
    played.push_back(clip);
}

void SoundManager::PlayOrderSound() {
    PlayOwnClip(orderClip);
}
void SoundManager::PlayMaleThanks() {
    PlayOwnClip(MaleThanku);
}
void SoundManager::PlayFemaleThanks() {
    PlayOwnClip(FemaleThanku);
}

void SoundManager::PlaySfx(const std::string& clip, float volumeScale) {
    played.push_back(clip);
    lastSfxVolume = soundsVolume * volumeScale;
}

void SoundManager::PlayButtonSound() {
    played.push_back(buttonClickClip);
}

}  // namespace courier
