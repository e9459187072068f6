#pragma once

#include <string>
#include <vector>

#include "core/sound_board.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace courier {

/// The game's audio hub, kept across scene loads: the music, effects and rain sources and the named clips
/// the other subsystems play through it. It plays whatever it is asked to; the callers gate their effects
/// (`SoundBoard::EffectsOn`).
class SoundManager : public SoundBoard {
public:
    static inline platform::Ref<SoundManager> instance;

    // ---- sources (scene data; made on the manager's own object when the scene gives none) ----
    platform::Ref<platform::AudioSource> bgAudioSource;      // music, at "MusicKey"
    platform::Ref<platform::AudioSource> rainSound;          // the rain loop
    platform::Ref<platform::AudioSource> soundsAudioSource;  // every effect, at "sounds"

    // ---- clips (scene data) ----
    std::string orderClip = "orderClip";
    std::string MaleThanku = "MaleThanku";
    std::string FemaleThanku = "FemaleThanku";
    std::string buttonClickClip = "buttonClickClip";
    std::string purchaseClip = "purchaseClip", levelCompleteClip = "levelCompleteClip",
                levelfailedClip = "levelfailedClip", coinsCounting = "coinsCounting";

    /// The first copy becomes `instance` and survives scene loads; a later copy destroys its object.
    void Awake() override;
    /// Source volumes from the saved "MusicKey" and "sounds".
    void Start() override;

    /// Music volume from "MusicKey", then play.
    void PlayMusic();
    void setBgVolume(float v);
    void stopAllbgSounds();
    /// The phone's order chime: replaces the effects source's clip and restarts it. Not gated.
    void PlayOrderSound() override;
    /// The customer's thanks, as `PlayOrderSound`. Not gated.
    void PlayMaleThanks() override;
    void PlayFemaleThanks() override;
    /// One-shot on the effects source at its volume times `volumeScale`; the caller gates it.
    void PlaySfx(const std::string& clip, float volumeScale) override;
    platform::AudioSource* RainLoop() override { return rainSound.get(); }
    void PlayOneShotClip(const std::string& clip) { PlaySfx(clip, 1.0f); }
    void PlayUISound(const std::string& clip) { PlaySfx(clip, 1.0f); }
    void PlayButtonSound() { PlaySfx(buttonClickClip, 1.0f); }
    void StopOneShotClip();
    void SetSoundVolume(float v);
    void SetMusicVolume(float v);

    // ---- what was heard, for tests and the transcript ----
    /// Every clip started on the effects source, oldest first (one-shots and the replacing clip alike).
    std::vector<std::string> Played() const;
    /// The volume the last effect started at (0 before any).
    float LastEffectVolume() const;
    bool MusicPlaying() const { return bgAudioSource && bgAudioSource->isPlaying(); }

private:
    void PlayOwnClip(const std::string& clip);
    platform::AudioSource* Source(platform::Ref<platform::AudioSource>& source, const char* name, bool loop);
};

}  // namespace courier
