#pragma once

#include <map>
#include <ostream>
#include <string>

#include "platform/engine.h"
#include "platform/view.h"
#include "world/pedistrion_controller.h"

namespace courier {

/// The headless view: prints what a player would see change, every visible UI text by its object path
/// when its content or visibility changes, and full-screen ads and banners coming and going. It takes no input (the
/// autoplayer plays inside the game).
class Transcript : public platform::View {
public:
    explicit Transcript(std::ostream& out) : out_(out) {}
    void PollInput(platform::Engine&) override {}
    /// Prints the texts that changed since the last present; the first prints every visible one.
    void Present(platform::Engine& engine) override;
    /// Prints a line of its own (a note from the autoplayer, say), stamped with the game time.
    void Note(platform::Engine& engine, const std::string& line);

private:
    std::ostream& out_;
    std::map<std::string, std::string> shown_;
    bool adShowing_[2] = {false, false};  // primary and second network
    bool viewShowing_[2][2] = {};         // per network: banner, medium rectangle
    std::string sky_;                      // the sky's two images as last printed
    /// A fuel or stamina bar as last printed: its level in tenths and the level itself.
    struct MeterShown {
        int tenth = -1;
        float level = 0;
    };
    std::map<std::string, MeterShown> meters_;
    std::map<std::string, bool> pickUps_;  // by path: used already
    void PresentMeter(platform::Engine& engine, const std::string& path, const std::string& what,
                      const std::string& text, float level, float max);
    /// Seconds between two counts of the pedestrians awake near the player.
    static constexpr float kPedestrianCountSeconds = 30.0f;
    static constexpr float kFirstPedestrianCountSeconds = 8.0f;
    void ReportPedestrians(platform::Engine& engine, PedistrionManager* people);
    platform::Ref<PedistrionManager> people_;  // the scene's pedestrians as last reported
    int bumpsSeen_ = 0, knockDownsSeen_ = 0, awakeShown_ = -1;
    float awakeShownAt_ = 0;
};

/// Path of an object from its root, names joined by '/'.
std::string PathOf(const platform::GameObject* object);

}  // namespace courier
