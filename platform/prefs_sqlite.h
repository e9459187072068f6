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
    /// is not a readable preferences database is kept as "<path>.corrupt-<n>" (first free n, together with
    /// its -wal/-shm/-journal files) and replaced by a fresh one, with an error logged naming both paths.
    /// Returns nullptr, logged, when no usable database can be had (unwritable folder, file locked by
    /// another process); the file is then left untouched.
    static std::unique_ptr<SqlitePrefsBackend> Open(const std::filesystem::path& path);

    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    /// Reads every row. A row whose type is unknown, whose value has the wrong storage class, or whose
    /// number does not fit the type is skipped with one warning naming its key, and is left in the file.
    std::map<std::string, PrefValue> LoadAll() override;
    /// Writes `changes` inside one BEGIN IMMEDIATE ... COMMIT; on any error rolls back and returns false.
    bool Commit(const std::vector<PrefChange>& changes) override;
    /// Deletes every row in one transaction; on error rolls back and returns false.
    bool Clear() override;

    /// The file this backend writes to.
    const std::filesystem::path& path() const { return path_; }

private:
    SqlitePrefsBackend(std::filesystem::path path, sqlite3* db);

    bool Prepare();
    // Runs `body` between BEGIN IMMEDIATE and COMMIT, rolling back if either it or the commit fails.
    template <typename Body>
    bool InTransaction(const char* what, Body&& body);
    bool Step(sqlite3_stmt* statement, const char* what);
    void LogError(const std::string& what) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};

}  // namespace platform
