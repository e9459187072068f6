#include "game/transcript.h"

#include <cstdio>
#include <set>

#include "platform/sdk/ad_network.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/render.h"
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

void Transcript::Present(platform::Engine& engine) {
    std::set<std::string> seen;
    engine.ForEachObject([&](platform::GameObject& object) {
        if (!object.activeInHierarchy() || object.destroyRequested()) return;
        auto* text = object.GetComponent<platform::Text>();
        if (!text || !text->enabled || text->text.empty()) return;
        std::string path = PathOf(&object);
        seen.insert(path);
        auto it = shown_.find(path);
        if (it != shown_.end() && it->second == text->text) return;
        out_ << Stamp(engine) << path << ": " << text->text << "\n";
        shown_[path] = text->text;
    });
    // A full-screen ad covers the screen: say when one comes and goes.
    platform::sdk::AdNetwork* networks[2] = {&platform::sdk::SdkRegistry::primaryAds(),
                                             &platform::sdk::SdkRegistry::secondAds()};
    for (int i = 0; i < 2; ++i) {
        auto* simulated = dynamic_cast<platform::sdk::SimulatedAdNetwork*>(networks[i]);
        bool showing = simulated && simulated->showing();
        if (showing == adShowing_[i]) continue;
        adShowing_[i] = showing;
        std::string what = "full-screen ad (" + std::string(simulated ? simulated->name() : "ads") + ")";
        if (showing && !simulated->shows.empty()) what += " for \"" + simulated->shows.back().second + "\"";
        out_ << Stamp(engine) << what << (showing ? " on screen" : " closed") << "\n";
    }
    // The banners sit on the screen's edge over the game: say when each comes and goes.
    const platform::sdk::AdFormat views[2] = {platform::sdk::AdFormat::Banner, platform::sdk::AdFormat::MRec};
    for (int i = 0; i < 2; ++i) {
        for (int v = 0; v < 2; ++v) {
            // A view asked for shows once it has loaded.
            const bool visible = networks[i]->IsViewVisible(views[v]) && networks[i]->IsReady(views[v]);
            if (visible == viewShowing_[i][v]) continue;
            viewShowing_[i][v] = visible;
            auto* simulated = dynamic_cast<platform::sdk::SimulatedAdNetwork*>(networks[i]);
            out_ << Stamp(engine) << (v == 0 ? "banner" : "medium rectangle") << " ("
                 << (simulated ? simulated->name() : std::string("ads")) << ")"
                 << (visible ? " on screen" : " gone") << "\n";
        }
    }
    // The sky the player looks up at: which images it blends between (day, sunset, night, rain).
    const platform::Material& sky = platform::RenderSettings::skybox();
    std::string first = sky.GetTexture("_Cubemap1"), second = sky.GetTexture("_Cubemap2");
    std::string look = first.empty() || second.empty() || first == second ? first : first + " to " + second;
    if (!look.empty() && look != sky_) out_ << Stamp(engine) << "sky: " << look << "\n";
    sky_ = look;
    // Texts that disappeared are forgotten, so they print again when they come back.
    for (auto it = shown_.begin(); it != shown_.end();)
        it = seen.count(it->first) ? std::next(it) : shown_.erase(it);
}

void Transcript::Note(platform::Engine& engine, const std::string& line) {
    out_ << Stamp(engine) << line << "\n";
}

}  // namespace courier
