#pragma once

#include <memory>

namespace bench {

/// The floor of an update pass: heap objects with one virtual method. Its one implementation lives in
/// another source file, so the loop makes a real virtual call, as the engine's passes do.
class BareBase {
public:
    virtual ~BareBase() = default;
    virtual void Update() = 0;
};

std::unique_ptr<BareBase> MakeBareTicker();

}  // namespace bench
