/*
 * Turns each notice into one info line, copying the text first.
 */
#include "platform/sdk/toast.h"

#include <string>

#include "platform/log.h"

namespace platform::sdk {

void LogToast::ShowShort(std::string_view text) {
    Log::Info("toast: " + std::string(text));
}

}  // namespace platform::sdk
