/*
 * Passes each log line to one process-wide sink, stderr by default, which LogCapture replaces
 * while it lives and puts back on destruction, so nested captures must end in reverse order.
 */
#include "platform/log.h"

#include <cstdio>

namespace platform {
namespace {

void DefaultSink(LogLevel level, std::string_view message) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a NUL, so the precision limits what is read.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = DefaultSink;
    return sink;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    CurrentSink()(level, message);
}

void Log::SetSink(Sink sink) {
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
}

// Copies the old sink before replacing it; captured lines don't reach it.
LogCapture::LogCapture() : previous_(CurrentSink()) {
    Log::SetSink([this](LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(previous_);
}

bool LogCapture::Contains(std::string_view needle, LogLevel atLeast) const {
    for (const auto& line : lines)
        if (line.level >= atLeast && line.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace platform
