#include "app/run.h"

#include <csignal>
#include <string>
#include <system_error>

#include "app/monkey.h"
#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "game/autoplay.h"
#include "game/scenes.h"
#include "game/transcript.h"
#include "platform/folder_lock.h"
#include "platform/log.h"
#include "platform/prefs_sqlite.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/view.h"
#include "services/remote_config.h"

#ifdef COURIER_DESKTOP
#include "platform/desktop/window_view.h"
#endif

namespace courier {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// SIGINT and SIGTERM end the run the way a quit does: the frame ends, the save is committed and the
// transcript flushed. The handlers are one-shot, so a second Ctrl-C stops a game stuck in shutdown at once;
// the save stays whole either way, each commit being one transaction.
class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int received() const { return g_stopSignal; }

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

/// The run's frames as the transcript shows them, and as the window draws them when there is one; a
/// monkey, when one is asked for, touches before each frame and checks the game after it is shown, ending
/// the run when it is done or something broke.
class RunView : public platform::View {
public:
    RunView(platform::View& screen, platform::View* window, Monkey* monkey, bool& done)
        : screen_(screen), window_(window), monkey_(monkey), done_(done) {}
    void PollInput(platform::Engine& engine) override {
        if (monkey_) monkey_->BeforeFrame();
        screen_.PollInput(engine);
        if (window_) window_->PollInput(engine);
    }
    void Present(platform::Engine& engine) override {
        // The monkey's screens would print by the hundred thousand; it says what broke instead.
        if (!monkey_) screen_.Present(engine);
        if (window_) window_->Present(engine);
        if (monkey_ && !monkey_->AfterFrame()) done_ = true;
    }

private:
    platform::View& screen_;
    platform::View* window_;
    Monkey* monkey_;
    bool& done_;
};

// The network as the command line set it, and the remote values the services' servers answer with.
void ConnectServices(const Options& options) {
    platform::Screen::SetCurrentRefreshRate({static_cast<unsigned>(options.refreshRate), 1});
    const std::filesystem::path remoteFile =
        options.remoteFile.empty() ? options.dataDir / "remote_config.json" : options.remoteFile;
    if (options.offline) {
        platform::sdk::SdkRegistry::SetReachability(platform::sdk::Reachability::NotReachable);
        platform::Log::Info("offline: the remote values in " + remoteFile.string() +
                            " are not fetched; the built-in defaults stay");
        return;
    }
    std::error_code ec;
    if (options.remoteFile.empty() && !std::filesystem::exists(remoteFile, ec)) {
        platform::Log::Info("no remote values in " + remoteFile.string() + "; the built-in defaults stay");
        return;
    }
    if (auto values = RemoteValues::Load(remoteFile)) values->Publish();
}

}  // namespace

