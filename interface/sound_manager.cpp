/*
 * Owns three audio sources and sends each sound request to one of them. Awake settles which copy
 * is the instance, fills in missing sources and sets the volumes, so the play methods rely on it
 * having run. The chime and the thanks replace the effects source's clip, while other effects play
 * as one-shots on that same source.
 */
#include "interface/sound_manager.h"

#include "core/prefs_manager.h"
#include "platform/engine.h"

namespace courier {

platform::AudioSource* SoundManager::Source(platform::Ref<platform::AudioSource>& source, const char* name,
                                            bool loop) {
    // A source assigned by the scene keeps its own loop setting; the argument applies only to one
    // created here.
    if (!source) {
        source = platform::Engine::current().CreateObject(name, gameObject())->AddComponent<platform::AudioSource>();
        source->loop = loop;
    }
    return source.get();
}

void SoundManager::Awake() {
    if (instance && instance.get() != this) {
        platform::Destroy(gameObject());
        return;
    }
    instance = this;
    // Callers that know only the SoundBoard interface reach the manager through this pointer.
    SoundBoard::instance = this;
    // Only a root object can be kept across loads; a child shares its parent's fate.
    if (!gameObject()->transform().parent()) platform::DontDestroyOnLoad(gameObject());
    Source(bgAudioSource, "Music", true)->clip = "music";
    Source(soundsAudioSource, "Effects", false);
    Source(rainSound, "Rain", true)->clip = "rain";
    // Volumes are set before anything can play, not only at Start: the HUD starts the music when it is
    // enabled, which may come first.
    Start();
}

void SoundManager::Start() {
    if (instance.get() != this) return;  // a later copy, on its way out
    bgAudioSource->volume = PrefsManager::GetMusicVolume();
    soundsAudioSource->volume = PrefsManager::GetSoundVolume();
}

void SoundManager::PlayMusic() {
    // Read again because the saved volume may have changed since Awake.
    bgAudioSource->volume = PrefsManager::GetMusicVolume();
    bgAudioSource->Play();
}
void SoundManager::setBgVolume(float v) {
    bgAudioSource->volume = v;
}
void SoundManager::stopAllbgSounds() {
    bgAudioSource->Stop();
}
void SoundManager::SetSoundVolume(float v) {
    soundsAudioSource->volume = v;
}
void SoundManager::SetMusicVolume(float v) {
    bgAudioSource->volume = v;
}

void SoundManager::PlayOwnClip(const std::string& clip) {
    soundsAudioSource->clip = clip;  // cuts whichever of the chime and the thanks was still playing
    soundsAudioSource->Play();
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
    // A one-shot leaves the source's clip in place, so effects can overlap.
    soundsAudioSource->PlayOneShot(clip, volumeScale);
}
void SoundManager::StopOneShotClip() {
    soundsAudioSource->Stop();
}

std::vector<std::string> SoundManager::Played() const {
    std::vector<std::string> clips;
    if (soundsAudioSource)
        for (const auto& p : soundsAudioSource->plays) clips.push_back(p.clip);
    return clips;
}
float SoundManager::LastEffectVolume() const {
    return soundsAudioSource && !soundsAudioSource->plays.empty() ? soundsAudioSource->plays.back().volume : 0.0f;
}

}  // namespace courier
