#pragma once

#include <functional>

namespace platform {

class Engine;

/// How the player meets the game: a view feeds the player's input into the engine before each frame and
/// shows what the frame left after it. The headless run's view prints the screen's texts; a window would
/// draw the scene and turn mouse and keys into touches. Game code never sees the view.
class View {
public:
    virtual ~View() = default;
    /// Before a frame: hand the input gathered since the last frame to the engine (press buttons, move
    /// the joystick). A view whose player has left (a closed window) calls `Engine::RequestQuit`.
    virtual void PollInput(Engine& engine) = 0;
    /// After a frame, and once after the first scene is built: show the engine's current state.
    virtual void Present(Engine& engine) = 0;
};

/// The application's frame loop: while `keepRunning` says so and the game has not asked to quit, polls the
/// view's input, runs a frame and presents it. A quit asked for while polling ends the loop before the
/// frame. On a simulated clock (`simulatedClock`) each frame steps the clock by `frameSeconds` and runs at
/// once; otherwise frames run on the machine's clock, one per `frameSeconds` at most.
void RunFrames(Engine& engine, View& view, const std::function<bool()>& keepRunning, bool simulatedClock,
               float frameSeconds = 1.0f / 60.0f);

}  // namespace platform
