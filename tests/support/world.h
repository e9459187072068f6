/*
 * Gives each test a private engine driven by hand, with time that moves only when the test steps
 * it and preferences held in memory. The step methods advance the engine, and the Saved methods
 * look directly at the backend's committed values, so a test sees what was really saved and not
 * what is merely pending.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/prefs.h"

namespace testing_support {

/// A fresh headless engine per test: fake clock, in-memory preferences. Step frames, read saved keys.
class World {
public:
    World() {
        auto backend = std::make_unique<platform::MemoryPrefsBackend>();
        // Taken before the move below, which leaves the local pointer null.
        prefsBackend = backend.get();
        engine = std::make_unique<platform::Engine>(std::make_unique<platform::FakeTimeSource>(),
                                                    std::move(backend));
    }
    /// Starts from committed save values, as a returning player would.
    template <class F>
    explicit World(F&& seedSave) {
        auto backend = std::make_unique<platform::MemoryPrefsBackend>();
        // Seeding comes before the engine is built, so the engine finds these values from its
        // start.
        seedSave(*backend);
        prefsBackend = backend.get();
        engine = std::make_unique<platform::Engine>(std::make_unique<platform::FakeTimeSource>(),
                                                    std::move(backend));
    }

    platform::Engine& e() { return *engine; }
    void Step(float seconds = 1.0f / 60.0f) { engine->StepFrame(seconds); }
    void Frames(int n, float seconds = 1.0f / 60.0f) {
        // Passes the same step length to each frame; a count of zero or less steps nothing.
        for (int i = 0; i < n; ++i) engine->StepFrame(seconds);
    }
    void Seconds(float seconds, float frame = 1.0f / 60.0f) { engine->StepSeconds(seconds, frame); }

    /// The committed (on-disk) value of an int key, or `def` when absent or of another type.
    int SavedInt(std::string_view key, int def = 0) const {
        auto it = prefsBackend->committed.find(std::string(key));
        // The type must match as well: a key saved as a float yields `def` here and is not
        // converted.
        return it != prefsBackend->committed.end() && it->second.type == platform::PrefType::Int
                   ? it->second.i
                   : def;
    }
    float SavedFloat(std::string_view key, float def = 0) const {
        auto it = prefsBackend->committed.find(std::string(key));
        return it != prefsBackend->committed.end() && it->second.type == platform::PrefType::Float
                   ? it->second.f
                   : def;
    }
    std::string SavedString(std::string_view key, std::string def = "") const {
        auto it = prefsBackend->committed.find(std::string(key));
        return it != prefsBackend->committed.end() && it->second.type == platform::PrefType::String
                   ? it->second.s
                   : def;
    }
    // True for a value of any type, so it can tell a missing key from one whose type made a getter
    // return its default.
    bool Saved(std::string_view key) const { return prefsBackend->committed.count(std::string(key)) > 0; }

    std::unique_ptr<platform::Engine> engine;
    // Not owned: the engine received the backend, so this pointer must not be used after the
    // engine is gone.
    platform::MemoryPrefsBackend* prefsBackend = nullptr;
};

}  // namespace testing_support
