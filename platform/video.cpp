/*
 * Steps a video clip through preparing, playing and ending, using unscaled time and raising an
 * event at each stage. Play on an unprepared clip only records the wish and starts preparing;
 * Update counts that down and then starts playback.
 */
#include "platform/video.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace platform {

void VideoPlayer::Prepare() {
    if (prepared_ || preparing_) return;
    if (!clip.valid() || !(clip.length > 0)) {
        Log::Error("VideoPlayer on '" + gameObject()->name + "': no clip to prepare (name '" + clip.name +
                   "', " + std::to_string(clip.length) + " s); nothing plays");
        return;
    }
    preparing_ = true;
    prepareLeft_ = prepareSeconds;
}

void VideoPlayer::Play() {
    if (playing_) return;
    if (!prepared_) {
        playWanted_ = true;
        Prepare();
        return;
    }
    playing_ = true;
    startedRaised_ = false;
}

void VideoPlayer::Stop() {
    preparing_ = prepared_ = playWanted_ = playing_ = startedRaised_ = false;
    time_ = 0;
}

void VideoPlayer::Update() {
    const float dt = Time::unscaledDeltaTime();
    if (preparing_) {
        prepareLeft_ -= dt;
        // Even a zero preparation time completes here, in an Update, and never inside Prepare.
        if (prepareLeft_ > 0) return;
        preparing_ = false;
        prepared_ = true;
        prepareCompleted.Invoke();  // listeners usually call Play from here
        if (playWanted_ && !playing_) {
            playWanted_ = false;
            Play();
        }
        return;  // the first frame shows on the next update
    }
    if (!playing_) return;
    if (!startedRaised_) {
        // The update that raises started adds no time, so playback begins at its current position.
        startedRaised_ = true;
        started.Invoke();
        if (!playing_) return;  // a listener stopped it
    } else {
        time_ += dt;
    }
    if (time_ >= clip.length) {
        // The last step can overshoot, so the time is pinned to the clip's length before listeners
        // read it.
        time_ = clip.length;
        playing_ = false;
        loopPointReached.Invoke();
    }
}

}  // namespace platform
