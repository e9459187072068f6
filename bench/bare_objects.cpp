/*
 * Hands out heap-allocated counters through their base type, keeping the concrete class private
 * here.
 */
#include "bench/bare_objects.h"

namespace bench {

namespace {
class BareTicker : public BareBase {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};
}  // namespace

std::unique_ptr<BareBase> MakeBareTicker() {
    return std::make_unique<BareTicker>();
}

}  // namespace bench
