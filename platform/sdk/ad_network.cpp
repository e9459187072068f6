/*
 * Simulates an ad network whose answers are scripted through public fields and calls such as
 * `FailDisplay`. Requests post most of their events to `queue_` instead of raising them inside the
 * call. A full-screen ad is loaded, used up by `Show`, then finished, closed or failed; all such
 * formats share one screen slot. Each accepted show gets a new id, by which work queued for an
 * older one is recognised and dropped. Banner and MRec views bypass that slot and keep their own
 * flags.
 */
#include "platform/sdk/ad_network.h"

#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"

namespace platform::sdk {

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::MRec:
            return "MREC";
        case AdFormat::AppOpen:
            return "APPOPEN";
    }
    return "UNKNOWN";
}

namespace {
bool IsView(AdFormat f) {
    return f == AdFormat::Banner || f == AdFormat::MRec;
}
}  // namespace

void SimulatedAdNetwork::Initialize() {
    ++initializeCalls;
    // The first call settles the outcome: after a failed one, changing `initSucceeds` and calling
    // again only raises the counter.
    if (initRequested_) return;
    initRequested_ = true;
    if (!initSucceeds) return;
    queue_.Post([this] {
        initialized_ = true;
        onInitialized.Invoke();
    });
}

void SimulatedAdNetwork::Load(AdFormat format, std::string_view unitId) {
    const std::size_t i = Index(format);
    ++loadCalls[i];
    lastUnitId[i] = std::string(unitId);
    // Decide now, so a script change after the call cannot alter an answer already under way.
    std::string error;
    if (unitId.empty()) {
        error = "Missing ad unit id";
    } else if (SdkRegistry::reachability() == Reachability::NotReachable) {
        error = "No network";
    } else if (failLoads[i] != 0) {
        // A positive count is used up one load at a time, so 2 fails two loads and lets the third
        // through; a negative one fails every load that gets this far. Loads refused for a missing
        // id or no network do not consume it.
        if (failLoads[i] > 0) --failLoads[i];
        error = "No fill";
    }
    queue_.Post([this, format, i, error] {
        if (!error.empty()) {
            // A failed reload leaves a view's ready flag as it was, but clears that of a
            // full-screen format.
            if (!IsView(format)) ready_[i] = false;
            onLoadFailed.Invoke(format, error);
            return;
        }
        if (IsView(format)) viewExists_[i] = true;
        ready_[i] = true;
        onLoaded.Invoke(format);
    });
}

void SimulatedAdNetwork::Show(AdFormat format, std::string_view placement) {
    // Recorded before any check, so refused calls are listed too.
    shows.emplace_back(format, std::string(placement));
    const std::size_t i = Index(format);
    if (IsView(format)) {
        Log::Error("ads: Show is for full-screen formats; use ShowView for " +
                   std::string(AdFormatName(format)));
        return;
    }
    // A refused show also uses up the loaded ad, so the format needs a new `Load`. The scripted
    // failure applies to one show and its text takes precedence; an ad already on screen is not
    // disturbed.
    if (!ready_[i] || showing_ || failNextShow_) {
        std::string error =
            failNextShow_ ? failNextShowError_ : (showing_ ? "Another ad is on screen" : "Ad not ready");
        failNextShow_ = false;
        ready_[i] = false;
        queue_.Post([this, format, error] { onDisplayFailed.Invoke(format, error); });
        return;
    }
    ready_[i] = false;
    showing_ = true;
    showingFormat_ = format;
    showingPlacement_ = std::string(placement);
    rewardGiven_ = false;
    const std::uint64_t id = ++showId_;
    // Copied now, so a later load or show cannot change the unit id or placement reported.
    AdRevenue revenue{format, revenueMicros, "USD", lastUnitId[i], name_, showingPlacement_};
    queue_.Post([this, format, id, revenue] {
        // Only a later accepted show changes the id, so an ad closed before this runs still
        // reports that it was displayed.
        if (id != showId_) return;
        onDisplayed.Invoke(format);
        if (revenue.valueMicros > 0) onRevenuePaid.Invoke(revenue);
    });
    if (autoPlay) queue_.Post([this, id] { Finish(id); }, adSeconds);
}

// The reward comes before the hidden event, and only if `EarnReward` has not already given it.
// `showing_` is cleared before `onHidden`, so a listener can show the next ad from there.
void SimulatedAdNetwork::Finish(std::uint64_t id) {
    if (id != showId_ || !showing_) return;  // closed or failed meanwhile
    const AdFormat format = showingFormat_;
    if (format == AdFormat::Rewarded && !rewardGiven_) {
        rewardGiven_ = true;
        onRewardReceived.Invoke(format);
    }
    showing_ = false;
    onHidden.Invoke(format);
}

// Grants the reward while the ad stays on screen. The flag is set at once, not when the event
// runs, so neither a second call nor `Finish` pays again.
void SimulatedAdNetwork::EarnReward() {
    if (!showing_ || showingFormat_ != AdFormat::Rewarded || rewardGiven_) return;
    rewardGiven_ = true;
    const std::uint64_t id = showId_;
    queue_.Post([this, id] {
        if (id == showId_) onRewardReceived.Invoke(AdFormat::Rewarded);
    });
}

// Frees the slot at once and gives no reward; only the event waits. If show 1 is closed and show 2
// starts, the pending `Finish(1)` sees id 2 and returns.
void SimulatedAdNetwork::Close() {
    if (!showing_) return;
    showing_ = false;
    const AdFormat format = showingFormat_;
    queue_.Post([this, format] { onHidden.Invoke(format); });
}

void SimulatedAdNetwork::Click() {
    if (!showing_) return;
    const AdFormat format = showingFormat_;
    queue_.Post([this, format] { onClicked.Invoke(format); });
}

// With an ad on screen this ends it now; otherwise the error is kept for the next full-screen
// `Show`.
void SimulatedAdNetwork::FailDisplay(std::string error) {
    if (!showing_) {
        failNextShow_ = true;
        failNextShowError_ = std::move(error);
        return;
    }
    showing_ = false;
    const AdFormat format = showingFormat_;
    queue_.Post([this, format, error = std::move(error)] { onDisplayFailed.Invoke(format, error); });
}

void SimulatedAdNetwork::ShowView(AdFormat format) {
    if (!IsView(format)) return;
    // A view asked for before it loaded appears once it loads, as the SDKs do.
    visible_[Index(format)] = true;
}

void SimulatedAdNetwork::HideView(AdFormat format) {
    if (IsView(format)) visible_[Index(format)] = false;
}

// Unlike hiding, this also drops the loaded state, so the view needs another `Load` as well as
// `ShowView`.
void SimulatedAdNetwork::DestroyView(AdFormat format) {
    if (!IsView(format)) return;
    const std::size_t i = Index(format);
    visible_[i] = false;
    viewExists_[i] = false;
    ready_[i] = false;
}

}  // namespace platform::sdk
