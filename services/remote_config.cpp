/*
 * Turns text values from two remote services into typed settings, with a default wherever a value
 * is missing or unreadable, and checks the JSON file that can supply those values.
 * RemoteValues::Load reads the file, Parse validates it against kRemoteKeys and splits it by
 * service, and Publish hands each service its map. GARemoteconfig reads its keys again whenever
 * the game service reports an update. firebasecall fetches once its dependency check has passed,
 * and again on FetchFireBaseData. Both report through AnalyticsManager under AB_Tests.
 */
#include "services/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"

namespace courier {

using platform::sdk::SdkRegistry;

namespace {

// The casts are needed because isspace is undefined for a negative char, which a byte above 127
// can be. The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Succeeds only if the whole text is one number: " 60 " and "+60" give 60, while "60s", "60.5"
// read as an int, an empty text, an overflow or an infinity give false. On false, out keeps its
// value, which the callers rely on for their defaults. The plus is removed by hand because
// from_chars does not accept it.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

// Matches the two words in any letter case and ignores blanks around them; "1" or "yes" is refused
// and leaves out untouched. Only the text is lowered for the comparison, so the words passed to
// equals must be lower case.
bool ParseBool(std::string_view text, bool& out) {
    text = Trim(text);
    auto equals = [text](std::string_view word) {
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (equals("true")) {
        out = true;
        return true;
    }
    if (equals("false")) {
        out = false;
        return true;
    }
    return false;
}

const char* BoolText(bool v) {
    return v ? "True" : "False";
}
const char* LowerBoolText(bool v) {
    return v ? "true" : "false";
}

}  // namespace

// ---------------------------------------------------------------- game-analytics holder

void GARemoteconfig::Awake() {
    // The first holder stays. A later copy destroys its game object without touching Instance, and
    // that is how OnEnable tells the two apart.
    if (Instance && Instance.get() != this) {
        platform::Destroy(gameObject());
        return;
    }
    Instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

void GARemoteconfig::OnEnable() {
    // A copy that is about to destroy itself must not read the keys a second time.
    if (Instance.get() != this) return;
    SdkRegistry::gameConfig().onConfigsUpdated.Add(this, [this] { OnRemoteConfigsUpdated(); });
}

void GARemoteconfig::OnDisable() {
    SdkRegistry::gameConfig().onConfigsUpdated.Remove(this);
}

// The default is passed as text for a missing key and returned again when the text does not parse,
// so "fast" for int_frequency gives 60, not 0.
int GARemoteconfig::GetInt(std::string_view key, int defaultValue) {
    const std::string text = SdkRegistry::gameConfig().GetValue(key, std::to_string(defaultValue));
    int value = defaultValue;
    return ParseNumber(text, value) ? value : defaultValue;
}

float GARemoteconfig::GetFloat(std::string_view key, float defaultValue) {
    const std::string text = SdkRegistry::gameConfig().GetValue(key, platform::ToText(defaultValue));
    float value = defaultValue;
    return ParseNumber(text, value) ? value : defaultValue;
}

bool GARemoteconfig::GetBool(std::string_view key, bool defaultValue) {
    const std::string text = SdkRegistry::gameConfig().GetValue(key, LowerBoolText(defaultValue));
    bool value = defaultValue;
    return ParseBool(text, value) ? value : defaultValue;
}

// Reads the key again with value as the fallback, then logs and reports the result; no setting is
// changed.
void GARemoteconfig::SetBool(std::string_view key, bool value) {
    const bool v = GetBool(key, value);
    platform::Debug::Log("Remote Value Bool = " + std::string(key) + " Value " + LowerBoolText(v));
    SendRemoteSettingsValue(key, LowerBoolText(v));
}

void GARemoteconfig::SendRemoteSettingsValue(std::string_view key, std::string_view value) {
    AnalyticsManager::AppMetricaExtraEvent({"AB_Tests", std::string(key), std::string(value)});
}

void GARemoteconfig::OnRemoteConfigsUpdated() {
    if (debugMode)
        platform::Debug::Log(std::string("GARemoteconfigg_Remote Configs Ready: ") +
                             BoolText(SdkRegistry::gameConfig().configsReady()));
    // The fallbacks here are fixed values, not the current settings, so a key that disappears from
    // the service returns to its default instead of keeping what an earlier update brought.
    ActiveFirstAdAfterLevel = GetInt("first_inter", 1);
    showTimerPanel = GetInt("show_timer", 1);
    rv_Vehicles = GetInt("rv_vehicles", 0);
    inter_Frequency_Value = GetInt("int_frequency", 60);
    rating_number = GetInt("rating_panel", 2);
    video_Intro = GetInt("video_intro", 0);
    internet_check = GetInt("internet_check", 1);
    appopen_splash = GetInt("splash_openapp", 1);
    Taichi_MaxValue = GetFloat("taichi_maxvalue", 0.1f);
    Taichi_Enabled = GetBool("taichi_enabled", true);
    phone_toggle_int = GetBool("phone_toggle_int", false);
    inter_failover = GetBool("inter_failover", false);
    pickupItemAd_Status = GetBool("pickupItem_int", false);
    bikein_out_int = GetBool("bikein_out_int", false);
    // Until the first update the setting is true; from then on a missing key means false.
    checkAdsFor2gbDevice = GetBool("checkAd2gbdevice", false);  // key default differs from the class default
    inter_Ads_Status = GetBool("inter_ads_status", true);
    banner_Ads_Status = GetBool("banner_ad_status", true);

    // Raised after the last setting is assigned, so a listener sees one complete set of values.
    // AB_group takes the new interval only after the listeners have run.
    OnRemoteSettingUpdate.Invoke();
    AdjustTrackingManager::AB_group = inter_Frequency_Value;

    platform::Debug::Log(platform::Format(
        "GARemoteconfig show_timer {0} rv_vehicles {1} int_frequency {2} rating_panel {3} video_intro {4} "
        "internet_check {5} splash_openapp {6} checkAd2gbdevice {7} inter_ads_status {8} banner_ad_status "
        "{9}",
        showTimerPanel, rv_Vehicles, inter_Frequency_Value, rating_number, video_Intro, internet_check,
        appopen_splash, BoolText(checkAdsFor2gbDevice), BoolText(inter_Ads_Status),
        BoolText(banner_Ads_Status)));

    SetBool("banner_ad_status", banner_Ads_Status);
}

void GARemoteconfig::ResetDefaults() {
    ActiveFirstAdAfterLevel = 1;
    showTimerPanel = 1;
    rv_Vehicles = 0;
    inter_Frequency_Value = 60;
    rating_number = 2;
    video_Intro = 0;
    internet_check = 1;
    appopen_splash = 1;
    Taichi_MaxValue = 0.1f;
    Taichi_Enabled = true;
    phone_toggle_int = false;
    inter_failover = false;
    pickupItemAd_Status = false;
    bikein_out_int = false;
    checkAdsFor2gbDevice = true;
    inter_Ads_Status = true;
    banner_Ads_Status = true;
    NativeAdsStatus = false;
    OnRemoteSettingUpdate.Clear();
    Instance = nullptr;
}

// ---------------------------------------------------------------- app-analytics holder

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

// The defaults registered with the app-analytics service; a key the server lacks reads as these.
std::string RegisteredDefault(std::string_view key) {
    if (key == "Taichi_MaxValue") return "0.1";
    if (key == "Taichi2AdCount") return "10";
    if (key == "maxMrec_Status") return "true";
    return "false";  // "admobb_Status", "giftPanel", "Tichi2Enabled"
}

}  // namespace

void firebasecall::Awake() {
    // Here the newest object takes the reference, and earlier copies are not destroyed as they are
    // in GARemoteconfig.
    Instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

void firebasecall::Start() {
    StartAsync(StartServiceAsync());
}

platform::Routine firebasecall::StartServiceAsync() {
    co_await platform::NextFrame{};  // the dependency check answers on a later frame
    dependencyStatus = simulatedDependencyCheck;
    // With any other status the routine ends without setting firebaseInitialized, the flag Event
    // needs to record anything, and without a fetch.
    if (dependencyStatus != DependencyStatus::Available) {
        platform::Log::Error("Could not resolve all app-analytics dependencies: " +
                             std::string(DependencyStatusName(dependencyStatus)));
        co_return;
    }
    platform::Debug::Log("firebaseInitialized.......");
    firebaseInitialized = true;
    platform::Debug::Log("check 1.......");
    co_await platform::NextFrame{};  // defaults registered
    co_await FetchAsync();
}

void firebasecall::FetchFireBaseData() {
    StartAsync(FetchAsync());
}

// Shared by start-up and FetchFireBaseData. The settings change no earlier than two frames after
// the call. If the service has no values yet, the routine ends with the settings as they were and
// does not try again by itself.
platform::Routine firebasecall::FetchAsync() {
    co_await platform::NextFrame{};  // fetch with a cache age of zero
    // Only the last-fetch status decides: the stand-in's fetch succeeds once the server has answered.
    if (!SdkRegistry::appConfig().configsReady()) co_return;
    co_await platform::NextFrame{};  // activation
    SetBool("admobb_Status", admobb_Status);
    SetBool("maxMrec_Status", maxMrec_Status);
    SetBool("giftPanel", giftPanel);
    SetBool("Tichi2Enabled", Tichi2Enabled);
    SetDouble("Taichi_MaxValue", Taichi_MaxValue);
    SetInt("Taichi2AdCount", Taichi2AdCount);
}

void firebasecall::Event(std::string_view name) {
    if (!firebaseInitialized) return;
    SdkRegistry::analytics().Record(platform::sdk::MakeRecord("app", std::string(name)));
}

// Works in two stages: the service's text first, then the registered default if that text is not a
// boolean. A text of "maybe" for maxMrec_Status therefore gives true, whatever the setting held
// before. The result is written through the reference, so the caller passes the setting itself.
void firebasecall::SetBool(std::string_view key, bool& value) {
    bool v = value;
    if (!ParseBool(SdkRegistry::appConfig().GetValue(key, RegisteredDefault(key)), v))
        ParseBool(RegisteredDefault(key), v);
    value = v;
    platform::Debug::Log("Remote Value Bool = " + std::string(key) + " Value " + BoolText(v));
    SendRemoteSettingsValue(key, BoolText(v));
}

// The same two stages for numbers: an unreadable text for Taichi2AdCount gives 10. A key without a
// numeric entry in RegisteredDefault gets "false", which does not parse either, so value then
// stays as it was.
void firebasecall::SetDouble(std::string_view key, double& value) {
    double v = value;
    if (!ParseNumber(SdkRegistry::appConfig().GetValue(key, RegisteredDefault(key)), v))
        ParseNumber(RegisteredDefault(key), v);
    value = v;
    SendRemoteSettingsValue(key, platform::ToText(v));
}

void firebasecall::SetInt(std::string_view key, double& value) {
    SetDouble(key, value);
}

// Text needs no parsing, and the fallback is the current value rather than a registered default.
void firebasecall::SetString(std::string_view key, std::string& value) {
    value = SdkRegistry::appConfig().GetValue(key, value);
    SendRemoteSettingsValue(key, value);
}

void firebasecall::SendRemoteSettingsValue(std::string_view key, std::string_view value) {
    AnalyticsManager::AppMetricaExtraEvent({"AB_Tests", std::string(key), std::string(value)});
    // The AB_Tests event above goes out in either case; this record waits until start-up has
    // succeeded, the same condition as in Event.
    if (firebaseInitialized)
        SdkRegistry::analytics().Record(
            platform::sdk::MakeRecord("app", "Remote_Values", {{std::string(key), std::string(value)}}));
}

void firebasecall::ResetDefaults() {
    Instance = nullptr;
    firebaseInitialized = false;
    Taichi_MaxValue = 0.1;
    Taichi2AdCount = 10;
    Tichi2Enabled = false;
    maxMrec_Status = true;
    giftPanel = false;
    admobb_Status = false;
}

// ---------------------------------------------------------------- the desktop game's remote values

namespace {

// Whole takes JSON integers, Number takes integers and fractions, and Switch takes only true and
// false. Quoted values such as "60" or "true" fit none of them.
enum class ValueKind { Whole, Number, Switch };

struct RemoteKey {
    // Compared with letter case: taichi_maxvalue belongs to the game-analytics service and
    // Taichi_MaxValue to the app-analytics one.
    std::string_view key;
    bool appAnalytics;  // else the game-analytics service
    ValueKind kind;
    // Both ends belong to the range. ValueText does not look at them for a Switch, whose rows
    // carry 0 and 0.
    double least, most;  // numbers only
};

// What each key may hold: beyond these a value would make a holder's reader misbehave (a negative
// interval, a switch that is neither on nor off), so it is refused and the default stays.
constexpr RemoteKey kRemoteKeys[] = {
    {"first_inter", false, ValueKind::Whole, 0, 100000},
    {"show_timer", false, ValueKind::Whole, 0, 1},
    {"rv_vehicles", false, ValueKind::Whole, 0, 100000},
    {"int_frequency", false, ValueKind::Whole, 0, 86400},
    {"rating_panel", false, ValueKind::Whole, 0, 100000},
    {"video_intro", false, ValueKind::Whole, 0, 1},
    {"internet_check", false, ValueKind::Whole, 0, 1},
    {"splash_openapp", false, ValueKind::Whole, 0, 1},
    {"taichi_maxvalue", false, ValueKind::Number, 0, 1e6},
    {"taichi_enabled", false, ValueKind::Switch, 0, 0},
    {"phone_toggle_int", false, ValueKind::Switch, 0, 0},
    {"inter_failover", false, ValueKind::Switch, 0, 0},
    {"pickupItem_int", false, ValueKind::Switch, 0, 0},
    {"bikein_out_int", false, ValueKind::Switch, 0, 0},
    {"checkAd2gbdevice", false, ValueKind::Switch, 0, 0},
    {"inter_ads_status", false, ValueKind::Switch, 0, 0},
    {"banner_ad_status", false, ValueKind::Switch, 0, 0},
    {"Taichi_MaxValue", true, ValueKind::Number, 0, 1e6},
    {"Taichi2AdCount", true, ValueKind::Number, 1, 1e6},
    {"admobb_Status", true, ValueKind::Switch, 0, 0},
    {"maxMrec_Status", true, ValueKind::Switch, 0, 0},
    {"giftPanel", true, ValueKind::Switch, 0, 0},
    {"Tichi2Enabled", true, ValueKind::Switch, 0, 0},
};

// Quotes each name and puts commas between them, so a and b become "a", "b". An empty list gives
// an empty text.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

// The value as its service's text, or nothing when it is of the wrong type or out of range.
std::optional<std::string> ValueText(const RemoteKey& k, const nlohmann::json& v) {
    switch (k.kind) {
        case ValueKind::Switch:
            if (!v.is_boolean()) return std::nullopt;
            return std::string(LowerBoolText(v.get<bool>()));
        case ValueKind::Whole: {
            // 60 passes but 60.0 does not, because the parser stores it as a floating-point
            // number.
            if (!v.is_number_integer()) return std::nullopt;
            const double d = v.get<double>();
            // Tested on the double before the conversion to long long, so a huge unsigned number
            // is refused instead of wrapping round. For int_frequency, 86400 passes and 86401 is
            // refused.
            if (d < k.least || d > k.most) return std::nullopt;
            return std::to_string(v.get<long long>());
        }
        case ValueKind::Number: {
            if (!v.is_number()) return std::nullopt;
            const double d = v.get<double>();
            if (!std::isfinite(d) || d < k.least || d > k.most) return std::nullopt;
            return platform::ToText(d);
        }
    }
    return std::nullopt;
}

std::string Expected(const RemoteKey& k) {
    switch (k.kind) {
        case ValueKind::Switch:
            return "true or false";
        case ValueKind::Whole:
            return platform::Format("a whole number from {0} to {1}", static_cast<long long>(k.least),
                                    static_cast<long long>(k.most));
        case ValueKind::Number:
            return platform::Format("a number from {0} to {1}", k.least, k.most);
    }
    return "";
}

}  // namespace

// Failure has two levels. Text that is not a JSON object gives nothing at all, while a single
// missing or unfit key is logged and left out and the others still count. For example,
// {"int_frequency": 90, "show_timer": 5} keeps the 90 and drops the 5, as that range ends at 1. An
// empty object is accepted and gives two empty maps.
std::optional<RemoteValues> RemoteValues::Parse(std::string_view json, std::string_view origin) {
    const std::string where = "remote values " + std::string(origin) + ": ";
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // line tests.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        platform::Log::Error(where + "not a JSON object of key to value; every built-in default stays");
        return std::nullopt;
    }
    RemoteValues out;
    std::vector<std::string> missing, unknown;
    for (const RemoteKey& k : kRemoteKeys) {
        auto it = j.find(k.key);
        if (it == j.end()) {
            missing.emplace_back(k.key);
            continue;
        }
        std::optional<std::string> text = ValueText(k, *it);
        if (!text) {
            platform::Log::Error(where + "\"" + std::string(k.key) + "\" is " + it->dump() + ", not " +
                                 Expected(k) + "; its built-in default stays");
            continue;
        }
        (k.appAnalytics ? out.appAnalytics : out.gameAnalytics).emplace(std::string(k.key), std::move(*text));
    }
    // The second pass goes from the file to the table and finds keys the table does not know, such
    // as misspelt ones. They lead to a warning and change nothing in the result.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const bool known = std::any_of(std::begin(kRemoteKeys), std::end(kRemoteKeys),
                                       [&](const RemoteKey& k) { return k.key == it.key(); });
        if (!known) unknown.push_back(it.key());
    }
    if (!missing.empty())
        platform::Log::Info(where + "no value for " + Join(missing) + "; their built-in defaults stay");
    if (!unknown.empty()) platform::Log::Warning(where + "no holder reads " + Join(unknown) + "; ignored");
    return out;
}

std::optional<RemoteValues> RemoteValues::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        platform::Log::Error("remote values " + file.string() + ": cannot be read; every built-in default stays");
        return std::nullopt;
    }
    // An empty file gets this far and becomes an empty text, which is not valid JSON, so Parse
    // logs the error and returns nothing.
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Keys that Parse left out are absent from these maps, so the readers' own defaults apply to them.
void RemoteValues::Publish() const {
    SdkRegistry::gameConfig().Publish(gameAnalytics);
    SdkRegistry::appConfig().Publish(appAnalytics);
}

}  // namespace courier
