#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdk/sdk_registry.h"
#include "core/global_constant.h"
#include "services/adjust_tracking_manager.h"
#include "services/analytics_manager.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"
#include "services/rewarded_ads_controller.h"
#include "services/statics.h"
#include "tests/support/world.h"

namespace courier::services_test {


inline platform::sdk::SdkSettings TestSettings() {
    platform::sdk::SdkSettings s;
    s.maxInterstitialAdUnitId = "max-inter";
    s.maxRewardedAdUnitId = "max-rewarded";
    s.maxBannerAdUnitId = "max-banner";
    s.admobBannerId = "admob-banner";
    s.admobInterstitialId = "admob-inter";
    s.admobRewardedId = "admob-rewarded";
    s.admobAppOpenId = "admob-appopen";
    s.adjustEventToken = "abc123";
    return s;
}

/// A fresh headless engine with recording SDK stand-ins installed in it.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetServicesStatics();
        sdk = platform::sdk::SdkRegistry::InstallRecording(TestSettings());
    }
    void TearDown() override {
        platform::sdk::SdkRegistry::Reset();
        ResetServicesStatics();
    }

    template <class T>
    T* Spawn(const std::string& name) {
        return world.e().CreateObject(name)->AddComponent<T>();
    }

    /// Names of the recorded events of `kind`, in order.
    std::vector<std::string> Names(std::string_view kind) const { return sdk.analytics->Names(kind); }

    testing_support::World world;  // before the install: the SDK pump hooks into this engine
    platform::sdk::RecordingSdk sdk;
};

}  // namespace courier::services_test
