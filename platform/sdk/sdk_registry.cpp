/*
 * Reads and checks the SDK settings, and keeps one set of SDK services for each engine. Parse
 * either returns complete settings or logs the first problem and returns nothing. The Install
 * functions all end in Fill, which puts a default in every place left empty, so the accessors can
 * dereference without a check. A frame hook calls Pump, which delivers waiting answers from the ad
 * networks and config stores; while it runs, the services cannot be exchanged.
 */
#include "platform/sdk/sdk_registry.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform::sdk {

// ---------------------------------------------------------------- settings

namespace {

/// Logs the first problem with the file's name and the field; the settings are then refused whole.
bool Refuse(std::string_view origin, const std::string& problem) {
    Log::Error("sdk settings " + std::string(origin) + ": " + problem);
    return false;
}

// An absent field counts as success and leaves `out` at its default; only a field of the wrong
// type is refused.
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string_view origin) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return Refuse(origin, "field \"" + std::string(key) + "\" must be a text");
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<SdkSettings> SdkSettings::Parse(std::string_view json, std::string_view origin) {
    SdkSettings s;
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into a refusal.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Refuse(origin, "not a JSON object");
        return std::nullopt;
    }
    // Pairs each field name with the member of `s` it fills, so a new text setting needs only one
    // more row here.
    const std::pair<const char*, std::string*> texts[] = {
        {"maxSdkKey", &s.maxSdkKey},
        {"maxInterstitialAdUnitId", &s.maxInterstitialAdUnitId},
        {"maxRewardedAdUnitId", &s.maxRewardedAdUnitId},
        {"maxBannerAdUnitId", &s.maxBannerAdUnitId},
        {"maxMRecAdUnitId", &s.maxMRecAdUnitId},
        {"maxAppOpenAdUnitId", &s.maxAppOpenAdUnitId},
        {"admobBannerId", &s.admobBannerId},
        {"admobInterstitialId", &s.admobInterstitialId},
        {"admobRewardedId", &s.admobRewardedId},
        {"admobAppOpenId", &s.admobAppOpenId},
        {"adjustEventToken", &s.adjustEventToken},
        {"appMetricaApiKey", &s.appMetricaApiKey},
        {"revenueCurrency", &s.revenueCurrency},
    };
    for (const auto& [key, out] : texts)
        if (!ReadString(j, key, *out, origin)) return std::nullopt;
    if (auto it = j.find("admobTestDeviceIds"); it != j.end()) {
        if (!it->is_array()) {
            Refuse(origin, "field \"admobTestDeviceIds\" must be a list");
            return std::nullopt;
        }
        for (const auto& id : *it) {
            if (!id.is_string()) {
                Refuse(origin, "field \"admobTestDeviceIds\" holds an id that is not a text");
                return std::nullopt;
            }
            s.admobTestDeviceIds.push_back(id.get<std::string>());
        }
    }
    if (auto it = j.find("simulatedAdSeconds"); it != j.end()) {
        // A value that is not a number becomes -1 and so fails the same range check as a negative
        // one. Both ends are allowed: 0 and 600 pass, 600.5 is refused.
        const double v = it->is_number() ? it->get<double>() : -1.0;
        if (!std::isfinite(v) || v < 0.0 || v > 600.0) {
            Refuse(origin, "field \"simulatedAdSeconds\" must be a number of seconds from 0 to 600");
            return std::nullopt;
        }
        s.simulatedAdSeconds = static_cast<float>(v);
    }
    if (auto it = j.find("simulatedRevenueMicros"); it != j.end()) {
        // Ten units of currency per ad is far past any real impression: a typo, not a price.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 10000000) {
            Refuse(origin, "field \"simulatedRevenueMicros\" must be a whole number of micros from 0 to 10000000");
            return std::nullopt;
        }
        s.simulatedRevenueMicros = it->get<std::int64_t>();
    }
    // Checked last and outside any field lookup, so it covers the default as well as a value from
    // the file. Only the length is tested.
    if (s.revenueCurrency.size() != 3) {
        Refuse(origin, "field \"revenueCurrency\" must be a three-letter currency code");
        return std::nullopt;
    }
    return s;
}

std::optional<SdkSettings> SdkSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Refuse(file.string(), "cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path goes along as the origin, so a parse problem is logged with the name of the file.
    return Parse(text.str(), file.string());
}

// ---------------------------------------------------------------- registry

namespace {

// Declared ahead because State's constructor calls Fill, while Fill's body needs the complete
// State.
struct State;
void Fill(State& s, SdkServices services);

// One engine's SDK services: a part of that engine, so two engines never share an installation, and a
// test's recording services go with its engine.
struct State {
    explicit State(Engine& engine) {
        // Filling comes before the hook is added, so a frame can never pump empty pointers.
        Fill(*this, {});
        engine.AddStageHook(FrameStage::AfterRoutines, nullptr, [] { SdkRegistry::Pump(); });
    }
    std::unique_ptr<AnalyticsSink> analytics;
    std::unique_ptr<AdNetwork> primaryAds;
    std::unique_ptr<AdNetwork> secondAds;
    std::unique_ptr<Toast> toast;
    std::unique_ptr<StoreReview> review;
    std::unique_ptr<HapticsDevice> haptics;
    std::unique_ptr<RemoteConfigStore> gameConfig;
    std::unique_ptr<RemoteConfigStore> appConfig;
    SdkSettings settings;
    Reachability reachability = Reachability::ReachableViaLocalAreaNetwork;
    // True while Pump is delivering answers; Install and a nested Pump both check it.
    bool pumping = false;
};

// Replaces the whole installation: each service that is null gets its default, and the previous
// objects are destroyed as their pointers are overwritten. The config stores are always new, so
// earlier values and listeners are gone, and reachability returns to the local network.
void Fill(State& s, SdkServices services) {
    s.analytics = services.analytics ? std::move(services.analytics) : std::make_unique<NullAnalyticsSink>();
    s.primaryAds = services.primaryAds ? std::move(services.primaryAds)
                                       : std::make_unique<SimulatedAdNetwork>("AppLovin");
    s.secondAds =
        services.secondAds ? std::move(services.secondAds) : std::make_unique<SimulatedAdNetwork>("Admob");
    s.toast = services.toast ? std::move(services.toast) : std::make_unique<LogToast>();
    s.review = services.review ? std::move(services.review) : std::make_unique<RecordingStoreReview>();
    s.haptics = services.haptics ? std::move(services.haptics) : std::make_unique<RecordingHaptics>();
    s.gameConfig = std::make_unique<RemoteConfigStore>();
    s.appConfig = std::make_unique<RemoteConfigStore>();
    s.settings = std::move(services.settings);
    s.reachability = Reachability::ReachableViaLocalAreaNetwork;
}

// Looks the state up through the current engine on every call, so an engine must exist; Reset
// tests for one first.
State& S() {
    return EngineInternals::Part<State>(Engine::current());
}

}  // namespace

