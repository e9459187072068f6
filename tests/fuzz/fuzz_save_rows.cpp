/*
 * Builds a SQLite save whose rows come from the fuzz input, then checks that the save loader
 * neither loses rows nor changes values. The rows are written with plain SQLite calls, so they can
 * hold types and values the game itself would not write. The loader then reads the file, the row
 * count is compared, and what it accepted is committed back and read again through fresh backends.
 * Each stage closes the file before the next opens it, so the checks see what is on disk and not
 * what a connection remembers.
 */
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/log.h"
#include "platform/prefs_sqlite.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_targets.h"

namespace courier::fuzz {

namespace fs = std::filesystem;

namespace {

/// Reads the fuzz input as a stream of small choices; past its end every read is zero.
class Bytes {
public:
    // The bytes are borrowed, not copied, so the input must outlive the reader.
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The first byte gives the length: with most = 24, a byte of 30 asks for 30 % 25 = 5
    // characters. The text ends early if the input does, and it may contain NUL bytes.
    std::string Text(std::size_t most) {
        std::string s;
        for (std::size_t n = Next() % (most + 1); n > 0 && !empty(); --n) s.push_back(static_cast<char>(Next()));
        return s;
    }
    // Takes the bytes as they come, so a double can turn out as NaN or infinity. Bytes missing at
    // the end of the input count as zero. T must be trivially copyable for the memcpy.
    template <class T>
    T Raw() {
        unsigned char buf[sizeof(T)] = {};
        for (unsigned char& b : buf) b = Next();
        T v;
        std::memcpy(&v, buf, sizeof v);
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void Exec(sqlite3* db, const char* sql) {
    // The statement doubles as the failure message.
    COURIER_FUZZ_CHECK(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

/// Binds the next value of the input, in whichever storage class the input picks.
void BindAny(sqlite3_stmt* st, int column, Bytes& in, bool textOnly = false) {
    // A text-only bind spends no byte on the choice. Otherwise a byte of 7 gives 7 % 5 = 2, a
    // double made from the next eight bytes.
    const int kind = textOnly ? 3 : in.Next() % 5;
    switch (kind) {
    case 0: sqlite3_bind_null(st, column); break;
    case 1: sqlite3_bind_int64(st, column, in.Raw<sqlite3_int64>()); break;
    case 2: sqlite3_bind_double(st, column, in.Raw<double>()); break;
    case 3: {
        std::string s = in.Text(24);
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because s is gone before the
        // statement is stepped. The explicit size keeps text after an embedded NUL.
        sqlite3_bind_text(st, column, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        std::string s = in.Text(24);
        sqlite3_bind_blob(st, column, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

int RowCount(const fs::path& file) {
    sqlite3* db = nullptr;
    COURIER_FUZZ_CHECK(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "cannot reopen the save");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr);
    // A failed prepare leaves st null, so this one check covers both a missing table and a failed
    // step.
    COURIER_FUZZ_CHECK(st && sqlite3_step(st) == SQLITE_ROW, "the prefs table is gone");
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

bool Same(const platform::PrefValue& a, const platform::PrefValue& b) {
    if (a.type != b.type) return false;
    // Comparing the bytes first lets a NaN match itself, which == would deny. The == after it is
    // for the two zeros, whose bytes differ.
    if (a.type == platform::PrefType::Float)
        return std::memcmp(&a.f, &b.f, sizeof a.f) == 0 || a.f == b.f;  // -0 and 0 alike
    return a == b;
}

}  // namespace

int SaveRows(const std::uint8_t* data, std::size_t size) {
    // The process id keeps fuzzers running side by side out of each other's save.
    static const fs::path dir = fs::temp_directory_path() / ("courier-fuzz-save-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite3";

    // The game's own table, filled with whatever rows the input describes.
    sqlite3* db = nullptr;
    COURIER_FUZZ_CHECK(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "cannot create the save");
    Exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)", -1, &insert, nullptr);
    Bytes in(data, size);
    static const char* const kTypes[] = {"int", "float", "string", "INT", "Float"};
    for (int row = 0; row < 64 && !in.empty(); ++row) {
        // Three selector values in four force a text key; a byte such as 8 (8 % 4 = 0) lets the
        // key be of any storage class, NULL included.
        BindAny(insert, 1, in, in.Next() % 4 != 0);
        const std::uint8_t pick = in.Next();
        // A pick of 9 gives 9 % 8 = 1, "float"; a pick of 13 gives 5 and so a free type name of up
        // to 8 characters.
        if (pick % 8 < 5) {
            sqlite3_bind_text(insert, 2, kTypes[pick % 8], -1, SQLITE_STATIC);
        } else {
            std::string type = in.Text(8);
            sqlite3_bind_text(insert, 2, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
        }
        BindAny(insert, 3, in);
        sqlite3_step(insert);  // a NULL type is refused by the table, as it would be for the game
        sqlite3_reset(insert);
        // A reset keeps the old bindings, so they are cleared separately.
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    // Counted from the file, because the loop count would be too high: a repeated key replaces its
    // earlier row and a refused row adds none.
    const int rows = RowCount(file);

    platform::LogCapture quiet;
    std::map<std::string, platform::PrefValue> first;
    {
        auto backend = platform::SqlitePrefsBackend::Open(file);
        COURIER_FUZZ_CHECK(backend, "the loader refused a save of its own table");
        first = backend->LoadAll();
    }
    COURIER_FUZZ_CHECK(RowCount(file) == rows, "reading the save changed its rows");

    // What was accepted is written back and must read back the same.
    {
        auto backend = platform::SqlitePrefsBackend::Open(file);
        COURIER_FUZZ_CHECK(backend, "the save does not open a second time");
        std::vector<platform::PrefChange> changes;
        for (const auto& [key, value] : first) changes.emplace_back(key, value);
        COURIER_FUZZ_CHECK(backend->Commit(changes), "writing back what was read failed");
    }
    auto backend = platform::SqlitePrefsBackend::Open(file);
    COURIER_FUZZ_CHECK(backend, "the save does not open after writing back");
    const auto second = backend->LoadAll();
    for (const auto& [key, value] : first) {
        auto it = second.find(key);
        COURIER_FUZZ_CHECK(it != second.end(), "a key read once is gone after writing it back");
        COURIER_FUZZ_CHECK(Same(value, it->second), "a value read once reads back different");
    }
    // The backend lets go of the file before its folder is deleted.
    backend.reset();
    fs::remove_all(dir, ec);
    return 0;
}

}  // namespace courier::fuzz
