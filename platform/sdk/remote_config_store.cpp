#include "platform/sdk/remote_config_store.h"

#include <utility>

namespace platform::sdk {

std::string RemoteConfigStore::GetValue(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(fallback);
}

void RemoteConfigStore::Publish(std::map<std::string, std::string, std::less<>> values) {
    // The answer lands on the main thread on a later frame, values and notification together.
    queue_.Post([this, values = std::move(values)]() mutable {
        values_ = std::move(values);
        ready_ = true;
        onConfigsUpdated.Invoke();
    });
}

}  // namespace platform::sdk
