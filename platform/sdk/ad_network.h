#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/sdk/main_thread_queue.h"

namespace platform::sdk {

/// The ad formats the game asks an ad network for.
enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, MRec = 3, AppOpen = 4 };
inline constexpr int kAdFormatCount = 5;

/// The format's name as the networks spell it ("INTER", "REWARDED", "BANNER", "MREC", "APPOPEN").
std::string_view AdFormatName(AdFormat format);

/// A paid impression as a network reports it: value in micros of `currencyCode`, and where it came from.
struct AdRevenue {
    AdFormat format = AdFormat::Interstitial;
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    std::string unitId;
    std::string networkName;
    std::string placement;
};

/// An ad-network SDK as the game reaches it. Every answer (the events below) arrives on the main thread
/// on a later frame than the call that caused it, never inside that call. Listeners are added with an
/// owner (`event.Add(this, ...)`) so a destroyed listener is never called.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    /// Starts the SDK; `onInitialized` fires on a later frame. Calling it again does nothing.
    virtual void Initialize() = 0;
    virtual bool isInitialized() const = 0;
    /// Starts loading `format` for `unitId`; `onLoaded` or `onLoadFailed` follows on a later frame.
    virtual void Load(AdFormat format, std::string_view unitId) = 0;
    /// True when an ad of `format` is loaded and can be shown now.
    virtual bool IsReady(AdFormat format) const = 0;
    /// Shows a loaded full-screen ad (interstitial, rewarded, app-open); with none ready the answer is
    /// `onDisplayFailed`. The ad is consumed: a new load is needed for the next one.
    virtual void Show(AdFormat format, std::string_view placement) = 0;
    /// Banner and medium rectangle: show, hide and destroy the view (a destroyed view needs a new load).
    virtual void ShowView(AdFormat format) = 0;
    virtual void HideView(AdFormat format) = 0;
    virtual void DestroyView(AdFormat format) = 0;
    virtual bool IsViewVisible(AdFormat format) const = 0;
    /// Delivers due answers; the SDK registry calls it once a frame.
    virtual void Pump() {}

    Event<> onInitialized;
    Event<AdFormat> onLoaded;
    Event<AdFormat, std::string> onLoadFailed;  // the error text
    Event<AdFormat> onDisplayed;
    Event<AdFormat, std::string> onDisplayFailed;
    Event<AdFormat> onClicked;
    Event<AdFormat> onHidden;  // the full-screen ad was closed
    Event<AdFormat> onRewardReceived;
    Event<const AdRevenue&> onRevenuePaid;
};

/// The local ad-network stand-in. In the running game it drives itself: loads succeed on the next frame,
/// a shown ad is a short full-screen panel that reports displayed at once (next frame), earns the reward
/// (rewarded ads) and closes after `adSeconds` of real time. Tests script it instead: turn `autoPlay` off
/// and call `Close`, `EarnReward`, `Click` or `FailDisplay`; make loads fail with `failLoads`. While the
/// device has no network (SdkRegistry::reachability) every load fails.
class SimulatedAdNetwork : public AdNetwork {
public:
    /// `name` is the network's name in revenue reports ("AppLovin", "Admob").
    explicit SimulatedAdNetwork(std::string name = "Simulated") : name_(std::move(name)) {}

    // ---- script (tests set these; the defaults are the self-driving game) ----
    /// When false, Initialize never answers (the SDK never comes up).
    bool initSucceeds = true;
    /// Per format: the next this-many loads fail ("No fill"); a negative count fails every load.
    std::array<int, kAdFormatCount> failLoads{};
    /// When true a shown ad plays by itself: displayed, then after `adSeconds` the reward (rewarded ads
    /// only) and the close.
    bool autoPlay = true;
    float adSeconds = 2.0f;
    /// Revenue reported for each displayed ad, in micros (0: none reported).
    std::int64_t revenueMicros = 0;

    // ---- test drivers for a shown ad (autoPlay off); each answer arrives on the next frame ----
    void EarnReward();
    void Close();
    void Click();
    /// Fails the ad on screen, or, with none on screen, the next Show.
    void FailDisplay(std::string error = "Display failed");
    /// Makes an ad of `format` ready at once, as if a load had finished (no onLoaded event).
    void MakeReady(AdFormat format) { ready_[Index(format)] = true; }
    /// Drops a loaded ad of `format` without telling the game, as an SDK does when an ad expires.
    void Expire(AdFormat format) { ready_[Index(format)] = false; }

    // ---- what the game asked (tests read) ----
    int initializeCalls = 0;
    std::array<int, kAdFormatCount> loadCalls{};
    /// Every Show, in order: format and placement.
    std::vector<std::pair<AdFormat, std::string>> shows;
    /// The unit id of the last load of each format.
    std::array<std::string, kAdFormatCount> lastUnitId{};
    /// The full-screen ad on screen, if any.
    bool showing() const { return showing_; }
    AdFormat showingFormat() const { return showingFormat_; }
    const std::string& name() const { return name_; }
    std::size_t pendingAnswers() const { return queue_.pending(); }

    // ---- AdNetwork ----
    void Initialize() override;
    bool isInitialized() const override { return initialized_; }
    void Load(AdFormat format, std::string_view unitId) override;
    bool IsReady(AdFormat format) const override { return ready_[Index(format)]; }
    void Show(AdFormat format, std::string_view placement) override;
    void ShowView(AdFormat format) override;
    void HideView(AdFormat format) override;
    void DestroyView(AdFormat format) override;
    bool IsViewVisible(AdFormat format) const override { return visible_[Index(format)]; }
    void Pump() override { queue_.Pump(); }

private:
    static std::size_t Index(AdFormat f) { return static_cast<std::size_t>(f); }
    void Finish(std::uint64_t show);

    std::string name_;
    MainThreadQueue queue_;
    bool initialized_ = false;
    bool initRequested_ = false;
    std::array<bool, kAdFormatCount> ready_{};
    std::array<bool, kAdFormatCount> visible_{};
    std::array<bool, kAdFormatCount> viewExists_{};
    bool showing_ = false;
    AdFormat showingFormat_ = AdFormat::Interstitial;
    std::string showingPlacement_;
    std::uint64_t showId_ = 0;  // the ad on screen; answers for an older one are dropped
    bool rewardGiven_ = false;
    bool failNextShow_ = false;
    std::string failNextShowError_;
};

}  // namespace platform::sdk
