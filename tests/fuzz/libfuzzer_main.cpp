// The libFuzzer entry of one fuzz target; COURIER_FUZZ_ENTRY names it (see fuzz_targets.h).
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return courier::fuzz::COURIER_FUZZ_ENTRY(data, size);
}