void SdkRegistry::Install(SdkServices services) {
    State& s = S();
    // The running answer belongs to a queue inside one of these services. Replacing them now would
    // destroy that object while its code is still on the call stack.
    if (s.pumping) {
        Log::Error("SdkRegistry::Install called from inside an SDK answer; ignored");
        return;
    }
    Fill(s, std::move(services));
}

void SdkRegistry::InstallFileBacked(const std::filesystem::path& saveFolder, SdkSettings settings) {
    SdkServices services;
    services.analytics = std::make_unique<FileAnalyticsSink>(saveFolder / "events.jsonl");
    auto primary = std::make_unique<SimulatedAdNetwork>("AppLovin");
    // The settings are read here for both networks and moved into `services` only afterwards;
    // moving them earlier would leave these reads with moved-from values.
    primary->adSeconds = settings.simulatedAdSeconds;
    primary->revenueMicros = settings.simulatedRevenueMicros;
    auto second = std::make_unique<SimulatedAdNetwork>("Admob");
    second->adSeconds = settings.simulatedAdSeconds;
    second->revenueMicros = settings.simulatedRevenueMicros;
    services.primaryAds = std::move(primary);
    services.secondAds = std::move(second);
    services.toast = std::make_unique<LogToast>();
    services.settings = std::move(settings);
    // Review and haptics were left null, so Fill supplies their recording versions.
    Install(std::move(services));
}

RecordingSdk SdkRegistry::InstallRecording(SdkSettings settings) {
    RecordingSdk views;
    SdkServices services;
    auto analytics = std::make_unique<RecordingAnalyticsSink>();
    auto primary = std::make_unique<SimulatedAdNetwork>("AppLovin");
    auto second = std::make_unique<SimulatedAdNetwork>("Admob");
    auto toast = std::make_unique<RecordingToast>();
    auto review = std::make_unique<RecordingStoreReview>();
    auto haptics = std::make_unique<RecordingHaptics>();
    // The plain pointers are taken before ownership moves on. Moving a unique_ptr does not move
    // its object, so the views point at the installed services until those are replaced or the
    // engine goes.
    views.analytics = analytics.get();
    views.primaryAds = primary.get();
    views.secondAds = second.get();
    views.toast = toast.get();
    views.review = review.get();
    views.haptics = haptics.get();
    services.analytics = std::move(analytics);
    services.primaryAds = std::move(primary);
    services.secondAds = std::move(second);
    services.toast = std::move(toast);
    services.review = std::move(review);
    services.haptics = std::move(haptics);
    services.settings = std::move(settings);
    Install(std::move(services));
    return views;
}

void SdkRegistry::Reset() {
    if (!Engine::exists()) return;  // every installation went with its engine
    // Empty services make Fill choose every default and also clear the settings back to their
    // initial values.
    Install({});
}

// The reference, like those from the accessors below, is good only until the next installation;
// fetch it again rather than keeping it.
AnalyticsSink& SdkRegistry::analytics() {
    return *S().analytics;
}
AdNetwork& SdkRegistry::primaryAds() {
    return *S().primaryAds;
}
AdNetwork& SdkRegistry::secondAds() {
    return *S().secondAds;
}
Toast& SdkRegistry::toast() {
    return *S().toast;
}
StoreReview& SdkRegistry::review() {
    return *S().review;
}
HapticsDevice& SdkRegistry::haptics() {
    return *S().haptics;
}
RemoteConfigStore& SdkRegistry::gameConfig() {
    return *S().gameConfig;
}
RemoteConfigStore& SdkRegistry::appConfig() {
    return *S().appConfig;
}
const SdkSettings& SdkRegistry::settings() {
    return S().settings;
}
Reachability SdkRegistry::reachability() {
    return S().reachability;
}
void SdkRegistry::SetReachability(Reachability r) {
    // Lasts until the next installation, which sets it back.
    S().reachability = r;
}

void SdkRegistry::Pump() {
    State& s = S();
    if (s.pumping) return;
    s.pumping = true;
    // Clears the flag on every way out, including an answer that throws. If it stayed set, later
    // pumps would return at once and every Install would be refused.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{s.pumping};
    // The order does not let answers overtake a frame: if an ad answer in frame 7 publishes to
    // gameConfig, that store is pumped later in this same call, but its queue holds the new item
    // until frame 8.
    s.primaryAds->Pump();
    s.secondAds->Pump();
    s.gameConfig->Pump();
    s.appConfig->Pump();
}

}  // namespace platform::sdk
