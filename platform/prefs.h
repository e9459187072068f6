#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// The three kinds of value a preference can hold; a key holds exactly one of them at a time.
enum class PrefType { Int, Float, String };

/// One stored preference value. Only the field that matches `type` is meaningful; the makers leave the
/// others at their defaults.
struct PrefValue {
    PrefType type = PrefType::Int;
    int i = 0;
    float f = 0;
    std::string s;

    /// Makes an int value.
    static PrefValue Int(int value);
    /// Makes a float value.
    static PrefValue Float(float value);
    /// Makes a string value.
    static PrefValue String(std::string value);

    /// Equal when both have the same type and the same value in the field of that type (floats compare
    /// with `==`, so a NaN never equals anything); the unused fields are ignored.
    friend bool operator==(const PrefValue& a, const PrefValue& b);
};

/// One change to commit: the key and its new value, or std::nullopt meaning the key was deleted.
using PrefChange = std::pair<std::string, std::optional<PrefValue>>;

/// Where committed preference values live. A backend is used from one thread at a time.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    /// Returns every readable committed value. Called once when a store opens; entries that cannot be
    /// read are left out (and logged) but never removed from storage.
    virtual std::map<std::string, PrefValue> LoadAll() = 0;
    /// Applies all `changes` as one transaction: either every change lands or none does. Returns false
    /// when nothing was applied; `lastError()` then says why. It does not log the failure itself: the
    /// store reports a run of failures once rather than at every frame's save.
    virtual bool Commit(const std::vector<PrefChange>& changes) = 0;
    /// Deletes every key in one transaction. Returns false when nothing was deleted (`lastError()` says why).
    virtual bool Clear() = 0;
    /// Why the last failed `Commit` or `Clear` failed, in one line; empty after a success.
    virtual std::string lastError() const = 0;
};

/// A backend that keeps committed values in memory, for tests and for running without a save folder.
/// Its public fields let a test inspect and steer what the store did.
class MemoryPrefsBackend : public PrefsBackend {
public:
    /// The values as of the last successful commit; a test may fill it before building a store.
    std::map<std::string, PrefValue> committed;
    /// Number of successful `Commit` calls.
    int commitCount = 0;
    /// Number of `LoadAll` calls.
    int loadCount = 0;
    /// Number of successful `Clear` calls.
    int clearCount = 0;
    /// The changes passed to the last successful `Commit`, in the order they were given.
    std::vector<PrefChange> lastChanges;
    /// When set, the next `Commit` fails without applying anything (and resets the flag), the way a full
    /// disk would.
    bool failNextCommit = false;
    /// While set, every `Commit` fails without applying anything, the way a disk that stays full would.
    bool failEveryCommit = false;

    std::map<std::string, PrefValue> LoadAll() override;
    bool Commit(const std::vector<PrefChange>& changes) override;
    bool Clear() override;
    std::string lastError() const override { return error_; }

private:
    std::string error_;
};

/// Typed key/value preferences backed by a `PrefsBackend`. Reads and writes go to an in-memory copy and
/// are seen at once; nothing reaches the backend until `Save()`. Not thread-safe: use it from one thread.
/// Changes not yet saved are dropped (with a warning) when the store is destroyed.
class PrefStore {
public:
    /// Takes ownership of `backend` and loads all of its values at once. A null backend is logged as an
    /// error and replaced by a `MemoryPrefsBackend`, so the game keeps running without persistence.
    explicit PrefStore(std::unique_ptr<PrefsBackend> backend);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    PrefStore(PrefStore&&) = delete;
    PrefStore& operator=(PrefStore&&) = delete;

    /// The int stored at `key`, or `defaultValue` when the key is missing or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The float stored at `key`, or `defaultValue` when the key is missing or holds another type.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string stored at `key`, or `defaultValue` when the key is missing or holds another type.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    /// Stores an int at `key`, replacing whatever value and type it held.
    void SetInt(std::string_view key, int value);
    /// Stores a float at `key`, replacing whatever value and type it held. A NaN or an infinity cannot be
    /// saved (the next load would refuse it), so it is refused with a logged error and the key keeps its
    /// previous value.
    void SetFloat(std::string_view key, float value);
    /// Stores a string (any bytes) at `key`, replacing whatever value and type it held.
    void SetString(std::string_view key, std::string_view value);

    /// True when `key` currently holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// The type `key` currently holds, or std::nullopt when it is missing.
    std::optional<PrefType> TypeOf(std::string_view key) const;

    /// Removes `key`; the deletion is committed at the next `Save()`.
    void DeleteKey(std::string_view key);
    /// Removes every key; all the deletions are committed together by the next `Save()`.
    void DeleteAll();

    /// Calls `visit(key, value)` for every key held now, in key order (tools that audit the save).
    void ForEach(const std::function<void(const std::string& key, const PrefValue& value)>& visit) const {
        for (const auto& [key, value] : values_) visit(key, value);
    }

    /// True when something was written or deleted since the last successful `Save()`.
    bool dirty() const;
    /// Commits every pending change to the backend in one transaction. Returns true when the changes
    /// landed or there was nothing to save; on failure keeps them pending so a later call retries. The
    /// first failure of a run of failures is logged as an error naming the reason; the retries that fail
    /// after it stay quiet, and the first one that lands says that saving works again.
    bool Save();
    /// True from a failed `Save()` until one lands: the backend holds less than the game shows.
    bool failing() const { return failing_; }
    /// Why the last failed `Save()` failed (the backend's words); empty when none failed yet.
    const std::string& lastError() const { return lastError_; }

    /// The backend in use (the replacement memory backend if none was given). Valid while the store lives.
    PrefsBackend& backend();

private:
    const PrefValue* Find(std::string_view key) const;
    void Set(std::string_view key, PrefValue value);

    std::unique_ptr<PrefsBackend> backend_;
    std::map<std::string, PrefValue, std::less<>> values_;
    // Latest change per key since the last successful commit; a std::map keeps the commit order stable.
    std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
    bool failing_ = false;
    std::string lastError_;
};

}  // namespace platform
