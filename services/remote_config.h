#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace courier {

/// Remote switches and numbers of the game-analytics service. Every static holds its built-in default
/// until the first update notification and the last value read afterwards; readers never wait.
class GARemoteconfig : public platform::Behaviour {
public:
    static inline platform::Ref<GARemoteconfig> Instance;

    static inline int ActiveFirstAdAfterLevel = 1;   // "first_inter"
    static inline int showTimerPanel = 1;            // "show_timer"
    static inline int rv_Vehicles = 0;               // "rv_vehicles"
    static inline int inter_Frequency_Value = 60;    // "int_frequency", seconds
    static inline int rating_number = 2;             // "rating_panel"
    static inline int video_Intro = 0;               // "video_intro"
    static inline int internet_check = 1;            // "internet_check"
    static inline int appopen_splash = 1;            // "splash_openapp"
    static inline float Taichi_MaxValue = 0.1f;      // "taichi_maxvalue"
    static inline bool Taichi_Enabled = true;        // "taichi_enabled"
    static inline bool phone_toggle_int = false;     // "phone_toggle_int"
    static inline bool inter_failover = false;       // "inter_failover"
    static inline bool pickupItemAd_Status = false;  // "pickupItem_int"
    static inline bool bikein_out_int = false;       // "bikein_out_int"
    static inline bool checkAdsFor2gbDevice = true;  // "checkAd2gbdevice" (its key default is false)
    static inline bool inter_Ads_Status = true;      // "inter_ads_status"
    static inline bool banner_Ads_Status = true;     // "banner_ad_status"
    static inline bool NativeAdsStatus = false;      // never changed, never read

    /// Raised after every update; nothing subscribes to it.
    static inline platform::Event<> OnRemoteSettingUpdate;

    bool debugMode = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Reads all seventeen keys again, in table order, then reports and copies the A/B group.
    void OnRemoteConfigsUpdated();

    /// One key as text with the default's text as fallback; text that does not parse gives the default.
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static bool GetBool(std::string_view key, bool defaultValue);
    /// Reads `key` again as a boolean (fallback `value`) and reports it as A/B data.
    static void SetBool(std::string_view key, bool value);
    /// Sends the third analytics service the path ("AB_Tests", key, value).
    static void SendRemoteSettingsValue(std::string_view key, std::string_view value);

    /// Every static back to its built-in default; for tests, which share one process.
    static void ResetDefaults();
};

/// Result of the app-analytics service's dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

/// The app-analytics service: starts it, registers the defaults and reads its six remote keys once.
class firebasecall : public platform::Behaviour {
public:
    static inline platform::Ref<firebasecall> Instance;
    /// The app-analytics service is ready; every send to it tests this first.
    static inline bool firebaseInitialized = false;

    static inline double Taichi_MaxValue = 0.1;  // USD
    static inline double Taichi2AdCount = 10;
    static inline bool Tichi2Enabled = false;
    static inline bool maxMrec_Status = true;
    static inline bool giftPanel = false;
    static inline bool admobb_Status = false;

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    /// What the desktop stand-in's dependency check answers; tests set another status to see it fail.
    DependencyStatus simulatedDependencyCheck = DependencyStatus::Available;

    void Awake() override;
    void Start() override;

    /// Logs a parameterless app-analytics event when the service is ready.
    static void Event(std::string_view name);
    /// Starts the fetch step again; nothing calls it.
    void FetchFireBaseData();

    static void SetBool(std::string_view key, bool& value);
    static void SetDouble(std::string_view key, double& value);
    /// "Taichi2AdCount" is held as a double, so the int setter reads the double value.
    static void SetInt(std::string_view key, double& value);
    static void SetString(std::string_view key, std::string& value);
    /// Reports one value read: third service "Extras" ("AB_Tests", key, value) and app-analytics
    /// "Remote_Values" with the parameter key = value.
    static void SendRemoteSettingsValue(std::string_view key, std::string_view value);

    /// Every static back to its built-in default; for tests.
    static void ResetDefaults();

private:
    platform::Routine StartServiceAsync();
    platform::Routine FetchAsync();
};

/// The desktop game's remote values: a JSON object of key to value (`remote_config.json` in the save folder,
/// or the file named on the command line), split between the two services that own the keys and handed to
/// them as their server's answer. A key whose value is of the wrong type or out of range is left out, so its
/// holder keeps the built-in default; each such key, the keys the file lacks and any key no holder reads are
/// logged, one line each kind.
struct RemoteValues {
    using Texts = std::map<std::string, std::string, std::less<>>;
    Texts gameAnalytics;  // as the game-analytics service hands them out: text
    Texts appAnalytics;

    /// Nothing, with one logged line, when `json` is not a JSON object.
    static std::optional<RemoteValues> Parse(std::string_view json, std::string_view origin);
    /// Nothing, with one logged line, when `file` cannot be read or is not a JSON object.
    static std::optional<RemoteValues> Load(const std::filesystem::path& file);
    /// Both services' servers answer with these values (on a later frame).
    void Publish() const;
};

}  // namespace courier
