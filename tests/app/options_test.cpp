/*
 * Feeds command lines to ParseOptions and checks both outcomes: a filled Options, or an empty
 * result with an error text naming the problem. It also checks how the default save folder is
 * derived from the environment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace courier {
namespace {

// ParseOptions expects argv as main receives it, with the program name at index 0, so a name is
// put in front: one argument arrives as a count of 2. The vector is taken by value, so the
// caller's list stays unchanged.
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "courier");
    return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(Options, GoodCommandLines) {
    std::string error;
    auto o = Parse({"--data-dir", "/tmp/save", "--seconds", "3", "--fast"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataDir, "/tmp/save");
    EXPECT_EQ(o->seconds, 3.0);
    EXPECT_TRUE(o->fast);
    EXPECT_FALSE(o->autoplay);

    o = Parse({"--autoplay", "--deliveries", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->deliveries, 3);
    EXPECT_LT(o->seconds, 0);  // no time limit unless asked

    o = Parse({"--monkey", "20000", "--seed", "4294967295", "--fast"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->monkeyPresses, 20000);
    // This is 2^32 - 1, the largest seed accepted; the table of refusals below holds the next
    // number, 4294967296.
    EXPECT_EQ(o->seed, 4294967295u);

    o = Parse({"--remote", "/tmp/values.json", "--offline", "--refresh-rate", "144"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->remoteFile, "/tmp/values.json");
    EXPECT_TRUE(o->offline);
    EXPECT_EQ(o->refreshRate, 144);

    o = Parse({"--window", "--autoplay", "--screenshot", "/tmp/shot.png"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->window);
    EXPECT_EQ(o->screenshot, "/tmp/shot.png");

    o = Parse({"--help"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
}

// The cases cover unknown options, missing or empty values, numbers out of range or with trailing
// characters, and options that need or exclude another. For a bad number the error must quote the
// text as typed, so "3x" is not quietly read as 3.
TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seconds"}, "--seconds needs"},
        {{"--seconds", "abc"}, "'abc'"},
        {{"--seconds", "-1"}, "'-1'"},
        {{"--seconds", "nan"}, "'nan'"},
        {{"--seconds", "3x"}, "'3x'"},
        {{"--data-dir"}, "--data-dir needs"},
        {{"--data-dir", ""}, "empty"},
        {{"--remote"}, "--remote needs"},
        {{"--refresh-rate", "0"}, "'0'"},
        {{"--refresh-rate", "60.5"}, "'60.5'"},
        {{"--remote", ""}, "empty"},
        {{"--autoplay", "--deliveries", "0"}, "'0'"},
        {{"--deliveries", "2"}, "needs --autoplay"},
        {{"--monkey", "0"}, "'0'"},
        {{"--monkey", "1e3"}, "'1e3'"},
        {{"--monkey", "10", "--seed", "-1"}, "'-1'"},
        {{"--monkey", "10", "--seed", "4294967296"}, "'4294967296'"},
        {{"--seed", "7"}, "needs --monkey"},
        {{"--monkey", "10", "--autoplay"}, "choose one"},
        {{"--screenshot", "/tmp/shot.png"}, "needs --window"},
        {{"--window", "--screenshot"}, "--screenshot needs"},
        {{"--window", "--screenshot", ""}, "empty"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by the previous one cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(Options, DefaultSaveFolderFollowsXdg) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // below.
    std::string keep = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(DefaultSaveFolder(), std::filesystem::path("/tmp/xdg-test/courier"));
    unsetenv("XDG_DATA_HOME");
    // The fallback is built on HOME, so it is checked only where HOME is set.
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(DefaultSaveFolder(), std::filesystem::path(home) / ".local/share/courier");
    }
    // If the variable was absent at the start, the unsetenv above has already restored that state.
    if (old) setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

}  // namespace
}  // namespace courier
