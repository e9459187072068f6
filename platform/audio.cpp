/*
 * Turns play requests into flags and log entries: both ways of starting a clip end in Record, but
 * only Play changes what isPlaying reports.
 */
#include "platform/audio.h"

#include <utility>

#include "platform/log.h"

namespace platform {

void AudioSource::Play() {
    if (clip.empty()) {
        Log::Warning("AudioSource::Play: the source has no clip");
        return;
    }
    playing_ = true;
    paused_ = false;
    Record({clip, volume, false});
}

void AudioSource::Record(PlayRecord record) {
    ++playCount_;
    plays.push_back(std::move(record));
    // At the 257th start the oldest entry goes, while playCount_ reaches 257.
    if (plays.size() > kKeptPlays)
        plays.erase(plays.begin(), plays.end() - static_cast<std::ptrdiff_t>(kKeptPlays));
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    // A stopped source stays stopped, as playing_ is left alone.
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::string& oneShot, float volumeScale) {
    if (oneShot.empty()) {
        Log::Warning("AudioSource::PlayOneShot: no clip given");
        return;
    }
    Record({oneShot, volume * volumeScale, true});
}

}  // namespace platform
