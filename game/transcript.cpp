#include "game/transcript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "interface/increase_energy.h"
#include "interface/shared_fuel_bar_ui.h"
#include "interface/simple_stamina_ui.h"
#include "platform/format.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/simple_cycle_stamina.h"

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
    PedistrionManager* people = nullptr;
    engine.ForEachObject([&](platform::GameObject& object) {
        if (!object.activeInHierarchy() || object.destroyRequested()) return;
        if (!people) people = object.GetComponent<PedistrionManager>();
        auto* text = object.GetComponent<platform::Text>();
        if (!text || !text->enabled || text->text.empty() || text->liveReadout) return;
        std::string path = PathOf(&object);
        seen.insert(path);
        auto it = shown_.find(path);
        if (it != shown_.end() && it->second == text->text) return;
        out_ << Stamp(engine) << path << ": " << text->text << "\n";
        shown_[path] = text->text;
    });
    // The fuel and stamina bars by tenths of their level, and every rise of it (a refill or a pick-up).
    // A bar the roster hid and shows again prints only what changed meanwhile.
    engine.ForEachObject([&](platform::GameObject& object) {
        if (!object.activeInHierarchy() || object.destroyRequested()) return;
        if (auto* bar = object.GetComponent<SharedFuelBarUI>(); bar && bar->fuelManager && bar->fuelText)
            PresentMeter(engine, PathOf(&object), "fuel", bar->fuelText->text, bar->fuelManager->currentFuel,
                         bar->fuelManager->maxFuel);
        if (auto* bar = object.GetComponent<SimpleStaminaUI>(); bar && bar->staminaSystem && bar->staminaText)
            PresentMeter(engine, PathOf(&object), "stamina", bar->staminaText->text,
                         bar->staminaSystem->currentStamina, bar->staminaSystem->maxStamina);
        if (auto* pickUp = object.GetComponent<IncreaseEnergy>()) {
            bool& used = pickUps_[PathOf(&object)];
            if (pickUp->used() && !used) {
                const char* what = pickUp->isEnergy ? "stamina" : "fuel";
                out_ << Stamp(engine) << (pickUp->isEnergy ? "energy" : "fuel") << " pick-up " << object.name
                     << " used: " << platform::Format("+{0:F0} ", pickUp->amountAdded()) << what << "\n";
            }
            used = pickUp->used();
        }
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
    ReportPedestrians(engine, people);
    // Texts that disappeared are forgotten, so they print again when they come back.
    for (auto it = shown_.begin(); it != shown_.end();)
        it = seen.count(it->first) ? std::next(it) : shown_.erase(it);
}

void Transcript::PresentMeter(platform::Engine& engine, const std::string& path, const std::string& what,
                              const std::string& text, float level, float max) {
    if (!(max > 0) || text.empty()) return;
    const float fraction = std::clamp(level / max, 0.0f, 1.0f);
    // Tenths rounded up, so a draining bar prints as it reaches 90 %, 80 %, ...; 0 only when empty.
    const int tenth = fraction <= 0 ? 0 : std::clamp(static_cast<int>(std::ceil(fraction * 10 - 1e-4f)), 1, 10);
    auto [it, fresh] = meters_.try_emplace(path);
    MeterShown& shown = it->second;
    const float rise = level - shown.level;
    if (!fresh && rise >= 0.5f) {
        out_ << Stamp(engine) << path << ": " << text << " (" << what << " refilled "
             << platform::Format("+{0:F0}", rise) << ")\n";
    } else if (fresh || tenth != shown.tenth) {
        out_ << Stamp(engine) << path << ": " << text << "\n";
    }
    shown.tenth = tenth;
    shown.level = level;
}

void Transcript::ReportPedestrians(platform::Engine& engine, PedistrionManager* people) {
    if (people != people_.get()) {  // a new scene, a new crowd
        people_ = people;
        bumpsSeen_ = knockDownsSeen_ = 0;
        awakeShown_ = -1;
        // The first count waits for the pedestrians to have come out and been checked.
        awakeShownAt_ = engine.unscaledTime() - kPedestrianCountSeconds + kFirstPedestrianCountSeconds;
    }
    if (!people) return;
    if (people->bumps > bumpsSeen_ || people->knockDowns > knockDownsSeen_) {
        const bool knocked = people->knockDowns > knockDownsSeen_;
        out_ << Stamp(engine) << "pedestrian " << people->lastBumped
             << (knocked ? " knocked down by the vehicle" : " bumped by the courier") << "\n";
        bumpsSeen_ = people->bumps;
        knockDownsSeen_ = people->knockDowns;
    }
    // Now and then, not at every step of the player: the count changes as the player walks.
    const float now = engine.unscaledTime();
    if (!people->pedestrians.empty() && people->awakeCount != awakeShown_ &&
        now - awakeShownAt_ >= kPedestrianCountSeconds) {
        out_ << Stamp(engine) << "pedestrians awake near the player: " << people->awakeCount << " of "
             << people->pedestrians.size() << "\n";
        awakeShown_ = people->awakeCount;
        awakeShownAt_ = now;
    }
}

void Transcript::Note(platform::Engine& engine, const std::string& line) {
    out_ << Stamp(engine) << line << "\n";
}

}  // namespace courier
