#include "platform/prefs_sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";

// The files SQLite keeps next to a database. They belong to it: a -wal or -journal left behind next to a
// fresh file would be replayed into it, so they move aside together with the database.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Gives up on a corrupt file after this many set-aside copies rather than searching forever.
constexpr int kMaxAsideCopies = 10000;

// How long to wait for another process (a second game instance, the sqlite3 tool) to release the file.
constexpr int kBusyTimeoutMs = 2000;

enum class Verdict {
    Ok,
    NotOurs,      // SQLite says the file is not a database, or it holds someone else's tables: set it aside
    Unavailable,  // the machine is in the way (full disk, I/O, permissions, locks): leave the file alone
};

// Only SQLite's own verdict on the bytes condemns a file. Everything else (a full disk, an I/O error, a
// read-only file or folder, a lock held elsewhere, a refused permission) says nothing about the save, and
// renaming a good save aside for it would throw the player's progress away.
Verdict Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Verdict::NotOurs;
        default:
            return Verdict::Unavailable;
    }
}

struct Attempt {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Ok;
    std::string reason;
};

using Rows = std::vector<std::vector<std::string>>;

// SQLite's diagnostics can run to many lines; a log line should stay one readable line.
std::string OneLine(std::string text) {
    constexpr std::size_t kMaxLength = 200;
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
    return text;
}

// SQLite's message, with the system's own words when the system refused: "disk I/O error" alone does not
// tell a player that the disk is full.
std::string ErrorText(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    if (const int system = sqlite3_system_errno(db); system != 0)
        text += " (" + std::string(std::strerror(system)) + ")";
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Runs fixed SQL (never built from outside input) and collects every column of every row as text.
int Query(sqlite3* db, const char* sql, Rows* rows) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!rows) continue;
        std::vector<std::string>& row = rows->emplace_back();
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.emplace_back(
                text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c)))
                     : std::string());
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens `path` and checks, before writing anything to it, that it is empty or holds our table, so a
// foreign or damaged file is set aside exactly as it was found.
Attempt TryOpen(const fs::path& path, const char* vfs) {
    Attempt attempt;
    auto failAs = [&](Verdict verdict, std::string reason) {
        attempt.verdict = verdict;
        attempt.reason = std::move(reason);
        sqlite3_close_v2(attempt.db);
        attempt.db = nullptr;
        return attempt;
    };
    auto fail = [&](int rc, std::string reason) { return failAs(Classify(rc), std::move(reason)); };
    auto failSql = [&](int rc, const char* doing) {
        return fail(rc, std::string(doing) + ": " + ErrorText(attempt.db));
    };

    int rc =
        sqlite3_open_v2(path.string().c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (rc != SQLITE_OK) return fail(rc, attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);

    Rows tables;
    rc = Query(attempt.db,
               "SELECT name, name = 'prefs' COLLATE NOCASE FROM sqlite_master "
               "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
               &tables);
    if (rc != SQLITE_OK) return failSql(rc, "reading the table list");
    // SQLite falls back to read-only when the file refuses writing; every save would then fail.
    if (sqlite3_db_readonly(attempt.db, "main") == 1)
        return failAs(Verdict::Unavailable, "the file cannot be written (read-only file or folder)");
    bool hasPrefs = false;
    for (const auto& row : tables) hasPrefs = hasPrefs || row.at(1) == "1";
    if (!hasPrefs && !tables.empty())
        return failAs(Verdict::NotOurs,
                      "it holds other tables (such as '" + tables[0].at(0) + "') but no prefs table");

    if (hasPrefs) {
        Rows columns;  // cid, name, type, notnull, dflt_value, pk
        rc = Query(attempt.db, "PRAGMA table_info(prefs)", &columns);
        if (rc != SQLITE_OK) return failSql(rc, "reading the prefs columns");
        // SQL names ignore case, so a table made as prefs(KEY, Type, Value) is ours all the same.
        bool shaped = columns.size() == 3 && SameName(columns[0].at(1), "key") && columns[0].at(5) == "1" &&
                      SameName(columns[1].at(1), "type") && SameName(columns[2].at(1), "value");
        if (!shaped) {
            std::string names;
            for (const auto& column : columns) names += (names.empty() ? "" : ", ") + column.at(1);
            return failAs(Verdict::NotOurs, "its prefs table has unexpected columns (" + names + ")");
        }
    }

    Rows check;
    rc = Query(attempt.db, "PRAGMA quick_check(1)", &check);
    if (rc != SQLITE_OK) return failSql(rc, "checking the file");
    if (check.empty() || check[0].at(0) != "ok")
        return failAs(Verdict::NotOurs,
                      "integrity check failed: " + OneLine(check.empty() ? "no answer" : check[0].at(0)));

    Rows mode;
    rc = Query(attempt.db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return failSql(rc, "switching to WAL");
    if (mode.empty() || mode[0].at(0) != "wal")
        Log::Warning("prefs: '" + path.string() + "' could not use WAL journaling (got '" +
                     (mode.empty() ? "" : mode[0].at(0)) + "'); saves still work but are slower");
    rc = Query(attempt.db, "PRAGMA synchronous=NORMAL", nullptr);
    if (rc != SQLITE_OK) return failSql(rc, "setting synchronous mode");
    rc = Query(attempt.db, kCreateTable, nullptr);
    if (rc != SQLITE_OK) return failSql(rc, "creating the prefs table");
    return attempt;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

std::optional<fs::path> FirstFreeAsidePath(const fs::path& path) {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        fs::path candidate = WithSuffix(path, ".corrupt-" + std::to_string(n));
        bool taken = Exists(candidate);
        for (const char* suffix : kCompanionSuffixes) taken = taken || Exists(WithSuffix(candidate, suffix));
        if (!taken) return candidate;
    }
    return std::nullopt;
}

// Renames the database and its companion files to `target`. Never deletes or overwrites anything.
bool MoveAside(const fs::path& path, const fs::path& target, std::string* error) {
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        *error = "could not rename '" + path.string() + "' to '" + target.string() + "': " + ec.message();
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        fs::path from = WithSuffix(path, suffix);
        if (!Exists(from)) continue;
        fs::path to = WithSuffix(target, suffix);
        fs::rename(from, to, ec);
        if (ec) {
            *error = "moved the file to '" + target.string() + "' but could not rename '" + from.string() +
                     "' to '" + to.string() + "': " + ec.message();
            return false;
        }
    }
    return true;
}

const char* StorageClassName(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER:
            return "INTEGER";
        case SQLITE_FLOAT:
            return "REAL";
        case SQLITE_TEXT:
            return "TEXT";
        case SQLITE_BLOB:
            return "BLOB";
        default:
            return "NULL";
    }
}

