/*
 * Feeds arbitrary text to the two remote-config holders as server values and checks that the
 * numbers they keep are finite. The input is cut into lines that pair up with a fixed key list,
 * the same values go out on both recording services, and a short-lived engine with both holders in
 * it runs ten frames. The holders keep their results in static members, so these are reset before
 * the run, checked once the engine is gone, and reset again for the next input.
 */
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/global_constant.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "services/remote_config.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_targets.h"

namespace courier::fuzz {

namespace {

// Every key the two remote-config holders read.
constexpr std::array<std::string_view, 23> kKeys = {
    "first_inter",      "show_timer",       "rv_vehicles",     "int_frequency",  "rating_panel",
    "video_intro",      "internet_check",   "splash_openapp",  "taichi_maxvalue", "taichi_enabled",
    "phone_toggle_int", "inter_failover",   "pickupItem_int",  "bikein_out_int", "checkAd2gbdevice",
    "inter_ads_status", "banner_ad_status", "admobb_Status",   "maxMrec_Status", "giftPanel",
    "Tichi2Enabled",    "Taichi_MaxValue",  "Taichi2AdCount"};

}  // namespace

int RemoteValues(const std::uint8_t* data, std::size_t size) {
    // One line per key, in order; keys past the last line get no value from the server.
    std::map<std::string, std::string, std::less<>> values;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // An input of "1", an empty line and "abc" gives first_inter "1", show_timer an empty string
    // and rv_vehicles "abc"; the other 20 keys stay out of the map. An empty line is thus a
    // published empty value, not a missing one.
    for (std::string_view key : kKeys) {
        if (text.empty()) break;
        const std::size_t end = text.find('\n');
        values.emplace(std::string(key), std::string(text.substr(0, end)));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }

    platform::LogCapture quiet;
    GlobalConstant::ResetAll();
    GARemoteconfig::ResetDefaults();
    firebasecall::ResetDefaults();
    {
        platform::Engine engine(std::make_unique<platform::FakeTimeSource>(),
                                std::make_unique<platform::MemoryPrefsBackend>());
        // After the engine: the stand-ins' pump hooks into it.
        platform::sdk::SdkRegistry::InstallRecording();
        engine.CreateObject("GARemoteconfig")->AddComponent<GARemoteconfig>();
        engine.CreateObject("firebasecall")->AddComponent<firebasecall>();
        platform::sdk::SdkRegistry::gameConfig().Publish(values);
        platform::sdk::SdkRegistry::appConfig().Publish(values);
        for (int frame = 0; frame < 10; ++frame) engine.StepFrame(1.0f / 60.0f);
        // The services go down while the engine their pump hooks into still exists, the reverse of
        // the order they came up in.
        platform::sdk::SdkRegistry::Reset();
    }
    COURIER_FUZZ_CHECK(std::isfinite(GARemoteconfig::Taichi_MaxValue), "a remote float kept as non-finite");
    COURIER_FUZZ_CHECK(std::isfinite(firebasecall::Taichi_MaxValue), "a remote double kept as non-finite");
    COURIER_FUZZ_CHECK(std::isfinite(firebasecall::Taichi2AdCount), "a remote count kept as non-finite");
    GARemoteconfig::ResetDefaults();
    firebasecall::ResetDefaults();
    GlobalConstant::ResetAll();
    return 0;
}

}  // namespace courier::fuzz
