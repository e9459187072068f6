#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace platform {

/// A sound source. Clips are named by asset. The desktop build has no mixer: the source keeps its state
/// (clip, volume, pitch, loop, playing) and records every start, so headless play can be checked.
class AudioSource : public Component {
public:
    /// The source's own clip: what Play starts.
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;

    /// One start of a clip on this source, oldest first.
    struct PlayRecord {
        std::string clip;
        float volume = 0;  // the source volume times the one-shot's scale
        bool oneShot = false;
    };
    std::vector<PlayRecord> plays;

    /// Starts the own clip from the beginning, cutting whatever of it was playing.
    void Play();
    /// Stops the own clip; one-shots are not held by the source and run out by themselves.
    void Stop() { playing_ = paused_ = false; }
    void Pause();
    void UnPause();
    /// Plays `oneShot` over whatever is playing, at `volume` × `volumeScale`; leaves the own clip alone.
    /// An empty clip is logged and not played.
    void PlayOneShot(const std::string& oneShot, float volumeScale = 1.0f);
    /// The own clip is started and neither stopped nor paused.
    bool isPlaying() const { return playing_ && !paused_; }

private:
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace platform
