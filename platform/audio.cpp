/*
 * Turns play calls into two state flags and a growing list of start records.
 */
#include "platform/audio.h"

#include "platform/log.h"

namespace platform {

void AudioSource::Play() {
    if (clip.empty()) {
        Log::Warning("AudioSource::Play: the source has no clip");
        return;
    }
    playing_ = true;
    paused_ = false;
    // The clip and volume are copied, so later changes leave this record alone.
    plays.push_back({clip, volume, false});
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::string& oneShot, float volumeScale) {
    if (oneShot.empty()) {
        Log::Warning("AudioSource::PlayOneShot: no clip given");
        return;
    }
    // A volume of 0.5 scaled by 0.5 records 0.25.
    plays.push_back({oneShot, volume * volumeScale, true});
}

}  // namespace platform
