#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

/// Loads and shows the second network's app-open ad. A plain object made on first use and kept for the
/// run; the second network's host passes it the SDK's answers.
class AppOpenAdManager {
public:
    static AppOpenAdManager& Instance();

    /// The app-open unit id; empty: the SDK setting, read on first use.
    std::string adUnitId;
    /// An app-open ad has loaded and has not been shown yet.
    bool hasAd = false;
    /// An app-open ad is on screen (from its show until its close or failure).
    bool isShowingAd = false;
    /// A load is under way.
    bool isRequesting = false;

    /// Forgets the current ad and loads a new one.
    void LoadAOA();
    /// Shows the loaded ad, unless ads are removed, the first delivery is not made yet, or one is on
    /// screen; with none loaded it starts a load. A loaded ad the SDK can no longer show is replaced.
    void ShowAdIfAvailable();

    // SDK answers.
    void OnLoadAnswered(bool loaded);
    void OnOpened();
    void OnClosed();
    void OnFailedToPresent();

    static void ResetStatics();

private:
    static inline std::unique_ptr<AppOpenAdManager> instance_;
};

/// Asks for an app-open ad whenever the app comes back to the foreground, unless a full-screen ad of
/// either network is up. The first object stays; a later copy destroys its own object.
class AppOpenAdLauncher : public platform::Behaviour {
public:
    static inline platform::Ref<AppOpenAdLauncher> Instance;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    /// The first app-open load, once the second network's SDK is up.
    void LoadAppOpen();
};

}  // namespace courier
