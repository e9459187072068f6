#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise found by a fuzz input: say which and abort, so libFuzzer keeps the input.
#define COURIER_FUZZ_CHECK(cond, what)                                                    \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, \
                         what);                                                           \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
