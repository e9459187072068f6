#include "platform/assert.h"

#include <cstdlib>
#include <string>

#include "platform/log.h"

namespace platform {
namespace {

void DefaultHandler(const AssertFailure& f) {
    Log::Error("contract broken at " + std::string(f.file) + ":" + std::to_string(f.line) + ": " +
               std::string(f.message) + " (" + std::string(f.condition) + ")");
    std::abort();
}

// Process-wide like the log sink: a failure can happen where no engine exists (that is one of them).
Assert::Handler& CurrentHandler() {
    static Assert::Handler handler = DefaultHandler;
    return handler;
}

}  // namespace

Assert::Handler Assert::SetHandler(Handler handler) {
    Handler previous = std::move(CurrentHandler());
    CurrentHandler() = handler ? std::move(handler) : Handler(DefaultHandler);
    return previous;
}

void Assert::Fail(std::string_view condition, std::string_view message, std::string_view file, int line) {
    // A copy: the handler may install another one while it runs.
    Handler handler = CurrentHandler();
    handler(AssertFailure{condition, message, file, line});
}

void Assert::FailFatal(std::string_view condition, std::string_view message, std::string_view file,
                       int line) {
    Fail(condition, message, file, line);
    Log::Error("the assert handler returned where the program cannot go on; aborting");
    std::abort();
}

}  // namespace platform
