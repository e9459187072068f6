#include "app/run.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "game/scenes.h"
#include "game/transcript.h"
#include "platform/log.h"
#include "platform/prefs_sqlite.h"

namespace courier {

int RunGame(const Options& options, std::ostream& out) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        platform::Log::Error("cannot create the save folder " + options.dataDir.string() + ": " + ec.message());
        return 1;
    }
    auto data = LoadGameData(options.assetsDir);
    if (!data) {
        platform::Log::Error("the game cannot start: its scene data in " + options.assetsDir.string() +
                             " is missing or malformed");
        return 1;
    }
    std::unique_ptr<platform::PrefsBackend> prefs = platform::SqlitePrefsBackend::Open(options.dataDir / "prefs.sqlite3");
    if (!prefs) {
        platform::Log::Error("the save in " + options.dataDir.string() + " cannot be opened; nothing will be saved");
        prefs = std::make_unique<platform::MemoryPrefsBackend>();
    }
    std::unique_ptr<platform::TimeSource> clock;
    if (options.fast)
        clock = std::make_unique<platform::FakeTimeSource>();
    else
        clock = std::make_unique<platform::SteadyTimeSource>();
    platform::Engine engine(std::move(clock), std::move(prefs));
    RegisterScenes(engine, std::make_shared<const GameData>(std::move(*data)));
    engine.LoadSceneNow(kGameplayScene);

    Transcript transcript(out);
    transcript.WatchGameplay(engine);
    constexpr float kFrame = 1.0f / 60.0f;
    while (!engine.quitRequested() && (options.seconds < 0 || engine.unscaledTime() < options.seconds)) {
        if (options.fast) {
            engine.StepFrame(kFrame);
        } else {
            auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            engine.Frame();
            std::this_thread::sleep_until(next);
        }
        transcript.Poll(engine);
    }
    engine.Quit();
    out << "saved to " << (options.dataDir / "prefs.sqlite3").string() << "\n";
    return 0;
}

}  // namespace courier
