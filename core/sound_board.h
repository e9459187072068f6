#pragma once

#include <string>

#include "core/prefs_manager.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace courier {

/// The game's audio hub as the subsystems below the interface see it: the clips they name and the plays
/// they ask for. The sound manager (kept across scene loads) is the one implementation and registers
/// itself as `instance` when its first copy wakes.
class SoundBoard : public platform::Behaviour {
public:
    static inline platform::Ref<SoundBoard> instance;

    // ---- clips the order, cash and store code play (scene data) ----
    std::string cashCounterSound = "cashCounterSound";
    std::string ConfettiSound = "ConfettiSound";  // the store's purchase confetti
    // The pedestrians' voices: bumped by the walker, knocked down by a vehicle.
    std::string maleHit = "maleHit", femaleHit = "femaleHit", boyHit = "boyHit", girlHit = "girlHit";
    std::string maleDie = "maleDie", femaleDie = "femaleDie", boyDie = "boyDie", girlDie = "girlDie";

    /// The phone's order chime: replaces the effects source's clip and restarts it. Not gated.
    virtual void PlayOrderSound() = 0;
    /// The customer's thanks, as `PlayOrderSound`. Not gated.
    virtual void PlayMaleThanks() = 0;
    virtual void PlayFemaleThanks() = 0;
    /// One-shot on the effects source, at the effects volume times `volumeScale`; the caller gates it
    /// with `EffectsOn`.
    virtual void PlaySfx(const std::string& clip, float volumeScale) = 0;
    /// The rain loop's source, started and stopped by the scene hub's rain cycle; null when there is none.
    virtual platform::AudioSource* RainLoop() { return nullptr; }

    /// The gate of the effects that can be silenced: any saved "sounds" volume above zero plays them (at
    /// that volume); a slider just below the top must not silence them.
    static bool EffectsOn() { return PrefsManager::GetSoundVolume() > 0.0f; }
};

}  // namespace courier