const char* TypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

std::string ColumnString(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::Open(const std::filesystem::path& path,
                                                             const char* vfs) {
    const std::string shown = "'" + path.string() + "'";
    if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            Log::Error("prefs: cannot create the folder for " + shown + ": " + ec.message() +
                       "; preferences will not be saved");
            return nullptr;
        }
    }

    auto attempt = [&path, vfs](Attempt* result) -> std::unique_ptr<SqlitePrefsBackend> {
        *result = TryOpen(path, vfs);
        if (result->verdict != Verdict::Ok) return nullptr;
        std::unique_ptr<SqlitePrefsBackend> backend(new SqlitePrefsBackend(path, result->db));
        result->db = nullptr;  // owned by the backend now
        if (backend->Prepare()) return backend;
        result->verdict = Classify(sqlite3_extended_errcode(backend->db_));
        result->reason = std::string("preparing statements: ") + sqlite3_errmsg(backend->db_);
        return nullptr;
    };

    Attempt first;
    if (auto backend = attempt(&first)) return backend;
    // A folder in the way may hold anything of the player's; only files are ours to move aside.
    std::error_code ec;
    if (first.verdict == Verdict::Unavailable || !Exists(path) || fs::is_directory(path, ec)) {
        Log::Error("prefs: cannot open " + shown + ": " + first.reason +
                   "; the file is left as it is and nothing will be saved this run");
        return nullptr;
    }

    std::optional<fs::path> target = FirstFreeAsidePath(path);
    if (!target) {
        Log::Error("prefs: " + shown + " is unreadable (" + first.reason +
                   ") and there is no free name to keep " +
                   "it under; left it in place, preferences will not be saved");
        return nullptr;
    }
    std::string moveError;
    if (!MoveAside(path, *target, &moveError)) {
        Log::Error("prefs: " + shown + " is unreadable (" + first.reason +
                   ") but setting it aside failed: " + moveError + "; preferences will not be saved");
        return nullptr;
    }
    Log::Error("prefs: " + shown + " is not a readable preferences file (" + first.reason +
               "); kept it as '" + target->string() + "' and started a fresh one");

    Attempt fresh;
    if (auto backend = attempt(&fresh)) return backend;
    Log::Error("prefs: cannot create a fresh " + shown + ": " + fresh.reason +
               "; preferences will not be saved");
    return nullptr;
}

SqlitePrefsBackend::SqlitePrefsBackend(std::filesystem::path path, sqlite3* db)
    : path_(std::move(path)), db_(db) {}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, select_, upsert_, delete_, clear_})
        sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

bool SqlitePrefsBackend::Prepare() {
    struct Statement {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Statement statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&select_, "SELECT key, type, value FROM prefs"},
        {&upsert_,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&clear_, "DELETE FROM prefs"},
    };
    for (const Statement& s : statements)
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK)
            return false;
    return true;
}

std::string SqlitePrefsBackend::Describe(const std::string& what) const {
    return what + " in '" + path_.string() + "' failed: " + ErrorText(db_);
}

