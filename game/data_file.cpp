/*
 * Loads a JSON file and hands out its fields as checked C++ values. The constructor parses the
 * whole text, and each reader then looks up one field, giving the caller's default when it is
 * absent or wrong and calling Fail when it is wrong or required. A bad field does not interrupt
 * the caller, so code that reads through this class must ask ok() before it uses the results.
 */
#include "game/data_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>

#include "platform/log.h"

namespace courier {

using nlohmann::json;

// On either failure here root_ stays null, so callers test ok() before looking into it.
DataFile::DataFile(std::filesystem::path path) : path_(std::move(path)) {
    std::ifstream in(path_);
    if (!in) {
        Fail("", "", "cannot open the file");
        return;
    }
    try {
        root_ = json::parse(in);
    } catch (const json::parse_error& e) {
        Fail("", "", std::string("not valid JSON: ") + e.what());
    }
}

// A non-empty error_ is the failure flag, so the first problem wins and later ones are dropped.
// With a path of bicycle.json the text reads: bicycle.json: wheels: field "radius": value 9 is out
// of range 0.001..5.
void DataFile::Fail(const std::string& where, const std::string& field, const std::string& problem) {
    if (!error_.empty()) return;
    error_ = path_.string();
    if (!where.empty()) error_ += ": " + where;
    if (!field.empty()) error_ += ": field \"" + field + "\"";
    error_ += ": " + problem;
    platform::Log::Error(error_);
}

// The pointer leads into root_, so it is valid no longer than this DataFile.
const json* DataFile::Array(const std::string& key) {
    if (!ok()) return nullptr;
    const json* node = &root_;
    if (!key.empty()) {
        // root_ is not const here, and operator[] would insert a null under an absent key;
        // contains() rules that out.
        if (!root_.is_object() || !root_.contains(key)) {
            Fail("", key, "missing");
            return nullptr;
        }
        node = &root_[key];
    }
    if (!node->is_array()) {
        Fail("", key, "expected an array");
        return nullptr;
    }
    return node;
}

namespace {
// Ten significant digits print the largest int, 2147483647, in full, and %g drops trailing zeros,
// so 0.1 stays 0.1.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}
}  // namespace

bool DataFile::InRange(double value, Range range, const std::string& where, const std::string& field) {
    if (std::isfinite(value) && value >= range.min && value <= range.max) return true;
    Fail(where, field,
         "value " + Number(value) + " is out of range " + Number(range.min) + ".." + Number(range.max));
    return false;
}

int DataFile::Int(const json& obj, const std::string& where, const char* field, int def, Range range) {
    if (!obj.contains(field)) return def;
    const json& v = obj[field];
    // A number written as 8.0 is refused, since the parser stores it as floating point.
    if (!v.is_number_integer()) {
        Fail(where, field, "expected an integer");
        return def;
    }
    // Read unsigned and signed apart: 2^64-1 read as a signed number would wrap to -1.
    const double n = v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                                            : static_cast<double>(v.get<std::int64_t>());
    // Narrows the caller's range to what an int can hold, so the cast below can't overflow: with a
    // range up to 1e10 the limit becomes 2147483647 and 3000000000 is refused.
    const Range asInt{std::max(range.min, static_cast<double>(std::numeric_limits<int>::min())),
                      std::min(range.max, static_cast<double>(std::numeric_limits<int>::max()))};
    if (!InRange(n, asInt, where, field)) return def;
    return static_cast<int>(n);
}

float DataFile::Float(const json& obj, const std::string& where, const char* field, float def, Range range) {
    if (!obj.contains(field)) return def;
    const json& v = obj[field];
    if (!v.is_number()) {
        Fail(where, field, "expected a number");
        return def;
    }
    // The range is tested on the double, before narrowing to float loses digits.
    if (!InRange(v.get<double>(), range, where, field)) return def;
    return static_cast<float>(v.get<double>());
}

bool DataFile::Bool(const json& obj, const std::string& where, const char* field, bool def) {
    if (!obj.contains(field)) return def;
    if (!obj[field].is_boolean()) {
        Fail(where, field, "expected true or false");
        return def;
    }
    return obj[field].get<bool>();
}

std::string DataFile::String(const json& obj, const std::string& where, const char* field,
                             const std::string& def, bool required) {
    if (!obj.contains(field)) {
        if (required) Fail(where, field, "missing");
        return def;
    }
    if (!obj[field].is_string()) {
        Fail(where, field, "expected a string");
        return def;
    }
    return obj[field].get<std::string>();
}

platform::Color DataFile::Color(const json& obj, const std::string& where, const char* field,
                                platform::Color def) {
    if (!obj.contains(field)) return def;
    const json& v = obj[field];
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        Fail(where, field, "expected [r, g, b] or [r, g, b, a] with channels 0..1");
        return def;
    }
    // Alpha starts at 1 and is overwritten just when a fourth channel is given: [1, 0.5, 0]
    // becomes 1, 0.5, 0, 1.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        // is_number() comes first because get<double>() throws on a string or null.
        if (!v[i].is_number() || v[i].get<double>() < 0.0 || v[i].get<double>() > 1.0) {
            Fail(where, field, "channels must be numbers in 0..1");
            return def;
        }
        c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

platform::Vec3 DataFile::Vec3(const json& obj, const std::string& where, const char* field,
                              platform::Vec3 def, bool required, Range range) {
    if (!obj.contains(field)) {
        if (required) Fail(where, field, "missing");
        return def;
    }
    const json& v = obj[field];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        Fail(where, field, "expected [x, y, z]");
        return def;
    }
    // All three components are checked before the vector is built, so the result is the full point
    // or def, never a mix.
    for (int i = 0; i < 3; ++i)
        if (!InRange(v[i].get<double>(), range, where, field)) return def;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

int DataFile::Enum(const json& obj, const std::string& where, const char* field,
                   const std::vector<std::string>& names, int def) {
    if (!obj.contains(field)) return def;
    const json& v = obj[field];
    if (v.is_string()) {
        // The match is exact, case included, and the result is the position in names, so callers
        // depend on the order of their list.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == v.get<std::string>()) return static_cast<int>(i);
        Fail(where, field, "unknown value \"" + v.get<std::string>() + "\"");
        return def;
    }
    // With five names the indices 0 to 4 pass. An unsigned value too large for long long turns
    // negative here and is refused by the first comparison.
    if (v.is_number_integer() && v.get<long long>() >= 0 &&
        v.get<long long>() < static_cast<long long>(names.size()))
        return static_cast<int>(v.get<long long>());
    Fail(where, field, "expected one of the names or an index below " + std::to_string(names.size()));
    return def;
}

}  // namespace courier
