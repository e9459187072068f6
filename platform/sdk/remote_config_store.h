#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/sdk/main_thread_queue.h"

namespace platform::sdk {

/// A remote-configuration service as the game reaches it: text values by key with a fallback, and a
/// notification when new values arrive. Values change only when the server answers (`Publish`), and the
/// notification follows on a later frame on the main thread.
class RemoteConfigStore {
public:
    /// The value of `key` as text, or `fallback` when the service holds none.
    std::string GetValue(std::string_view key, std::string_view fallback) const;
    bool HasValue(std::string_view key) const { return values_.find(key) != values_.end(); }
    /// True once a server answer has arrived.
    bool configsReady() const { return ready_; }
    /// A server answer: replaces every value at once; `onConfigsUpdated` fires on a later frame.
    void Publish(std::map<std::string, std::string, std::less<>> values);
    /// Delivers due notifications; the SDK registry calls it once a frame.
    void Pump() { queue_.Pump(); }

    Event<> onConfigsUpdated;

private:
    std::map<std::string, std::string, std::less<>> values_;
    bool ready_ = false;
    MainThreadQueue queue_;
};

}  // namespace platform::sdk
