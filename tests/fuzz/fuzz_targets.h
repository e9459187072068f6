#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Entry points for every parser of input from outside the program. Each takes arbitrary bytes, must
// never crash, hang or trip a sanitizer, and aborts (through a failed check) when the parser breaks a
// promise of its own. libFuzzer drives them in the fuzzing build; the replay test runs the kept inputs
// through them in every build.
namespace courier::fuzz {

/// Byte 0 picks one of the scene-data files (`SceneDataFiles()[byte % count]`), the rest replaces its
/// text in a copy of the shipped data. Data the loader accepts is then played for two seconds of the
/// gameplay scene.
int SceneData(const std::uint8_t* data, std::size_t size);
/// The shipped scene-data files' names, in byte order (the order `SceneData`'s first byte picks from).
std::vector<std::string> SceneDataFiles();

/// Lines of text become the values of every remote key the game reads, on both remote-config services;
/// the holders read them and what they keep must be usable numbers.
int RemoteValues(const std::uint8_t* data, std::size_t size);

/// The bytes describe rows of a save's `prefs` table (keys, type names, values of any storage class);
/// the save loader reads them. What it accepts must survive a commit unchanged, and it must leave every
/// row in the file.
int SaveRows(const std::uint8_t* data, std::size_t size);

}  // namespace courier::fuzz
