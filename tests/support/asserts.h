#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assert.h"

namespace testing_support {

/// Thrown by ThrowingAsserts in place of the default abort, so a test can expect a broken contract.
struct AssertFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// While it lives, a broken contract throws AssertFailed carrying the message.
class ThrowingAsserts {
public:
    ThrowingAsserts()
        : scope_([](const platform::AssertFailure& f) { throw AssertFailed(std::string(f.message)); }) {}

private:
    platform::ScopedAssertHandler scope_;
};

/// While it lives, broken contracts are recorded and the program goes on past them.
class RecordedAsserts {
public:
    RecordedAsserts()
        : scope_([this](const platform::AssertFailure& f) {
              failures.push_back(
                  {std::string(f.condition), std::string(f.message), std::string(f.file), f.line});
          }) {}

    struct Failure {
        std::string condition, message, file;
        int line;
    };
    std::vector<Failure> failures;

private:
    platform::ScopedAssertHandler scope_;
};

}  // namespace testing_support
