#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// The one log facility. Game diagnostics (`Debug::Log*`) obey the global switch `enabled`;
/// engine errors about bad input (corrupt save, malformed data) use `Log::Error` and are never muted,
/// because a player losing data must always be told why.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes one line at `level` to the current sink, regardless of the `Debug` switch.
    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    /// Replaces the sink (default: stderr). Passing an empty function restores the default.
    static void SetSink(Sink sink);
};

/// Game-side diagnostics, switched as a whole by the current engine's switch (the game applies its own
/// log switch to it). On in a new engine, and while no engine exists.
class Debug {
public:
    static bool enabled();
    static void SetEnabled(bool on);
    static void Log(std::string_view message) {
        if (enabled()) platform::Log::Info(message);
    }
    static void LogWarning(std::string_view message) {
        if (enabled()) platform::Log::Warning(message);
    }
    static void LogError(std::string_view message) {
        if (enabled()) platform::Log::Error(message);
    }
};

/// Captures every line written while it lives; tests read `lines` to check that an error was reported.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

    /// True when some captured line at `level` or above contains `needle`.
    bool Contains(std::string_view needle, LogLevel atLeast = LogLevel::Info) const;

private:
    Log::Sink previous_;
};

}  // namespace platform
