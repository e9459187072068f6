/*
 * Runs the memory check against a scripted device whose byte counts and error texts the tests set
 * directly. An answer comes from free memory when the platform objects are held and the call
 * works, and otherwise from the device's total memory. Most tests therefore give the two figures
 * opposite verdicts, so the result shows which rule spoke. Warm() takes the static manager through
 * Initialize and its first frames; tests that skip it, or delay it, look at the earlier state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/log.h"
#include "services/ad_memory_manager.h"
#include "tests/services/services_fixture.h"

namespace courier::services_test {
namespace {

using platform::sdk::ScriptedDeviceMemory;
constexpr std::int64_t MB = 1048576;

class AdMemoryTest : public ServicesTest {
protected:
    // A new device goes in before any test calls Initialize, so call counts and the acquired flag
    // start fresh. The base set-up has to come first because it prepares the world.
    void SetUp() override {
        ServicesTest::SetUp();
        device = std::make_shared<ScriptedDeviceMemory>();
        AdMemoryManager::SetDeviceMemory(device);
    }
    /// Initialised, past the first frames, with the platform objects acquired.
    void Warm() {
        AdMemoryManager::Initialize();
        // The warm-up is counted in game time, so the world has to be stepped; 0.2 s is enough to
        // get past it.
        world.Seconds(0.2f);
        ASSERT_TRUE(AdMemoryManager::engineReady());
    }
    std::shared_ptr<ScriptedDeviceMemory> device;
};

TEST_F(AdMemoryTest, AvailableMemoryDecidesAtThreeHundredMegabytes) {
    Warm();
    // The limit is inclusive: 300 * 1048576 = 314572800 bytes is enough and one byte less is not.
    // The blocking and the async check must agree on each case.
    const std::pair<std::int64_t, bool> cases[] = {{280 * MB, false}, {300 * MB - 1, false}, {300 * MB, true},
                                                   {4000 * MB, true}};
    for (auto [bytes, enough] : cases) {
        device->availableBytes = bytes;
        EXPECT_EQ(AdMemoryManager::CheckAvailableMemory(), enough) << bytes;
        EXPECT_EQ(AdMemoryManager::CheckAvailableMemoryAsync().get(), enough) << bytes;
    }
    // The result is in whole megabytes with the remainder dropped, so the 5 extra bytes vanish.
    device->availableBytes = 700 * MB + 5;
    EXPECT_EQ(AdMemoryManager::GetAvailableMemoryMB().get(), 700);
}

TEST_F(AdMemoryTest, BeforeTheFirstFramesTheTotalMemoryRuleAnswers) {
    device->availableBytes = 100 * MB;  // would say no
    // Exactly 2048 MB passes the total-memory rule; further down, one byte less turns both the
    // check and IsHighEndDevice to false.
    device->totalBytes = 2048 * MB;
    EXPECT_TRUE(AdMemoryManager::CheckAvailableMemory()) << "not initialised";
    AdMemoryManager::Initialize();
    world.Step();
    EXPECT_FALSE(AdMemoryManager::engineReady());
    EXPECT_TRUE(AdMemoryManager::CheckAvailableMemory()) << "first frames";
    device->totalBytes = 2048 * MB - 1;
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemory());
    EXPECT_FALSE(AdMemoryManager::IsHighEndDevice());
    // Nothing so far has asked the platform for free memory, which proves that the answers came
    // from the total alone.
    EXPECT_EQ(device->availableCalls, 0);
    // The warm-up waits on game time: a paused game keeps the rule.
    world.e().SetTimeScale(0.0f);
    world.Seconds(1.0f);
    EXPECT_FALSE(AdMemoryManager::engineReady());
    world.e().SetTimeScale(1.0f);
    world.Seconds(0.15f);
    EXPECT_TRUE(AdMemoryManager::engineReady());
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemory()) << "100 MB available";
    ASSERT_NE(world.e().Find(AdMemoryManager::kHostName), nullptr);
}

TEST_F(AdMemoryTest, FailingPlatformCallFallsBackAndIsAskedAgainNextTime) {
    Warm();
    device->totalBytes = 4096 * MB;
    device->availableBytes = 100 * MB;
    // Set after Warm, so the objects were acquired and only the call itself fails.
    device->callError = "binder died";
    platform::LogCapture log;
    EXPECT_TRUE(AdMemoryManager::CheckAvailableMemory()) << "the total-memory rule";
    EXPECT_TRUE(log.Contains("Android memory API call failed: binder died", platform::LogLevel::Error));
    EXPECT_FALSE(device->acquired) << "the objects are dropped";
    EXPECT_EQ(AdMemoryManager::GetAvailableMemoryMB().get(), AdMemoryManager::FALLBACK_AVAILABLE_MEMORY_MB);
    device->callError.clear();
    // The failed call dropped the objects, so this check has to acquire them again before it can
    // read the 100 MB and refuse.
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemory());
    EXPECT_TRUE(device->acquired);
}

TEST_F(AdMemoryTest, MissingPlatformObjectsLeaveTheFallback) {
    // Set before Warm, so acquiring fails during start-up. The manager still becomes ready, since
    // readiness does not depend on holding the objects.
    device->acquireError = "no current activity";
    device->totalBytes = 1024 * MB;
    device->availableBytes = 900 * MB;
    platform::LogCapture log;
    Warm();
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemory()) << "1 GB device by the total rule";
    EXPECT_TRUE(log.Contains("no current activity", platform::LogLevel::Error));
    device->acquireError.clear();
    EXPECT_TRUE(AdMemoryManager::CheckAvailableMemory()) << "acquired at the next check";
}

TEST_F(AdMemoryTest, PauseDropsTheObjectsAndResumeTakesThemBackHalfASecondLater) {
    Warm();
    device->availableBytes = 100 * MB;
    device->totalBytes = 4096 * MB;
    world.e().SetPaused(true);
    EXPECT_FALSE(device->acquired);
    EXPECT_TRUE(AdMemoryManager::CheckAvailableMemory()) << "paused: the total rule";
    EXPECT_TRUE(AdMemoryManager::CheckAvailableMemoryAsync().get());
    world.e().SetPaused(false);
    // 0.3 s after the resume is still inside the half-second delay; the next 0.3 s goes past it.
    world.Seconds(0.3f);
    EXPECT_FALSE(device->acquired);
    world.Seconds(0.3f);
    EXPECT_TRUE(device->acquired);
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemory());
}

TEST_F(AdMemoryTest, UninitialisedAndDisposedChecks) {
    platform::LogCapture log;
    // Before Initialize the async check refuses with a warning, while the blocking one answers by
    // total memory.
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemoryAsync().get());
    EXPECT_TRUE(log.Contains("AdMemoryManager not initialized or disposed! Call Initialize() first.",
                             platform::LogLevel::Warning));
    EXPECT_EQ(AdMemoryManager::GetAvailableMemoryMB().get(), 512);
    Warm();
    AdMemoryManager::Dispose();
    // A second Dispose must change nothing.
    AdMemoryManager::Dispose();
    EXPECT_FALSE(device->acquired);
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemory());
    EXPECT_TRUE(log.Contains("AdMemoryManager is disposed", platform::LogLevel::Warning));
    EXPECT_FALSE(AdMemoryManager::CheckAvailableMemoryAsync().get());
    EXPECT_EQ(AdMemoryManager::GetAvailableMemoryMB().get(), 512);
    AdMemoryManager::Initialize();
    EXPECT_TRUE(log.Contains("AdMemoryManager is disposed, cannot initialize", platform::LogLevel::Warning));
}

TEST_F(AdMemoryTest, ChecksFromManyThreadsRunOneAtATime) {
    Warm();
    device->availableBytes = 512 * MB;
    std::vector<std::future<bool>> checks;
    // All sixteen are started before the first result is collected. The exact call count shows
    // that each check read the device itself and none fell back to the total.
    for (int i = 0; i < 16; ++i) checks.push_back(AdMemoryManager::CheckAvailableMemoryAsync());
    for (auto& c : checks) EXPECT_TRUE(c.get());
    EXPECT_EQ(device->availableCalls, 16);
}

TEST(SystemDeviceMemoryTest, TheDesktopReportsItsMemory) {
    platform::sdk::SystemDeviceMemory memory;
    EXPECT_GT(memory.TotalBytes(), 0);
    std::string error;
    // Acquiring may fail on the host, so only the total is required there.
    if (memory.Acquire(error)) {
        EXPECT_GT(memory.AvailableBytes(), 0);
        EXPECT_LE(memory.AvailableBytes(), memory.TotalBytes());
    }
}

}  // namespace
}  // namespace courier::services_test
