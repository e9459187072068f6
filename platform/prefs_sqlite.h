#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// Keeps preferences in a SQLite file: one row per key in table `prefs(key, type, value)`, with type
/// 'int' / 'float' / 'string' and the value stored as INTEGER / REAL / TEXT, so a save can be inspected
/// with the `sqlite3` tool. Holds the file open until destroyed; use it from one thread at a time.
class SqlitePrefsBackend : public PrefsBackend {
public:
    /// Opens or creates the preferences database at `path` (creating missing parent folders). A file that
    /// SQLite reports as not a database or as corrupt, or that holds tables other than ours, is kept as
    /// "<path>.corrupt-<n>" (first free n, together with its -wal/-shm/-journal files) and replaced by a
    /// fresh one, with an error logged naming both paths. Returns nullptr, logged, when the machine stands
    /// in the way (full disk, I/O error, read-only or unreadable file or folder, a lock held elsewhere);
    /// the file is then left untouched. `vfs` names a registered SQLite VFS to use instead of the
    /// default one (tests use it to stand in for a failing disk).
    static std::unique_ptr<SqlitePrefsBackend> Open(const std::filesystem::path& path,
                                                    const char* vfs = nullptr);

    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    /// Reads every row. A row whose type is unknown, whose value has the wrong storage class, or whose
    /// number does not fit the type (an int out of range, a float beyond the float range, infinite or
    /// NaN) is skipped with one warning naming its key. It stays in the file until that key is next
    /// saved, which replaces it.
    std::map<std::string, PrefValue> LoadAll() override;
    /// Writes `changes` inside one BEGIN IMMEDIATE ... COMMIT; on any error rolls back and returns false.
    bool Commit(const std::vector<PrefChange>& changes) override;
    /// Deletes every row in one transaction; on error rolls back and returns false.
    bool Clear() override;
    std::string lastError() const override { return error_; }

    /// The file this backend writes to.
    const std::filesystem::path& path() const { return path_; }

private:
    SqlitePrefsBackend(std::filesystem::path path, sqlite3* db);

    bool Prepare();
    // Runs `body` between BEGIN IMMEDIATE and COMMIT, rolling back if either it or the commit fails.
    template <typename Body>
    bool InTransaction(const char* what, Body&& body);
    bool Step(sqlite3_stmt* statement, const char* what);
    std::string Describe(const std::string& what) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::string error_;  // why the last Commit or Clear failed; empty after a success
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};

}  // namespace platform
