#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace platform::desktop {

/// Plays what the game's audio sources start, as short sounds made here from each clip's name (the game
/// ships no sound files): a chime for orders, a click for buttons, a jingle for cash, a hum for what
/// loops. Where no audio device exists it stays silent and says so once.
class SoundMixer {
public:
    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    void Open();
    /// Starts the sounds of the plays recorded since the last update and keeps the loops going.
    void Update(Engine& engine);

    struct State;

private:
    std::unique_ptr<State> state_;
    std::map<const void*, std::size_t> heard_;  // plays already sounded, by source
};

}  // namespace platform::desktop
