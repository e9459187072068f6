/*
 * Sends JSON texts through RemoteValues and checks what reaches the static fields of the two
 * holders. Parse checks each value, keeps the accepted ones as text in one map per holder and logs
 * the rest; Publish then hands the maps over, and the holders read them in the frames that follow.
 * A rejected value is simply absent from the answer, so it is the holder that supplies the
 * default. A text that is no JSON object gives no result and nothing is published. The last test
 * runs Load on a real file, without holders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::sdk::SdkRegistry;

// Both holders listening, as in the start-up scene; a file's values reach them as their servers' answer.
class RemoteValuesTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Spawn<GARemoteconfig>("GARemoteconfig");
        Spawn<firebasecall>("firebasecall");
    }
    /// Parses `json` as a remote-values file, publishes what it kept and lets both holders read it.
    bool Apply(const std::string& json) {
        // The result tells whether the text was a JSON object, not whether its values were
        // accepted: {"show_timer": 2} still gives true. The frames run after a failed parse too,
        // so that an unwanted read would show.
        auto values = RemoteValues::Parse(json, "test.json");
        if (values) values->Publish();
        world.Frames(10);
        return values.has_value();
    }
    /// Lines about the remote values at `level`; the holders' own diagnostics are not counted.
    static int Count(const platform::LogCapture& log, platform::LogLevel level) {
        // Goes by the words "remote values" in the text, so a message worded without them drops
        // out of the counts.
        return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [level](const auto& l) {
            return l.level == level && l.text.find("remote values") != std::string::npos;
        }));
    }
};

TEST_F(RemoteValuesTest, EveryKindOfValueReachesItsHolder) {
    platform::LogCapture log;
    // The values differ from the class defaults, so a lost one shows; checkAd2gbdevice is the
    // exception, where true differs from the key default false. taichi_maxvalue and
    // Taichi_MaxValue differ only in case but belong to different holders, and 0.25 against 0.5
    // would reveal a mix-up.
    ASSERT_TRUE(Apply(R"({"show_timer": 0, "first_inter": 3, "int_frequency": 30, "taichi_maxvalue": 0.25,
                          "inter_ads_status": false, "checkAd2gbdevice": true, "giftPanel": true,
                          "maxMrec_Status": false, "Taichi_MaxValue": 0.5, "Taichi2AdCount": 4})"));
    EXPECT_EQ(GARemoteconfig::showTimerPanel, 0);
    EXPECT_EQ(GARemoteconfig::ActiveFirstAdAfterLevel, 3);
    EXPECT_EQ(GARemoteconfig::inter_Frequency_Value, 30);
    EXPECT_EQ(AdjustTrackingManager::AB_group, 30);
    EXPECT_FLOAT_EQ(GARemoteconfig::Taichi_MaxValue, 0.25f);
    EXPECT_FALSE(GARemoteconfig::inter_Ads_Status);
    EXPECT_TRUE(GARemoteconfig::checkAdsFor2gbDevice);
    EXPECT_TRUE(firebasecall::giftPanel);
    EXPECT_FALSE(firebasecall::maxMrec_Status);
    EXPECT_DOUBLE_EQ(firebasecall::Taichi_MaxValue, 0.5);
    EXPECT_DOUBLE_EQ(firebasecall::Taichi2AdCount, 4.0);
    EXPECT_EQ(Count(log, platform::LogLevel::Error), 0);
    // The keys the file lacks are named together, once.
    EXPECT_EQ(Count(log, platform::LogLevel::Info), 1);
    EXPECT_TRUE(log.Contains("no value for \"rv_vehicles\""));
}

TEST_F(RemoteValuesTest, WrongTypeOrOutOfRangeKeepsThatDefaultWithOneLine) {
    // A file is held to stricter rules than a server text: the holder would parse the text "30" as
    // 30, but in JSON a quoted number is the wrong type, and 0 is no bool. The other cases are a
    // fraction for an int, a null, and numbers of the right type outside the key's range.
    struct Case {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"int_frequency": "30"})", "int_frequency"},
        {R"({"int_frequency": -5})", "int_frequency"},
        {R"({"int_frequency": 12.5})", "int_frequency"},
        {R"({"show_timer": 2})", "show_timer"},
        {R"({"inter_ads_status": 0})", "inter_ads_status"},
        {R"({"inter_ads_status": "false"})", "inter_ads_status"},
        {R"({"Taichi2AdCount": 0})", "Taichi2AdCount"},
        {R"({"Taichi_MaxValue": -0.1})", "Taichi_MaxValue"},
        {R"({"giftPanel": null})", "giftPanel"},
    };
    for (const Case& c : cases) {
        // Each case starts afresh, in this order: class defaults, a new SDK with no earlier
        // answer, then holders spawned against that SDK.
        ResetServicesStatics();
        sdk = SdkRegistry::InstallRecording(TestSettings());
        Spawn<GARemoteconfig>("GARemoteconfig");
        Spawn<firebasecall>("firebasecall");
        // Starts after the spawns, so the count of one covers this case alone.
        platform::LogCapture log;
        ASSERT_TRUE(Apply(c.json)) << c.json;
        EXPECT_EQ(Count(log, platform::LogLevel::Error), 1) << c.json;
        EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\" is", platform::LogLevel::Error)) << c.json;
        // The six fields behind the table's keys are checked in every case, so rejecting one value
        // must not disturb another.
        EXPECT_EQ(GARemoteconfig::inter_Frequency_Value, 60) << c.json;
        EXPECT_EQ(GARemoteconfig::showTimerPanel, 1) << c.json;
        EXPECT_TRUE(GARemoteconfig::inter_Ads_Status) << c.json;
        EXPECT_DOUBLE_EQ(firebasecall::Taichi2AdCount, 10.0) << c.json;
        EXPECT_DOUBLE_EQ(firebasecall::Taichi_MaxValue, 0.1) << c.json;
        EXPECT_FALSE(firebasecall::giftPanel) << c.json;
    }
}

TEST_F(RemoteValuesTest, GarbageChangesNothingAndSaysSoOnce) {
    // Being valid JSON is not enough: [1, 2] and 42 are no objects. The cut-off object shows that
    // nothing is kept from a partial parse, not even its show_timer.
    for (const char* json : {"", "not json", "[1, 2]", "{\"show_timer\": 0", "42"}) {
        platform::LogCapture log;
        EXPECT_FALSE(Apply(json)) << json;
        EXPECT_EQ(Count(log, platform::LogLevel::Info) + Count(log, platform::LogLevel::Warning), 0) << json;
        EXPECT_EQ(Count(log, platform::LogLevel::Error), 1) << json;
        EXPECT_TRUE(log.Contains("not a JSON object", platform::LogLevel::Error)) << json;
        EXPECT_EQ(GARemoteconfig::showTimerPanel, 1);
        EXPECT_TRUE(firebasecall::maxMrec_Status);
        // An empty answer would not do instead: it would make the holders read and swap class
        // defaults for key defaults, turning checkAdsFor2gbDevice from true to false.
        EXPECT_FALSE(SdkRegistry::gameConfig().configsReady()) << "no server answer at all";
    }
}

TEST_F(RemoteValuesTest, UnknownKeysAreNamedAndIgnored) {
    platform::LogCapture log;
    ASSERT_TRUE(Apply(R"({"show_timer": 0, "show_timr": 1, "giftpanel": true})"));
    EXPECT_EQ(GARemoteconfig::showTimerPanel, 0);
    EXPECT_FALSE(firebasecall::giftPanel);
    // Keys must match in case too, so giftpanel does not set giftPanel. The unknown keys share one
    // line in alphabetical order, not in the order of the file.
    EXPECT_TRUE(log.Contains("no holder reads \"giftpanel\", \"show_timr\"", platform::LogLevel::Warning));
}

TEST(RemoteValuesFileTest, ReadsTheFileAndRefusesAMissingOneWithOneLine) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("courier-remote-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // An existing directory is no error here, so one left behind by an aborted run is reused.
    std::filesystem::create_directories(dir);
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(dir / "remote_config.json") << R"({"show_timer": 0})";
    }
    platform::LogCapture log;
    auto values = RemoteValues::Load(dir / "remote_config.json");
    ASSERT_TRUE(values);
    // The number 0 is kept as the text "0", the form in which the holders receive a server's
    // answer.
    EXPECT_EQ(values->gameAnalytics.at("show_timer"), "0");
    EXPECT_TRUE(values->appAnalytics.empty());

    // Emptied so that the count below covers the missing file alone.
    log.lines.clear();
    EXPECT_FALSE(RemoteValues::Load(dir / "absent.json"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("cannot be read", platform::LogLevel::Error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace courier::services_test
