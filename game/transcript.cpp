#include "game/transcript.h"

#include <cstdio>
#include <set>

#include "platform/ui.h"

namespace courier {

std::string PathOf(const platform::GameObject* object) {
    std::string path = object->name;
    for (const platform::Transform* t = object->transform().parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

namespace {
std::string Stamp(platform::Engine& engine) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%7.2f] ", static_cast<double>(engine.unscaledTime()));
    return buf;
}
}  // namespace

void Transcript::Poll(platform::Engine& engine) {
    std::set<std::string> seen;
    for (const auto& object : engine.objects()) {
        if (!object->activeInHierarchy() || object->destroyRequested()) continue;
        auto* text = object->GetComponent<platform::Text>();
        if (!text || !text->enabled || text->text.empty()) continue;
        std::string path = PathOf(object.get());
        seen.insert(path);
        auto it = shown_.find(path);
        if (it != shown_.end() && it->second == text->text) continue;
        out_ << Stamp(engine) << path << ": " << text->text << "\n";
        shown_[path] = text->text;
    }
    // Texts that disappeared are forgotten, so they print again when they come back.
    for (auto it = shown_.begin(); it != shown_.end();)
        it = seen.count(it->first) ? std::next(it) : shown_.erase(it);
}

void Transcript::Note(platform::Engine& engine, const std::string& line) {
    out_ << Stamp(engine) << line << "\n";
}

}  // namespace courier