bool SqlitePrefsBackend::Step(sqlite3_stmt* statement, const char* what) {
    int rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    // Kept, not logged: a full disk fails every frame's save, and the store says so once.
    if (!ok) error_ = Describe(what);  // before reset, while the message still describes this step
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

template <typename Body>
bool SqlitePrefsBackend::InTransaction(const char* what, Body&& body) {
    if (!Step(begin_, what)) return false;
    if (body() && Step(commit_, what)) {
        error_.clear();
        return true;
    }
    // Some errors (a full disk, I/O) already roll the transaction back; a second ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db_)) {
        int rc = sqlite3_step(rollback_);
        if (rc != SQLITE_DONE) error_ += "; then " + Describe("rolling back");
        sqlite3_reset(rollback_);
    }
    return false;
}

std::map<std::string, PrefValue> SqlitePrefsBackend::LoadAll() {
    std::map<std::string, PrefValue> values;
    auto skip = [this](const std::string& key, const std::string& why) {
        // The row stays as it is until the game next saves this key, and that save replaces it.
        Log::Warning(
            "prefs: skipped key '" + key + "' in '" + path_.string() + "': " + why +
            "; the game reads its default instead, and the row is replaced when the key is next saved");
    };

    int rc;
    while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
        const int keyClass = sqlite3_column_type(select_, 0);
        if (keyClass != SQLITE_TEXT) {
            skip(ColumnString(select_, 0), std::string("the key is stored as ") + StorageClassName(keyClass));
            continue;
        }
        const std::string key = ColumnString(select_, 0);
        const std::string type =
            sqlite3_column_type(select_, 1) == SQLITE_TEXT ? ColumnString(select_, 1) : "";
        const int valueClass = sqlite3_column_type(select_, 2);
        auto wrongClass = [&](const char* expected) {
            skip(key, "its '" + type + "' value is stored as " + StorageClassName(valueClass) +
                          " instead of " + expected);
        };

        if (type == "int") {
            if (valueClass != SQLITE_INTEGER) {
                wrongClass("INTEGER");
                continue;
            }
            const sqlite3_int64 v = sqlite3_column_int64(select_, 2);
            if (v < INT_MIN || v > INT_MAX) {
                skip(key, "integer " + std::to_string(v) + " does not fit an int");
                continue;
            }
            values.insert_or_assign(key, PrefValue::Int(static_cast<int>(v)));
        } else if (type == "float") {
            if (valueClass != SQLITE_FLOAT) {
                wrongClass("REAL");
                continue;
            }
            const double v = sqlite3_column_double(select_, 2);
            // SQLite keeps a NaN as NULL (refused above as the wrong class); an infinity is as unusable.
            if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
                char shown[32];
                std::snprintf(shown, sizeof shown, "%.17g", v);
                skip(key, std::string("number ") + shown + " is not a finite float");
                continue;
            }
            values.insert_or_assign(key, PrefValue::Float(static_cast<float>(v)));
        } else if (type == "string") {
            if (valueClass != SQLITE_TEXT) {
                wrongClass("TEXT");
                continue;
            }
            values.insert_or_assign(key, PrefValue::String(ColumnString(select_, 2)));
        } else {
            skip(key, "unknown type '" + type + "'");
        }
    }
    // A read error part way leaves the rest unread but intact on disk; the caller gets what was read.
    if (rc != SQLITE_DONE) Log::Error("prefs: " + Describe("reading preferences (some were not loaded)"));
    sqlite3_reset(select_);
    return values;
}

bool SqlitePrefsBackend::Commit(const std::vector<PrefChange>& changes) {
    for (const auto& [key, value] : changes) {
        if (value && value->type == PrefType::Float && !std::isfinite(value->f)) {
            error_ = "refused to save the non-finite number " + std::to_string(value->f) + " at key '" + key +
                     "' in '" + path_.string() + "'; nothing from this save was written";
            Log::Error("prefs: " + error_);
            return false;
        }
    }
    const std::string what = "saving " + std::to_string(changes.size()) + " change(s)";
    return InTransaction(what.c_str(), [&] {
        for (const auto& [key, value] : changes) {
            sqlite3_stmt* statement = value ? upsert_ : delete_;
            sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (value) {
                sqlite3_bind_text(statement, 2, TypeName(value->type), -1, SQLITE_STATIC);
                switch (value->type) {
                    case PrefType::Int:
                        sqlite3_bind_int64(statement, 3, value->i);
                        break;
                    case PrefType::Float:
                        // float -> double is exact, and so is the way back for any value that began as float.
                        sqlite3_bind_double(statement, 3, static_cast<double>(value->f));
                        break;
                    case PrefType::String:
                        sqlite3_bind_text64(statement, 3, value->s.data(), value->s.size(), SQLITE_STATIC,
                                            SQLITE_UTF8);
                        break;
                }
            }
            if (!Step(statement, what.c_str())) return false;
        }
        return true;
    });
}

bool SqlitePrefsBackend::Clear() {
    return InTransaction("clearing preferences", [&] { return Step(clear_, "clearing preferences"); });
}

}  // namespace platform
