#pragma once

#include <string>

#include "platform/event.h"
#include "platform/object.h"

namespace platform {

/// A video asset by name and its running time in seconds.
struct VideoClip {
    std::string name;
    float length = 0;
    bool valid() const { return !name.empty(); }
};

/// The video player as the game drives it: prepare, play, stop. The desktop build decodes nothing; the
/// player keeps its own playback clock on real time (a video runs on while the game is paused) and
/// reports prepared, started and finished as a decoder would, each inside the frame's update pass.
class VideoPlayer : public Behaviour {
public:
    /// What plays.
    VideoClip clip;
    /// Real seconds between Prepare and prepareCompleted.
    float prepareSeconds = 0.25f;

    /// Prepared and ready to start at once.
    Event<> prepareCompleted;
    /// The first frame is on screen.
    Event<> started;
    /// Playback reached the end of the clip (not raised by Stop).
    Event<> loopPointReached;

    /// Starts preparing the clip; prepareCompleted follows after `prepareSeconds`. A clip without a name or
    /// with no length is logged as an error and never prepares.
    void Prepare();
    /// Plays from the current position; an unprepared clip is prepared first and starts when it is ready.
    void Play();
    /// Stops at once and rewinds; the clip must be prepared again. Nothing is raised.
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    /// Playback position in seconds.
    double time() const { return time_; }

    void Update() override;

private:
    bool preparing_ = false;
    bool prepared_ = false;
    bool playWanted_ = false;  // Play came before the clip was ready
    bool playing_ = false;
    bool startedRaised_ = false;
    float prepareLeft_ = 0;
    double time_ = 0;
};

}  // namespace platform
