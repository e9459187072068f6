#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/data_file.h"
#include "platform/math.h"

namespace courier {

/// One record of a tuning file whose every field is required: a missing field, a value of the wrong kind
/// or one outside its range fails the file, naming the record and the field. Absent values read as zero.
struct RequiredRecord {
    DataFile& data;
    const nlohmann::json& obj;
    std::string where;

    bool Has(const char* field) {
        if (obj.contains(field)) return true;
        data.Fail(where, field, "missing");
        return false;
    }
    float Float(const char* field, Range range) { return Has(field) ? data.Float(obj, where, field, 0, range) : 0.0f; }
    bool Bool(const char* field) { return Has(field) && data.Bool(obj, where, field, false); }
    platform::Vec3 Vec3(const char* field, Range range) {
        return Has(field) ? data.Vec3(obj, where, field, {}, true, range) : platform::Vec3{};
    }
    /// Two numbers [a, b], each inside `range`; `shape` and `outside` are the problems logged otherwise.
    bool Pair(const char* field, Range range, float out[2], const char* shape, const char* outside) {
        if (!Has(field)) return false;
        const nlohmann::json& v = obj[field];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            data.Fail(where, field, shape);
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            double d = v[i].get<double>();
            if (!(d >= range.min && d <= range.max)) {
                data.Fail(where, field, outside);
                return false;
            }
            out[i] = static_cast<float>(d);
        }
        return true;
    }
    /// The object under `field`, or null (the file failed) when it is missing or not an object.
    const nlohmann::json* Object(const char* field) {
        if (!Has(field)) return nullptr;
        if (obj[field].is_object()) return &obj[field];
        data.Fail(where, field, "expected an object");
        return nullptr;
    }
};

/// The record `name` of the file's root object, or null (the file failed) when it is missing or not an object.
inline const nlohmann::json* RecordOf(DataFile& data, const char* name) {
    const nlohmann::json& root = data.root();
    if (root.is_object() && root.contains(name) && root[name].is_object()) return &root[name];
    data.Fail(name, "", "missing or not an object");
    return nullptr;
}

}  // namespace courier
