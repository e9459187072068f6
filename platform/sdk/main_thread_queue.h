#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::sdk {

/// Answers of an outside SDK waiting for the frame loop. An answer posted during frame N runs no earlier
/// than frame N + 1 (and, with a delay, not before that much real time has passed), on the main thread,
/// from `Pump`; so an SDK never answers inside the call that asked. Not thread-safe: main thread only.
/// Answers usually capture their SDK object: destroy the queue with (or before) that object.
class MainThreadQueue {
public:
    /// Queues `answer` for a later frame; `realDelaySeconds` > 0 also holds it until that much real time
    /// has passed. Without an engine the answer waits for the first frame of the next one.
    void Post(std::function<void()> answer, float realDelaySeconds = 0.0f);
    /// Runs, in posting order, every answer that is due in the current engine frame. Answers posted while
    /// it runs wait for a later frame. Does nothing when no engine exists.
    void Pump();
    /// Number of answers still waiting.
    std::size_t pending() const { return items_.size(); }
    /// Drops every waiting answer without running it.
    void Clear() { items_.clear(); }

private:
    struct Item {
        std::int64_t frame;
        std::int64_t dueMicros;
        std::function<void()> answer;
    };
    std::vector<Item> items_;
};

}  // namespace platform::sdk
