#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/object.h"

namespace platform {

/// A sound source. Clips are named by asset. The desktop build has no mixer: the source keeps its state
/// (clip, volume, pitch, loop, playing) and records its recent starts, so headless play can be checked.
class AudioSource : public Component {
public:
    /// The source's own clip: what Play starts.
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;

    /// One start of a clip on this source.
    struct PlayRecord {
        std::string clip;
        float volume = 0;  // the source volume times the one-shot's scale
        bool oneShot = false;
    };
    /// The newest `kKeptPlays` starts, oldest first: a source that sounds every second of a long run
    /// would otherwise hold every start it ever made.
    std::vector<PlayRecord> plays;
    static constexpr std::size_t kKeptPlays = 256;
    /// Every start since the source was made, including those `plays` no longer holds.
    std::size_t playCount() const { return playCount_; }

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
    void Record(PlayRecord record);

    std::size_t playCount_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace platform
