#include "app/run.h"

#include <system_error>

#include "app/monkey.h"
#include "game/autoplay.h"
#include "game/scenes.h"
#include "game/transcript.h"
#include "platform/log.h"
#include "platform/prefs_sqlite.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/view.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"

namespace courier {

namespace {

/// The run's frames as the transcript shows them; a monkey, when one is asked for, touches before each
/// frame and checks the game after it is shown, ending the run when it is done or something broke.
class RunView : public platform::View {
public:
    RunView(platform::View& screen, Monkey* monkey, bool& done) : screen_(screen), monkey_(monkey), done_(done) {}
    void PollInput(platform::Engine& engine) override {
        if (monkey_) monkey_->BeforeFrame();
        screen_.PollInput(engine);
    }
    void Present(platform::Engine& engine) override {
        // The monkey's screens would print by the hundred thousand; it says what broke instead.
        if (!monkey_) screen_.Present(engine);
        if (monkey_ && !monkey_->AfterFrame()) done_ = true;
    }

private:
    platform::View& screen_;
    Monkey* monkey_;
    bool& done_;
};

}  // namespace

int RunGame(const Options& options, std::ostream& out) {
    // The data first: a game refused for its data leaves no empty save folder behind.
    auto data = LoadGameData(options.assetsDir);
    if (!data) {
        platform::Log::Error("the game cannot start: its scene data in " + options.assetsDir.string() +
                             " is missing or malformed");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        platform::Log::Error("cannot create the save folder " + options.dataDir.string() + ": " +
                             ec.message());
        return 1;
    }
    std::unique_ptr<platform::PrefsBackend> prefs =
        platform::SqlitePrefsBackend::Open(options.dataDir / "prefs.sqlite3");
    if (!prefs) {
        platform::Log::Error("the save in " + options.dataDir.string() +
                             " cannot be opened; nothing will be saved");
        prefs = std::make_unique<platform::MemoryPrefsBackend>();
    }
    std::unique_ptr<platform::TimeSource> clock;
    if (options.fast)
        clock = std::make_unique<platform::FakeTimeSource>();
    else
        clock = std::make_unique<platform::SteadyTimeSource>();
    platform::Engine engine(std::move(clock), std::move(prefs));
    platform::Debug::enabled = GlobalConstant::useLogs;
    // SDK stand-ins first: the remote-config holders listen to them as soon as they are enabled.
    platform::sdk::SdkRegistry::InstallFileBacked(options.dataDir, data->sdk);
    RegisterScenes(engine, std::make_shared<const GameData>(std::move(*data)));

    // The monkey's run would print screens by the hundred thousand; it prints what broke instead.
    std::ostream nowhere(nullptr);
    Transcript transcript(options.monkeyPresses > 0 ? nowhere : out);
    if ((options.autoplay || options.monkeyPresses > 0) && PrefsManager::tutorialStatus() == 0) {
        // The first run's offers wait for the phone to be raised on a vehicle, which autoplay cannot ride
        // yet: it plays as a returning player and says so.
        transcript.Note(
            engine,
            std::string(options.autoplay ? "autoplay" : "monkey") +
                ": this save is on its first run; playing as a returning player (\"tutorial\" 1)");
        PrefsManager::tutorialStatus(1);
    }
    engine.LoadSceneNow(kGameplayScene);
    static_cast<platform::View&>(transcript).Present(engine);

    bool done = false, gaveUp = false;
    if (options.autoplay) {
        auto* player = engine.CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
        player->deliveriesWanted = options.deliveries;
        player->onDone = [&done] { done = true; };
        player->onGiveUp = [&done, &gaveUp](const std::string&) { done = gaveUp = true; };
        player->note = [&transcript, &engine](const std::string& line) { transcript.Note(engine, line); };
    }

    std::unique_ptr<Monkey> monkey = Monkey::For(options, engine, out);
    RunView runView(transcript, monkey.get(), done);
    platform::RunFrames(
        engine, runView,
        [&] { return !done && (options.seconds < 0 || engine.unscaledTime() < options.seconds); },
        options.fast);
    engine.Quit();
    platform::sdk::SdkRegistry::Reset();
    out << "saved to " << (options.dataDir / "prefs.sqlite3").string() << "\n";
    if (gaveUp) return kAutoplayGaveUp;
    return monkey && monkey->broken() ? Monkey::kBrokenExitCode : 0;
}

}  // namespace courier
