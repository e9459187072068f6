#pragma once

#include <cstdint>

namespace courier {

/// The three kinds of vehicle; the value is what the store items and the saved roster index name.
enum class VehicleType : std::int32_t { Cycle = 0, Motorcycle = 1, Car = 2 };

}  // namespace courier
