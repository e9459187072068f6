#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "progression/order_data.h"

namespace courier {

/// Reads the order records from `file` (a JSON object with an "orders" array). Returns nothing, with
/// the file, record and field logged, when any record is malformed.
std::optional<std::vector<OrderDataPtr>> LoadOrderRecords(const std::filesystem::path& file);

}  // namespace courier
