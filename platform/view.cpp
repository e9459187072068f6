/*
 * Paces the poll, frame and present cycle; a quit raised inside a frame still gets that frame
 * presented, and the loop test then ends the run.
 */
#include "platform/view.h"

#include <chrono>
#include <thread>

#include "platform/engine.h"

namespace platform {

void RunFrames(Engine& engine, View& view, const std::function<bool()>& keepRunning, bool simulatedClock,
               float frameSeconds) {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<float>(frameSeconds));
    while (!engine.quitRequested() && keepRunning()) {
        // The deadline is taken before polling, so input, frame and presenting all count against
        // the period. After a late frame the next deadline starts from the present moment, so lost
        // time is not caught up.
        auto next = std::chrono::steady_clock::now() + period;
        view.PollInput(engine);
        if (engine.quitRequested()) break;
        if (simulatedClock) {
            engine.StepFrame(frameSeconds);
        } else {
            engine.Frame();
        }
        view.Present(engine);
        if (!simulatedClock) std::this_thread::sleep_until(next);
    }
}

}  // namespace platform
