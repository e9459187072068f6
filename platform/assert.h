#pragma once

#include <functional>
#include <string_view>

namespace platform {

/// Two tiers of checks. Bad data (a corrupt save, a garbage value from a file) is logged and clamped or
/// ignored where it enters, and the game goes on. A broken contract (code calling the engine in a way it
/// never may: an expired handle dereferenced, no engine when one is needed) is a bug; it goes through
/// COURIER_ASSERT to the assert handler. The checks are compiled into every build type: each is one
/// predictable branch, and going on past a broken contract would only crash later, further from the cause.
struct AssertFailure {
    std::string_view condition;
    std::string_view message;
    std::string_view file;
    int line = 0;
};

class Assert {
public:
    using Handler = std::function<void(const AssertFailure&)>;

    /// Installs `handler` for every later failure and returns the one it replaces. An empty handler
    /// restores the default, which logs the failure as an error and aborts the process. A handler that
    /// returns lets the caller go on past the check where it can; where it cannot (nothing to hand out),
    /// the process aborts after the handler.
    static Handler SetHandler(Handler handler);
    /// Reports a failure to the current handler (COURIER_ASSERT calls it; code rarely needs it directly).
    static void Fail(std::string_view condition, std::string_view message, std::string_view file, int line);
    /// As Fail, for call sites that have nothing to return: aborts if the handler returns.
    [[noreturn]] static void FailFatal(std::string_view condition, std::string_view message,
                                       std::string_view file, int line);
};

/// Replaces the assert handler for its lifetime (tests: throw, or record the failures).
class ScopedAssertHandler {
public:
    explicit ScopedAssertHandler(Assert::Handler handler)
        : previous_(Assert::SetHandler(std::move(handler))) {}
    ~ScopedAssertHandler() { Assert::SetHandler(std::move(previous_)); }
    ScopedAssertHandler(const ScopedAssertHandler&) = delete;
    ScopedAssertHandler& operator=(const ScopedAssertHandler&) = delete;

private:
    Assert::Handler previous_;
};

}  // namespace platform

/// Checks a contract; on failure the assert handler gets the condition, `msg`, file and line.
#define COURIER_ASSERT(cond, msg)                                                \
    do {                                                                         \
        if (!(cond)) ::platform::Assert::Fail(#cond, (msg), __FILE__, __LINE__); \
    } while (false)
