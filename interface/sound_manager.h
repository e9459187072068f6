#pragma once

#include <string>
#include <vector>

#include "core/sound_board.h"
#include "platform/object.h"

namespace courier {

/// The game's audio hub, kept across scene loads. Clips are named by asset; each play is recorded in
/// `played` (the desktop build has no mixer yet). The interface work completes it (sources, volumes).
class SoundManager : public SoundBoard {
public:
    static inline platform::Ref<SoundManager> instance;

    // ---- clips (scene data) ----
    std::string orderClip = "orderClip";
    std::string MaleThanku = "MaleThanku";
    std::string FemaleThanku = "FemaleThanku";
    std::string buttonClickClip = "buttonClickClip";

    // ---- state ----
    float musicVolume = 1.0f;
    float soundsVolume = 1.0f;
    bool musicPlaying = false;
    bool rainPlaying = false;
    /// Every clip played, in order (one-shots and the replacing clip alike).
    std::vector<std::string> played;
    /// The volume the last `PlaySfx` one-shot played at.
    float lastSfxVolume = 0.0f;
    /// The clip now owned by the effects source (order chime and thanks replace each other).
    std::string currentClip;

    /// The first copy becomes `instance` and survives scene loads; a later copy destroys its object.
    void Awake() override;

    /// Music volume from "MusicKey", then play.
    void PlayMusic();
    void stopAllbgSounds() { musicPlaying = false; }
    /// The phone's order chime: replaces the effects source's clip and restarts it. Not gated.
    void PlayOrderSound() override;
    /// The customer's thanks, as `PlayOrderSound`. Not gated.
    void PlayMaleThanks() override;
    void PlayFemaleThanks() override;
    /// One-shot on the effects source, at the effects volume times `volumeScale`; the caller gates it.
    void PlaySfx(const std::string& clip, float volumeScale) override;
    void PlayButtonSound();
    void SetSoundVolume(float v) { soundsVolume = v; }
    void SetMusicVolume(float v) { musicVolume = v; }

private:
    void PlayOwnClip(const std::string& clip);
};

}  // namespace courier
