#pragma once

#include <map>
#include <ostream>
#include <string>

#include "platform/engine.h"

namespace courier {

/// Prints what a player would see change: every visible UI text, by its object path, when its content
/// or visibility changes. The headless game's only screen.
class Transcript {
public:
    explicit Transcript(std::ostream& out) : out_(out) {}
    /// Reads the starting state of the gameplay scene's texts and prints it.
    void WatchGameplay(platform::Engine& engine) { Poll(engine); }
    /// Prints the texts that changed since the last poll.
    void Poll(platform::Engine& engine);
    /// Prints a line of its own (a note from the autoplayer, say), stamped with the game time.
    void Note(platform::Engine& engine, const std::string& line);

private:
    std::ostream& out_;
    std::map<std::string, std::string> shown_;
    bool adShowing_[2] = {false, false};  // primary and second network
};

/// Path of an object from its root, names joined by '/'.
std::string PathOf(const platform::GameObject* object);

}  // namespace courier
