/*
 * Checks how two holders turn server texts into static fields: GARemoteconfig reads what
 * SdkRegistry::gameConfig() publishes, firebasecall what SdkRegistry::appConfig() publishes. A
 * field has a class default until the first read; after a read, a key that is absent or cannot be
 * parsed takes the default registered for that key, and the two defaults may differ. The first
 * holder must exist before the publish and reads on each notification, while the second fetches
 * during its own start-up, so its values are published before it is spawned. Results are read back
 * from the statics and from the recorded analytics.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::sdk::SdkRegistry;
using Values = std::map<std::string, std::string, std::less<>>;

// The built-in defaults every reader sees before the first successful read.
TEST(RemoteDefaultsTest, ClassDefaultsOfEveryKey) {
    // The fields are static and outlive a test, and this test has no fixture, so it resets them
    // itself; otherwise it could see values an earlier test in the same process had read.
    ResetServicesStatics();
    EXPECT_EQ(GARemoteconfig::ActiveFirstAdAfterLevel, 1);
    EXPECT_EQ(GARemoteconfig::showTimerPanel, 1);
    EXPECT_EQ(GARemoteconfig::rv_Vehicles, 0);
    EXPECT_EQ(GARemoteconfig::inter_Frequency_Value, 60);
    EXPECT_EQ(GARemoteconfig::rating_number, 2);
    EXPECT_EQ(GARemoteconfig::video_Intro, 0);
    EXPECT_EQ(GARemoteconfig::internet_check, 1);
    EXPECT_EQ(GARemoteconfig::appopen_splash, 1);
    EXPECT_FLOAT_EQ(GARemoteconfig::Taichi_MaxValue, 0.1f);
    EXPECT_TRUE(GARemoteconfig::Taichi_Enabled);
    EXPECT_FALSE(GARemoteconfig::phone_toggle_int);
    EXPECT_FALSE(GARemoteconfig::inter_failover);
    EXPECT_FALSE(GARemoteconfig::pickupItemAd_Status);
    EXPECT_FALSE(GARemoteconfig::bikein_out_int);
    EXPECT_TRUE(GARemoteconfig::checkAdsFor2gbDevice);
    EXPECT_TRUE(GARemoteconfig::inter_Ads_Status);
    EXPECT_TRUE(GARemoteconfig::banner_Ads_Status);
    EXPECT_FALSE(GARemoteconfig::NativeAdsStatus);
    // A separate field from GARemoteconfig::Taichi_MaxValue, and a double. The macros are not
    // interchangeable: 0.1f widened to double is off by about 1.5e-9, far more than
    // EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(firebasecall::Taichi_MaxValue, 0.1);
    EXPECT_DOUBLE_EQ(firebasecall::Taichi2AdCount, 10.0);
    EXPECT_FALSE(firebasecall::admobb_Status);
    EXPECT_TRUE(firebasecall::maxMrec_Status);
    EXPECT_FALSE(firebasecall::giftPanel);
    EXPECT_FALSE(firebasecall::Tichi2Enabled);
    EXPECT_FALSE(firebasecall::firebaseInitialized);
    EXPECT_EQ(AdjustTrackingManager::AB_group, 90) << "the A/B group has its own default, not 60";
}

class GameAnalyticsConfigTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        holder = Spawn<GARemoteconfig>("GARemoteconfig");
    }
    // Publishes a complete new answer and runs one frame, within which the holder must have been
    // notified and have read it. Answers do not add up: a key missing from this map falls back to
    // its key default, even if the previous map had it.
    void Answer(Values values) {
        SdkRegistry::gameConfig().Publish(std::move(values));
        world.Step();
    }
    GARemoteconfig* holder = nullptr;
};

// The holder is spawned but nothing is published. 33 differs from the default 60, so a reset of
// the field would show up as well as a read.
TEST_F(GameAnalyticsConfigTest, NothingIsReadBeforeTheFirstNotification) {
    GARemoteconfig::inter_Frequency_Value = 33;  // a value only a read would overwrite
    world.Frames(5);
    EXPECT_EQ(GARemoteconfig::inter_Frequency_Value, 33);
}

// An empty answer still counts as an answer: the holder reads, and the fields no longer keep their
// class values. AB_group goes from 90 to 60 because it follows int_frequency, whose key default is
// 60.
TEST_F(GameAnalyticsConfigTest, UpdateWithoutKeysGivesKeyDefaults) {
    Answer({});
    EXPECT_EQ(GARemoteconfig::inter_Frequency_Value, 60);
    EXPECT_TRUE(GARemoteconfig::inter_Ads_Status);
    EXPECT_FALSE(GARemoteconfig::checkAdsFor2gbDevice) << "key default false replaces class default true";
    EXPECT_EQ(AdjustTrackingManager::AB_group, 60);
}

TEST_F(GameAnalyticsConfigTest, ServerTextIsParsedWithTheDefaultAsFallback) {
    struct Case {
        const char* key;
        const char* text;
        int expectInt;  // for int keys
    };
    // The whole text must be an int, apart from surrounding spaces and a leading sign: "4.5" gives
    // 60, not 4. "99999999999" does not fit a 32-bit int and gives the default instead of a
    // wrapped number. "0" and "-1" are real values and must not be taken for missing ones.
    const Case intCases[] = {
        {"int_frequency", "45", 45},          {"int_frequency", " 45 ", 45}, {"int_frequency", "abc", 60},
        {"int_frequency", "4.5", 60},         {"int_frequency", "", 60},     {"int_frequency", "+30", 30},
        {"int_frequency", "99999999999", 60}, {"first_inter", "0", 0},       {"rating_panel", "-1", -1},
    };
    for (const auto& c : intCases) {
        Answer({{c.key, c.text}});
        // Picks the field that the key fills. A key not named here ends up at rating_number, so a
        // new int key in the table needs its own branch.
        const int got = std::string(c.key) == "int_frequency" ? GARemoteconfig::inter_Frequency_Value
                        : std::string(c.key) == "first_inter" ? GARemoteconfig::ActiveFirstAdAfterLevel
                                                              : GARemoteconfig::rating_number;
        EXPECT_EQ(got, c.expectInt) << c.key << " = \"" << c.text << "\"";
    }
    struct BoolCase {
        const char* text;
        bool expect;
    };
    // The key default is true, so only "false", in whatever case and with spaces around it, turns
    // the switch off. "yes" and "0" are not bool texts and come out true through the default.
    const BoolCase boolCases[] = {
        {"TRUE", true}, {"false", false}, {" False ", false}, {"yes", true}, {"0", true}};
    for (const auto& c : boolCases) {
        Answer({{"inter_ads_status", c.text}});
        EXPECT_EQ(GARemoteconfig::inter_Ads_Status, c.expect) << "\"" << c.text << "\"";
    }
    Answer({{"taichi_maxvalue", "0.25"}});
    EXPECT_FLOAT_EQ(GARemoteconfig::Taichi_MaxValue, 0.25f);
    // A decimal comma is not accepted: the result is the default 0.1, neither 0 nor 25. The 0.25
    // read just before proves that a bad text restores the default and does not keep the last
    // value.
    Answer({{"taichi_maxvalue", "0,25"}});
    EXPECT_FLOAT_EQ(GARemoteconfig::Taichi_MaxValue, 0.1f);
}

TEST_F(GameAnalyticsConfigTest, EveryNotificationReadsAgainAndReportsTheBannerSwitch) {
    AppmetricaAnalytics::IsInitialized = true;
    int raised = 0;
    GARemoteconfig::OnRemoteSettingUpdate.Add([&] { ++raised; });
    Answer({{"int_frequency", "30"}, {"banner_ad_status", "False"}});
    Answer({{"int_frequency", "90"}});
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(AdjustTrackingManager::AB_group, 90) << "the A/B group follows the latest int_frequency";
    auto third = sdk.analytics->OfKind("third");
    ASSERT_EQ(third.size(), 2u);
    // The server sent "False", but the report has it in lower case. The second answer lacks the
    // key, so the default is reported as "true".
    EXPECT_EQ(third[0].params.at(0).second, R"({"AB_Tests":{"banner_ad_status":"false"}})");
    EXPECT_EQ(third[1].params.at(0).second, R"({"AB_Tests":{"banner_ad_status":"true"}})");
    EXPECT_TRUE(sdk.analytics->OfKind("app").empty())
        << "nothing of this holder goes to the app-analytics service";
}

// The 30 published while disabled is not read, so the field stays at 60. It is published again
// after enabling because the test counts on a new notification, not on a replay of the missed one.
TEST_F(GameAnalyticsConfigTest, DisabledHolderStopsListening) {
    holder->SetEnabled(false);
    Answer({{"int_frequency", "30"}});
    EXPECT_EQ(GARemoteconfig::inter_Frequency_Value, 60);
    holder->SetEnabled(true);
    Answer({{"int_frequency", "30"}});
    EXPECT_EQ(GARemoteconfig::inter_Frequency_Value, 30);
}

TEST_F(GameAnalyticsConfigTest, SecondHolderDestroysItselfAndReadsNothing) {
    auto* copy = Spawn<GARemoteconfig>("GARemoteconfig copy");
    // The copy destroys itself during the step in Answer, which leaves the raw pointer dangling; a
    // Ref can still be tested afterwards and is then false.
    platform::Ref<GARemoteconfig> copyRef(copy);
    int raised = 0;
    // The event belongs to the class, not to one holder, so a copy that also read the answer would
    // make the count 2.
    GARemoteconfig::OnRemoteSettingUpdate.Add([&] { ++raised; });
    Answer({});
    EXPECT_EQ(raised, 1) << "only the first holder reads the keys";
    EXPECT_EQ(GARemoteconfig::Instance.get(), holder);
    EXPECT_FALSE(copyRef) << "the copy's object is destroyed";
}

// ---------------------------------------------------------------- app-analytics holder

class AppAnalyticsConfigTest : public ServicesTest {};

// Nothing is published, so the ten frames only let start-up finish. Being ready does not depend on
// fetched values: no value is reported, yet a later Event gets through.
TEST_F(AppAnalyticsConfigTest, NoServerAnswerKeepsClassDefaultsButTheServiceIsReady) {
    Spawn<firebasecall>("firebase");
    world.Frames(10);
    EXPECT_TRUE(firebasecall::firebaseInitialized);
    EXPECT_TRUE(firebasecall::maxMrec_Status);
    EXPECT_FALSE(firebasecall::giftPanel);
    EXPECT_DOUBLE_EQ(firebasecall::Taichi_MaxValue, 0.1);
    EXPECT_DOUBLE_EQ(firebasecall::Taichi2AdCount, 10.0);
    EXPECT_TRUE(Names("app").empty());
    firebasecall::Event("rateus");
    EXPECT_EQ(Names("app"), (std::vector<std::string>{"rateus"}));
}

TEST_F(AppAnalyticsConfigTest, FetchedValuesAreStoredAndReportedInOrder) {
    AppmetricaAnalytics::IsInitialized = true;
    SdkRegistry::appConfig().Publish(
        {{"giftPanel", "true"}, {"Taichi2AdCount", "12"}, {"maxMrec_Status", "bad"}});
    Spawn<firebasecall>("firebase");
    world.Frames(10);
    EXPECT_TRUE(firebasecall::giftPanel);
    EXPECT_DOUBLE_EQ(firebasecall::Taichi2AdCount, 12.0);
    EXPECT_TRUE(firebasecall::maxMrec_Status) << "unparsable text falls back to the registered default";
    auto app = sdk.analytics->OfKind("app");
    // One report for each of the six keys, including the three the server did not send.
    ASSERT_EQ(app.size(), 6u);
    std::vector<std::string> keys;
    for (auto& r : app) {
        EXPECT_EQ(r.name, "Remote_Values");
        keys.push_back(r.params.at(0).first);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"admobb_Status", "maxMrec_Status", "giftPanel", "Tichi2Enabled",
                                              "Taichi_MaxValue", "Taichi2AdCount"}));
    // The indices follow the order above: 2 is giftPanel, 4 Taichi_MaxValue, 5 Taichi2AdCount.
    // Bools are written with a capital, unlike the other holder's report, and 12.0 is written
    // without decimals.
    EXPECT_EQ(app[2].params.at(0).second, "True");
    EXPECT_EQ(app[4].params.at(0).second, "0.1");
    EXPECT_EQ(app[5].params.at(0).second, "12");
    EXPECT_EQ(sdk.analytics->OfKind("third").size(), 6u);
}

TEST_F(AppAnalyticsConfigTest, UnavailableDependenciesLogAnErrorAndKeepTheServiceOff) {
    // Published so that a fetch made in spite of the failed check would show up as giftPanel being
    // true.
    SdkRegistry::appConfig().Publish({{"giftPanel", "true"}});
    platform::LogCapture capture;
    auto* holder = Spawn<firebasecall>("firebase");
    // Set after the spawn but before the first frame, so it works only as long as the dependency
    // check does not run inside Spawn.
    holder->simulatedDependencyCheck = DependencyStatus::UnavailableMissing;
    world.Frames(10);
    EXPECT_TRUE(capture.Contains("UnavailableMissing", platform::LogLevel::Error));
    EXPECT_FALSE(firebasecall::firebaseInitialized);
    EXPECT_FALSE(firebasecall::giftPanel);
    firebasecall::Event("rateus");
    EXPECT_TRUE(Names("app").empty());
}

// The reverse of GARemoteconfig's rule: the newest holder becomes the instance, and the earlier
// one is not destroyed.
TEST_F(AppAnalyticsConfigTest, LaterCopyTakesOverTheInstance) {
    auto* first = Spawn<firebasecall>("f1");
    auto* second = Spawn<firebasecall>("f2");
    EXPECT_EQ(firebasecall::Instance.get(), second);
    world.Step();
    EXPECT_NE(first->gameObject(), nullptr);
}

}  // namespace
}  // namespace courier::services_test
