#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::sdk {

/// The platform's short native notice ("toast"). Its look is the platform's; the game only passes text.
class Toast {
public:
    virtual ~Toast() = default;
    /// Shows `text` briefly; never blocks and never calls back.
    virtual void ShowShort(std::string_view text) = 0;
};

/// The desktop toast: one info line in the log per notice.
class LogToast : public Toast {
public:
    void ShowShort(std::string_view text) override;
};

/// Keeps every notice, for tests.
class RecordingToast : public Toast {
public:
    /// Texts shown so far, oldest first.
    std::vector<std::string> shown;
    void ShowShort(std::string_view text) override { shown.emplace_back(text); }
};

}  // namespace platform::sdk
