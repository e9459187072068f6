/*
 * Reads the look tables from JSON and stamps them onto a tree of objects. LoadLook passes each
 * section to ReadTable, which hands entries one by one to ReadPlacement or ReadShape and gives up
 * at the first bad one, so the caller gets whole tables or nothing. ApplyLook then walks down from
 * a root, building each object's path on the way and matching its ending against the keys.
 * LookData is all that links the two halves, and applying does not change it.
 */
#include "game/look.h"

#include "game/data_file.h"
#include "game/transcript.h"

namespace courier {

namespace {

// The index of a name is cast straight to platform::Anchor, so the order here must follow that
// enum. Index 4, "center", is the fallback in ReadPlacement.
const std::vector<std::string> kAnchors = {"top-left",    "top",    "top-right",    "left",  "center",
                                           "right",       "bottom-left", "bottom", "bottom-right"};
// Cast by index to platform::Shape::Kind, so this order must follow the enum too.
const std::vector<std::string> kShapes = {"box", "capsule", "cylinder", "line"};

ScreenPlacement ReadPlacement(DataFile& data, const nlohmann::json& r, const std::string& where) {
    ScreenPlacement p;
    p.anchor = static_cast<platform::Anchor>(data.Enum(r, where, "anchor", kAnchors, 4));
    p.x = data.Float(r, where, "x", 0, bounds::kScreenOffset);
    p.y = data.Float(r, where, "y", 0, bounds::kScreenOffset);
    p.width = data.Float(r, where, "width", 0, bounds::kScreenSide);
    p.height = data.Float(r, where, "height", 0, bounds::kScreenSide);
    return p;
}

ShapeLook ReadShape(DataFile& data, const nlohmann::json& r, const std::string& where) {
    ShapeLook s;
    s.kind = static_cast<platform::Shape::Kind>(data.Enum(r, where, "shape", kShapes, 0));
    // The fallback 0 would quietly make a box of an entry that names no shape, so a missing name
    // is reported as an error.
    if (!r.contains("shape")) data.Fail(where, "shape", "missing");
    s.size = data.Vec3(r, where, "size", s.size, false, bounds::kLength);
    s.offset = data.Vec3(r, where, "offset", {});
    s.color = data.Color(r, where, "color", s.color);
    if (r.contains("points")) {
        if (!r["points"].is_array()) {
            data.Fail(where, "points", "expected an array of points");
            return s;
        }
        for (std::size_t k = 0; k < r["points"].size(); ++k) {
            // The Vec3 reader takes a named field of an object, so each bare array element is
            // wrapped in a one-field object first. The index goes into the place text to tell
            // which point was bad.
            nlohmann::json wrap = {{"point", r["points"][k]}};
            s.points.push_back(data.Vec3(wrap, where + ": point " + std::to_string(k), "point", {}, true));
        }
    }
    // The size rules below judge parsed values, so they run only if every field was read well.
    if (!data.ok()) return s;
    // For a line only size.x matters here, as its width; y and z go unchecked. The other kinds
    // need all three sides above zero.
    if (s.kind == platform::Shape::Kind::Line) {
        if (s.size.x <= 0) data.Fail(where, "size", "a line's width must be positive");
        // A line with no points yet is drawn once the game sets them; one point is no line.
        if (s.points.size() == 1) data.Fail(where, "points", "a line needs at least two points");
    } else if (s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0) {
        data.Fail(where, "size", "every side must be positive");
    }
    return s;
}

template <class T, class Read>
bool ReadTable(DataFile& data, const char* table, std::map<std::string, T>& out, Read read) {
    const nlohmann::json& root = data.root();
    // A section may be absent: the table then stays empty and reading counts as a success.
    if (!root.contains(table)) return true;
    if (!root[table].is_object()) {
        data.Fail("", table, "expected an object of entries by object path");
        return false;
    }
    for (const auto& [key, entry] : root[table].items()) {
        std::string where = std::string(table) + " \"" + key + "\"";
        // Lookup compares keys with path endings that begin at a name, so "/Marker" or "A//B"
        // would not match objects with ordinary names.
        if (key.empty() || key.front() == '/' || key.back() == '/' || key.find("//") != std::string::npos) {
            data.Fail(where, "", "expected object names joined by '/'");
            return false;
        }
        if (!entry.is_object()) {
            data.Fail(where, "", "expected an object");
            return false;
        }
        T value = read(data, entry, where);
        if (!data.ok()) return false;
        out.emplace(key, std::move(value));
    }
    return true;
}

/// The entry of the longest key that ends `path` on a name boundary, or null.
template <class T>
const T* Lookup(const std::map<std::string, T>& table, const std::string& path) {
    // Tries the whole path, then drops one leading name at a time: "City/Customer/Marker",
    // "Customer/Marker", "Marker". The first hit is therefore the longest key. When no slash is
    // left, find gives npos and the loop ends.
    for (std::size_t from = 0; from != std::string::npos;) {
        auto it = table.find(path.substr(from));
        if (it != table.end()) return &it->second;
        from = path.find('/', from);
        if (from != std::string::npos) ++from;
    }
    return nullptr;
}

// Reuses a component that is already there, so applying a look again does not add a second one.
template <class C>
C* Ensure(platform::GameObject& o) {
    C* c = o.GetComponent<C>();
    return c ? c : o.AddComponent<C>();
}

void Apply(platform::GameObject& o, const std::string& path, const LookData& look) {
    if (const ScreenPlacement* p = Lookup(look.screen, path)) {
        // All five fields are overwritten: an entry without "width" sets it to 0 and does not keep
        // the earlier width.
        auto* rect = Ensure<platform::ScreenRect>(o);
        rect->anchor = p->anchor;
        rect->x = p->x;
        rect->y = p->y;
        rect->width = p->width;
        rect->height = p->height;
    }
    if (const ShapeLook* s = Lookup(look.shapes, path)) {
        auto* shape = Ensure<platform::Shape>(o);
        shape->kind = s->kind;
        shape->size = s->size;
        shape->offset = s->offset;
        shape->color = s->color;
        shape->points = s->points;
    }
    // Children are visited whether or not this object matched, since a key may name only something
    // deeper.
    const platform::Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        platform::GameObject& child = *t.GetChild(i)->gameObject();
        Apply(child, path + "/" + child.name, look);
    }
}

}  // namespace

std::optional<LookData> LoadLook(const std::filesystem::path& file) {
    DataFile data(file);
    if (!data.ok()) return std::nullopt;
    if (!data.root().is_object()) {
        data.Fail("", "", "expected an object with \"screen\" and \"shapes\"");
        return std::nullopt;
    }
    LookData look;
    if (!ReadTable(data, "screen", look.screen, ReadPlacement)) return std::nullopt;
    if (!ReadTable(data, "shapes", look.shapes, ReadShape)) return std::nullopt;
    return look;
}

void ApplyLook(platform::GameObject& root, const LookData& look) {
    if (look.screen.empty() && look.shapes.empty()) return;
    // Apply adds "/" and a child's name per level to this starting path, so keys can also match
    // names it already holds.
    Apply(root, PathOf(&root), look);
}

}  // namespace courier