int RunGame(const Options& options, std::ostream& out) {
    StopSignals signals;  // from the start: a signal during set-up still ends in a clean quit
    // The data first: a game refused for its data leaves no empty save folder behind.
    auto data = LoadGameData(options.assetsDir);
    if (!data) {
        platform::Log::Error("the game cannot start: its scene data in " + options.assetsDir.string() +
                             " is missing or malformed");
        return kExitNotStarted;
    }
#ifdef COURIER_DESKTOP
    std::unique_ptr<platform::desktop::WindowView> window;
    if (options.window) {
        std::string why;
        window = platform::desktop::WindowView::Open({.title = "courier", .fast = options.fast}, why);
        if (!window) {
            platform::Log::Error("the game cannot open its window: " + why);
            return kExitNotStarted;
        }
    }
#else
    if (options.window) {
        platform::Log::Error("this build of the game has no window (SDL2, Dear ImGui or OpenGL were missing)");
        return kExitNotStarted;
    }
#endif
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        platform::Log::Error("cannot create the save folder " + options.dataDir.string() + ": " +
                             ec.message());
        return kExitNotStarted;
    }
    const std::filesystem::path savePath = options.dataDir / "prefs.sqlite3";
    // Two games on one save would each overwrite the other's progress without a word.
    platform::FolderLock lock(options.dataDir);
    if (lock.state() == platform::FolderLock::State::HeldElsewhere) {
        platform::Log::Error("another game is running on the save folder " + options.dataDir.string() +
                             " (it holds " + lock.file().string() + "); this one does not start");
        return kExitNotStarted;
    }
    if (lock.state() == platform::FolderLock::State::Failed)
        platform::Log::Warning(lock.error() + "; a second game on this save folder would not be noticed");
    std::unique_ptr<platform::PrefsBackend> prefs = platform::SqlitePrefsBackend::Open(savePath);
    const bool persistent = prefs != nullptr;
    if (!persistent) prefs = std::make_unique<platform::MemoryPrefsBackend>();  // Open said why, once
    std::unique_ptr<platform::TimeSource> clock;
    if (options.fast)
        clock = std::make_unique<platform::FakeTimeSource>();
    else
        clock = std::make_unique<platform::SteadyTimeSource>();
    platform::Engine engine(std::move(clock), std::move(prefs));
    platform::Debug::SetEnabled(GlobalConstant::useLogs);
    // SDK stand-ins first: the remote-config holders listen to them as soon as they are enabled.
    platform::sdk::SdkRegistry::InstallFileBacked(options.dataDir, data->sdk);
    ConnectServices(options);
    RegisterScenes(engine, std::make_shared<const GameData>(std::move(*data)));

    // The monkey's run would print screens by the hundred thousand; it prints what broke instead.
    std::ostream nowhere(nullptr);
    Transcript transcript(options.monkeyPresses > 0 ? nowhere : out);
    if (options.monkeyPresses > 0 && PrefsManager::tutorialStatus() == 0) {
        // Random touches would rarely raise the phone on a vehicle, which the first run's offers wait for:
        // the monkey plays as a returning player and says so.
        transcript.Note(engine, "monkey: this save is on its first run; playing as a returning player (\"tutorial\" 1)");
        PrefsManager::tutorialStatus(1);
    }
    // The game starts where a player meets it, at the start-up scene; the monkey's touches are for play,
    // so it starts there (the menu's play button brings it back when it leaves).
    engine.LoadSceneNow(options.monkeyPresses > 0 ? kGameplayScene : kStartupScene);
    static_cast<platform::View&>(transcript).Present(engine);
    platform::View* windowView = nullptr;
#ifdef COURIER_DESKTOP
    windowView = window.get();
    if (window) window->Present(engine);
#endif

    bool done = false, gaveUp = false;
    if (options.autoplay) {
        platform::GameObject* playerObject = engine.CreateObject("AutoPlayer");
        engine.DontDestroyOnLoad(playerObject);  // it plays through every scene the run passes
        auto* player = playerObject->AddComponent<AutoPlayer>();
        player->deliveriesWanted = options.deliveries;
        player->onDone = [&done] { done = true; };
        player->onGiveUp = [&done, &gaveUp](const std::string& why) {
            // Also on the error stream: a harness that drops the transcript still learns why the run ended.
            platform::Log::Warning("autoplay gave up: " + why);
            done = gaveUp = true;
        };
        player->note = [&transcript, &engine](const std::string& line) { transcript.Note(engine, line); };
    }

    std::unique_ptr<Monkey> monkey = Monkey::For(options, engine, out);
    RunView runView(transcript, windowView, monkey.get(), done);
    platform::RunFrames(
        engine, runView,
        [&] {
            return !done && !signals.received() &&
                   (options.seconds < 0 || engine.unscaledTime() < options.seconds);
        },
        options.fast);
    const int signal = signals.received();
#ifdef COURIER_DESKTOP
    if (window && !options.screenshot.empty()) {
        std::string why;
        if (window->SaveScreenshot(engine, options.screenshot, why))
            transcript.Note(engine, "screenshot saved to " + options.screenshot.string());
        else
            platform::Log::Error("screenshot not saved: " + why);
    }
#endif
    if (signal)
        transcript.Note(
            engine, signal == SIGINT ? "interrupted (SIGINT): quitting" : "terminated (SIGTERM): quitting");
    // One line for whoever checks that a long run leaves no more behind than it began with.
    transcript.Note(engine, "live objects at quit: " + std::to_string(engine.objectCount()));
    engine.Quit();
    platform::sdk::SdkRegistry::Reset();
    int code = signal ? 128 + signal : gaveUp ? kAutoplayGaveUp : kExitOk;
    if (!persistent) {
        out << "nothing was saved: the save " << savePath.string() << " could not be opened\n";
        code = kExitNotSaved;
    } else if (engine.prefs().failing()) {
        out << "not saved: " << engine.prefs().lastError() << "; " << savePath.string()
            << " keeps the state of its last successful save\n";
        code = kExitNotSaved;
    } else {
        out << "saved to " << savePath.string() << "\n";
    }
    out.flush();
    // A broken invariant is what a monkey run is for; it outranks how the run ended.
    return monkey && monkey->broken() ? kExitInvariantBroken : code;
}

}  // namespace courier
