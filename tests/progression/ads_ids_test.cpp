#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "progression/ads_ids.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using testing_support::World;

TEST(AdsIds, WritesTheFirstRunDefaultsOnce) {
    World w;
    w.e().CreateObject("AdsIds")->AddComponent<AdsIds>();
    w.Step();
    EXPECT_EQ(w.SavedInt("FirstTime"), 1);
    EXPECT_EQ(w.SavedInt("Controls"), 1);
    EXPECT_EQ(w.SavedFloat("sound"), 1.0f);
    EXPECT_EQ(w.SavedInt("Quality"), 1);

    // A player who changed a value afterwards keeps it when the component is created again.
    platform::PlayerPrefs::SetInt("Controls", 0);
    w.e().CreateObject("AdsIds again")->AddComponent<AdsIds>();
    w.Step();
    EXPECT_EQ(w.SavedInt("Controls"), 0);
    EXPECT_EQ(AdsIds::choice_type, 0);
}

}  // namespace
}  // namespace courier
