/*
 * Holds callbacks with the frame and real time of their posting, and releases them from Pump once
 * both conditions are met.
 */
#include "platform/sdk/main_thread_queue.h"

#include <cmath>
#include <utility>

#include "platform/engine.h"

namespace platform::sdk {

void MainThreadQueue::Post(std::function<void()> answer, float realDelaySeconds) {
    if (!answer) return;
    std::int64_t frame = 0;
    std::int64_t now = 0;
    if (Engine::exists()) {
        frame = Engine::current().frameCount();
        now = Engine::current().realMicros();
    }
    std::int64_t delay = 0;
    // A NaN, infinite, zero or negative delay means none. Adding 0.5 rounds to the nearest
    // microsecond: 0.25 s becomes 250000.
    if (std::isfinite(realDelaySeconds) && realDelaySeconds > 0.0f)
        delay = static_cast<std::int64_t>(static_cast<double>(realDelaySeconds) * 1e6 + 0.5);
    items_.push_back(Item{frame, now + delay, std::move(answer)});
}

void MainThreadQueue::Pump() {
    if (!Engine::exists() || items_.empty()) return;
    const Engine& engine = Engine::current();
    const std::int64_t frame = engine.frameCount();
    const std::int64_t now = engine.realMicros();

    // Take the due answers out before running any: an answer may post more, and those must wait.
    std::vector<std::function<void()>> due;
    std::vector<Item> waiting;
    for (auto& item : items_) {
        // The strict comparison is what keeps an answer posted in frame 7 out of frame 7, even
        // with no delay.
        if (item.frame < frame && item.dueMicros <= now)
            due.push_back(std::move(item.answer));
        else
            waiting.push_back(std::move(item));
    }
    // The list is replaced before any answer runs, so a Post from inside one appends to the new
    // list.
    items_ = std::move(waiting);
    for (auto& answer : due) answer();
}

}  // namespace platform::sdk
