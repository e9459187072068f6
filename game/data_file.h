#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace courier {

/// The closed interval a number from scene data must lie in.
struct Range {
    double min, max;
};

/// What the game can hold, in one place: every number read from scene data is checked against one of
/// these before it is used, so a slip of the author's hand is refused at load instead of turning into an
/// allocation of gigabytes, a position no physics step can handle or a cast that overflows.
namespace bounds {
/// Metres from the city's centre: a city is at most ten kilometres across.
inline constexpr double kCityHalfExtent = 5000.0;
inline constexpr Range kCoordinate{-kCityHalfExtent, kCityHalfExtent};
/// A box side: at most the city across.
inline constexpr Range kLength{0.0, 2 * kCityHalfExtent};
/// The longest deadline or ride, in seconds; the phone's clock counts minutes in an int.
inline constexpr double kLongestSeconds = 4 * 3600.0;
/// Money and points: never negative, and inside the wallet's int.
inline constexpr Range kMoney{0.0, static_cast<double>(std::numeric_limits<int>::max())};
/// A store rating, shown as a bar.
inline constexpr Range kRating{0.0, 100.0};
/// A distance shown on an order card, in the record's own unit.
inline constexpr Range kShownDistance{0.0, 100000.0};
/// A scale factor of a model: smaller vanishes, larger fills the screen.
inline constexpr Range kScale{0.01, 100.0};
/// A UI element's offset or side, in screen pixels: a few screens across at most.
inline constexpr Range kScreenOffset{-10000.0, 10000.0};
inline constexpr Range kScreenSide{0.0, 10000.0};
/// A position in a list of `count` records.
inline constexpr Range Index(std::size_t count) {
    return {0.0, static_cast<double>(count) - 1.0};
}
}  // namespace bounds

/// Reads one JSON file of scene data and checks each field as it is read. The first problem is logged
/// once with the file, the record and the field, and the load as a whole fails: the game never starts
/// half-built from malformed data.
class DataFile {
public:
    /// Parses `path`; on a missing or unparsable file `ok()` is false and the error is logged.
    explicit DataFile(std::filesystem::path path);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const nlohmann::json& root() const { return root_; }
    const std::filesystem::path& path() const { return path_; }

    /// The array under `key` of the root object (or the root itself when `key` is empty).
    const nlohmann::json* Array(const std::string& key);

    /// Field readers: `where` names the record ("record 3"). An absent field gives `def`; a present
    /// field of the wrong kind or outside `range` fails the file.
    int Int(const nlohmann::json& obj, const std::string& where, const char* field, int def, Range range);
    float Float(const nlohmann::json& obj, const std::string& where, const char* field, float def,
                Range range);
    bool Bool(const nlohmann::json& obj, const std::string& where, const char* field, bool def);
    std::string String(const nlohmann::json& obj, const std::string& where, const char* field,
                       const std::string& def, bool required = false);
    platform::Color Color(const nlohmann::json& obj, const std::string& where, const char* field,
                          platform::Color def);
    /// Each component must lie in `range`; by default a point of the city.
    platform::Vec3 Vec3(const nlohmann::json& obj, const std::string& where, const char* field,
                        platform::Vec3 def, bool required = false, Range range = bounds::kCoordinate);
    /// A value that must be one of `names` (by name) or an index into it.
    int Enum(const nlohmann::json& obj, const std::string& where, const char* field,
             const std::vector<std::string>& names, int def);

    /// Records a failure (logged once, the first only).
    void Fail(const std::string& where, const std::string& field, const std::string& problem);

private:
    /// Fails the file unless `value` is finite and inside `range`.
    bool InRange(double value, Range range, const std::string& where, const std::string& field);

    std::filesystem::path path_;
    nlohmann::json root_;
    std::string error_;
};

}  // namespace courier
