#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace courier {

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
    /// field of the wrong kind or out of range fails the file.
    int Int(const nlohmann::json& obj, const std::string& where, const char* field, int def,
            std::optional<int> min = std::nullopt, std::optional<int> max = std::nullopt);
    float Float(const nlohmann::json& obj, const std::string& where, const char* field, float def,
                std::optional<float> min = std::nullopt);
    bool Bool(const nlohmann::json& obj, const std::string& where, const char* field, bool def);
    std::string String(const nlohmann::json& obj, const std::string& where, const char* field,
                       const std::string& def, bool required = false);
    platform::Color Color(const nlohmann::json& obj, const std::string& where, const char* field,
                          platform::Color def);
    platform::Vec3 Vec3(const nlohmann::json& obj, const std::string& where, const char* field,
                        platform::Vec3 def, bool required = false);
    /// A value that must be one of `names` (by name) or an index into it.
    int Enum(const nlohmann::json& obj, const std::string& where, const char* field,
             const std::vector<std::string>& names, int def);

    /// Records a failure (logged once, the first only).
    void Fail(const std::string& where, const std::string& field, const std::string& problem);

private:
    std::filesystem::path path_;
    nlohmann::json root_;
    std::string error_;
};

}  // namespace courier
