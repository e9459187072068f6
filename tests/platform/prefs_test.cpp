/*
 * Checks the preference store in two layers. The first half runs PrefStore over a memory backend
 * whose contents, counters and failure switches the tests can reach, and settles typing, pending
 * changes, commits and error reporting. The second half puts real SQLite files in a temporary
 * folder and checks what survives a reopen, what a separate connection sees and what happens to
 * damaged or foreign files. In both, edits stay in memory until Save hands them to the backend as
 * one commit, so tests that look at stored data save first.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>

#include "platform/log.h"
#include "platform/prefs_sqlite.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Floats must survive bit for bit (a -0.0 or the last mantissa bit matters), so == is not enough.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    // With == a lost sign would go unnoticed: 0.0f == -0.0f is true, while their bits are
    // 0x00000000 and 0x80000000.
    if (a.type == PrefType::Float && b.type == PrefType::Float)
        return std::bit_cast<std::uint32_t>(a.f) == std::bit_cast<std::uint32_t>(b.f);
    // Values of different types end up here and compare unequal, even Int(0) and Float(0.0f).
    return a == b;
}

// Counts lines of exactly this level, not of this level and above. A line holding the text twice
// counts once.
int CountLines(const LogCapture& log, LogLevel level, const std::string& needle) {
    int n = 0;
    for (const auto& line : log.lines)
        if (line.level == level && line.text.find(needle) != std::string::npos) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------------------
// PrefStore over the memory backend: typing, visibility, pending changes and commits.

class PrefStoreTest : public ::testing::Test {
protected:
    // Rebuilds the store over a backend holding `committed`, the way the game would at startup.
    void Reopen(std::map<std::string, PrefValue> committed) {
        // Destroys the old store, and the old backend with it, so the raw backend pointer is stale
        // until it is set again below. The argument is taken by value for that reason: a test can
        // pass in backend->committed and the copy is made before its source goes away.
        store.reset();
        auto owned = std::make_unique<MemoryPrefsBackend>();
        owned->committed = std::move(committed);
        // Taken before the move. Moving the unique_ptr changes the owner and not the object's
        // address, so the pointer stays good while the store lives.
        backend = owned.get();
        store = std::make_unique<PrefStore>(std::move(owned));
    }

    void SetUp() override { Reopen({}); }

    // Borrowed from the store and replaced by each Reopen; do not keep a copy of it across one.
    MemoryPrefsBackend* backend = nullptr;
    std::unique_ptr<PrefStore> store;
};

TEST(PrefValueTest, EqualityNeedsSameTypeAndValue) {
    EXPECT_EQ(PrefValue::Int(3), PrefValue::Int(3));
    EXPECT_NE(PrefValue::Int(3), PrefValue::Int(4));
    // The type is part of the value: zero as an int, zero as a float and an empty string are three
    // different things.
    EXPECT_NE(PrefValue::Int(0), PrefValue::Float(0.0f));
    EXPECT_NE(PrefValue::Int(0), PrefValue::String(""));
    EXPECT_NE(PrefValue::Float(1.0f), PrefValue::String("1"));
    EXPECT_EQ(PrefValue::String("a"), PrefValue::String("a"));
}

TEST_F(PrefStoreTest, ReadsOnlyReturnTheTypeTheKeyHolds) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> write;
        PrefType type;
    };
    const Case cases[] = {
        {"int", [](PrefStore& s) { s.SetInt("k", 42); }, PrefType::Int},
        {"float", [](PrefStore& s) { s.SetFloat("k", 2.5f); }, PrefType::Float},
        {"string", [](PrefStore& s) { s.SetString("k", "hello"); }, PrefType::String},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty again, so the key's type can only come from this case's write.
        Reopen({});
        c.write(*store);
        ASSERT_EQ(store->TypeOf("k"), c.type);
        EXPECT_TRUE(store->HasKey("k"));
        // Another type's read gives the caller's default, never a conversion of the stored value.
        EXPECT_EQ(store->GetInt("k", -7), c.type == PrefType::Int ? 42 : -7);
        // The defaults differ from every stored value, so a converted 42 or 2.5 could not pass for
        // one.
        EXPECT_EQ(store->GetFloat("k", -7.5f), c.type == PrefType::Float ? 2.5f : -7.5f);
        EXPECT_EQ(store->GetString("k", "dflt"), c.type == PrefType::String ? "hello" : "dflt");
    }
}

TEST_F(PrefStoreTest, MissingKeyReadsAsDefaults) {
    EXPECT_FALSE(store->HasKey("nope"));
    // An empty optional tells a missing key apart from one that holds zero or an empty string.
    EXPECT_EQ(store->TypeOf("nope"), std::nullopt);
    EXPECT_EQ(store->GetInt("nope"), 0);
    EXPECT_EQ(store->GetInt("nope", 9), 9);
    EXPECT_EQ(store->GetFloat("nope"), 0.0f);
    EXPECT_EQ(store->GetFloat("nope", 1.25f), 1.25f);
    EXPECT_EQ(store->GetString("nope"), "");
    EXPECT_EQ(store->GetString("nope", "x"), "x");
}

TEST_F(PrefStoreTest, LastWriteDecidesTheTypeAndOnlyThatTypeIsCommitted) {
    store->SetInt("volume", 7);
    store->SetString("volume", "loud");
    store->SetFloat("volume", 0.75f);

    EXPECT_EQ(store->TypeOf("volume"), PrefType::Float);
    EXPECT_EQ(store->GetFloat("volume"), 0.75f);
    // The first write put an int 7 here. It must not show through once the key has become a float.
    EXPECT_EQ(store->GetInt("volume", -1), -1);
    EXPECT_EQ(store->GetString("volume", "none"), "none");

    ASSERT_TRUE(store->Save());
    // Comparing the whole map also rules out leftovers of the int and the string.
    EXPECT_EQ(backend->committed, (std::map<std::string, PrefValue>{{"volume", PrefValue::Float(0.75f)}}));

    // Starting again from the committed data shows that the type is stored along with the value.
    Reopen(backend->committed);
    EXPECT_EQ(store->TypeOf("volume"), PrefType::Float);
    EXPECT_EQ(store->GetInt("volume", -1), -1);
}

TEST_F(PrefStoreTest, WritesAreSeenAtOnceButReachTheBackendOnlyAtSave) {
    EXPECT_FALSE(store->dirty());
    store->SetInt("a", 1);
    store->SetString("b", "two");

    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetString("b"), "two");
    EXPECT_TRUE(store->dirty());
    EXPECT_TRUE(backend->committed.empty());
    // Counts successful commits; a refused one does not add to it.
    EXPECT_EQ(backend->commitCount, 0);

    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(backend->commitCount, 1);
    EXPECT_EQ(backend->committed.at("a"), PrefValue::Int(1));
    EXPECT_EQ(backend->committed.at("b"), PrefValue::String("two"));

    // A clean store has nothing to send: no empty transaction.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(backend->commitCount, 1);
}

TEST_F(PrefStoreTest, LoadsEverythingOnceAtConstruction) {
    Reopen({{"i", PrefValue::Int(-3)}, {"f", PrefValue::Float(0.5f)}, {"s", PrefValue::String("x")}});
    // The store loads in its constructor, so the one load has happened before any read.
    EXPECT_EQ(backend->loadCount, 1);
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(store->GetInt("i"), -3);
    EXPECT_EQ(store->GetFloat("f"), 0.5f);
    EXPECT_EQ(store->GetString("s"), "x");

    // Reads come from the store's own copy, not from the backend again.
    backend->committed["i"] = PrefValue::Int(100);
    EXPECT_EQ(store->GetInt("i"), -3);
    EXPECT_EQ(backend->loadCount, 1);
}

TEST_F(PrefStoreTest, SaveSendsOnlyChangedKeysCoalescedToTheirLastState) {
    using Changes = std::vector<PrefChange>;
    // Pairs a run of edits with the exact list of changes the backend should receive. An empty
    // optional in that list stands for a deletion.
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> edits;
        Changes expected;  // in key order
    };
    const Case cases[] = {
        {"several sets keep the last",
         [](PrefStore& s) {
             s.SetInt("a", 1);
             s.SetInt("a", 2);
             s.SetInt("a", 3);
         },
         {{"a", PrefValue::Int(3)}}},
        {"set then delete is a delete",
         [](PrefStore& s) {
             // The key was never committed, yet its deletion is sent all the same: the last state
             // of each touched key goes out without a look at what the backend holds.
             s.SetInt("a", 1);
             s.DeleteKey("a");
         },
         {{"a", std::nullopt}}},
        {"delete then set is a set",
         [](PrefStore& s) {
             // The deletion leaves no trace; the backend sees one write that replaces the old int
             // 10.
             s.DeleteKey("kept");
             s.SetString("kept", "back");
         },
         {{"kept", PrefValue::String("back")}}},
        {"type change sends the new type only",
         [](PrefStore& s) {
             s.SetInt("kept", 5);
             s.SetFloat("kept", 1.5f);
         },
         {{"kept", PrefValue::Float(1.5f)}}},
        {"untouched committed keys are not resent",
         [](PrefStore& s) {
             // Two touched keys give two changes. The keys left alone, "kept" and "other", are
             // absent.
             s.SetInt("new", 1);
             s.DeleteKey("gone");
         },
         {{"gone", std::nullopt}, {"new", PrefValue::Int(1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same three rows. No case touches "other", so it may not turn
        // up in any list.
        Reopen({{"kept", PrefValue::Int(10)}, {"gone", PrefValue::Int(20)}, {"other", PrefValue::Int(30)}});
        c.edits(*store);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(backend->commitCount, 1);
        EXPECT_EQ(backend->lastChanges, c.expected);
    }
}

TEST_F(PrefStoreTest, FailedCommitKeepsChangesPendingAndTheNextSaveRetriesThem) {
    Reopen({{"old", PrefValue::Int(1)}});
    store->SetInt("a", 1);
    store->SetString("b", "x");
    store->DeleteKey("old");

    // Works for one commit only: the later Save succeeds without anything being switched back.
    backend->failNextCommit = true;
    {
        LogCapture log;
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(log.Contains("prefs", LogLevel::Error));
    }
    // Nothing landed, and the player still sees what they set.
    EXPECT_EQ(backend->committed, (std::map<std::string, PrefValue>{{"old", PrefValue::Int(1)}}));
    // The refused commit is not counted, so the retry below brings the count to 1 and not 2.
    EXPECT_EQ(backend->commitCount, 0);
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetString("b"), "x");
    // The deletion holds for reads even though the backend still has the row.
    EXPECT_FALSE(store->HasKey("old"));

    // Edits made after the failure merge with the ones still pending.
    store->SetInt("a", 2);
    store->SetInt("c", 3);
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(backend->commitCount, 1);
    // Each change appears once, in key order: "a" with its newer value 2, "b" and the deletion of
    // "old" from before the failure, "c" from after it.
    EXPECT_EQ(backend->lastChanges, (std::vector<PrefChange>{{"a", PrefValue::Int(2)},
                                                             {"b", PrefValue::String("x")},
                                                             {"c", PrefValue::Int(3)},
                                                             {"old", std::nullopt}}));
    EXPECT_EQ(backend->committed,
              (std::map<std::string, PrefValue>{
                  {"a", PrefValue::Int(2)}, {"b", PrefValue::String("x")}, {"c", PrefValue::Int(3)}}));
}

TEST_F(PrefStoreTest, DeleteAllLandsAsOneCommitTogetherWithLaterWrites) {
    Reopen({{"x", PrefValue::Int(1)}, {"y", PrefValue::Float(2)}, {"z", PrefValue::String("3")}});
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("x"));
    EXPECT_FALSE(store->HasKey("y"));
    EXPECT_FALSE(store->HasKey("z"));
    EXPECT_TRUE(store->dirty());
    // Written after the wipe, so it has to survive it. Sending the changes in the other order
    // would lose "w".
    store->SetInt("w", 9);

    backend->failNextCommit = true;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(backend->committed.size(), 3u);  // a failed DeleteAll loses nothing on disk

    ASSERT_TRUE(store->Save());
    // The wipe and the new key arrive in one commit. As two, a failure between them could leave
    // the player with nothing.
    EXPECT_EQ(backend->commitCount, 1);
    // The failed try must not have used up the pending wipe: x, y and z go now, on the retry.
    EXPECT_EQ(backend->committed, (std::map<std::string, PrefValue>{{"w", PrefValue::Int(9)}}));
}

TEST_F(PrefStoreTest, DeleteKeyRemovesTheKeyFromReadsAndFromTheBackend) {
    Reopen({{"a", PrefValue::Int(1)}, {"b", PrefValue::Int(2)}});
    store->DeleteKey("a");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->TypeOf("a"), std::nullopt);
    EXPECT_EQ(store->GetInt("a", -1), -1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(backend->committed, (std::map<std::string, PrefValue>{{"b", PrefValue::Int(2)}}));
}

TEST_F(PrefStoreTest, NonFiniteFloatsAreRefusedAlikeAndTheOldValueKept) {
    // The loader refuses all three, so storing one would lose the key at the next start.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // Saved before the bad write, so the store is clean and the dirty check below can only
        // react to that write.
        store->SetFloat("speed", 1.5f);
        ASSERT_TRUE(store->Save());
        LogCapture log;
        store->SetFloat("speed", bad);
        EXPECT_TRUE(log.Contains("speed", LogLevel::Error));
        EXPECT_EQ(store->GetFloat("speed"), 1.5f);
        EXPECT_FALSE(store->dirty());
    }
}

TEST_F(PrefStoreTest, ASaveThatKeepsFailingIsReportedOnceAndItsRecoveryOnce) {
    // Every frame that writes saves: a disk that stays full would print a line per frame.
    backend->failEveryCommit = true;
    LogCapture log;
    for (int frame = 0; frame < 100; ++frame) {
        // The value differs each frame, which lets the check for 99 below prove that memory holds
        // the newest one.
        store->SetInt("frame", frame);
        EXPECT_FALSE(store->Save());
    }
    // One line for 100 failed saves: only the step from working to failing is logged.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("cannot save: memory backend refused", LogLevel::Error));
    EXPECT_TRUE(store->failing());
    EXPECT_NE(store->lastError().find("refused"), std::string::npos);
    EXPECT_EQ(store->GetInt("frame"), 99);  // play goes on from memory

    backend->failEveryCommit = false;
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->failing());
    EXPECT_EQ(backend->committed.at("frame"), PrefValue::Int(99));
    // The earlier error plus one line for the recovery.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.Contains("works again", LogLevel::Warning));

    // A later failure is a new run of failures, and is told again.
    backend->failNextCommit = true;
    store->SetInt("frame", 100);
    EXPECT_FALSE(store->Save());
    // The error from the first run and one from this run. The success in between is what made the
    // store ready to report again.
    EXPECT_EQ(CountLines(log, LogLevel::Error, "cannot save"), 2);
}

TEST(PrefStoreFallbackTest, MissingBackendIsLoggedAndTheStoreStillWorks) {
    LogCapture log;
    // With no backend the store says so once at construction and then runs from memory.
    PrefStore store(nullptr);
    EXPECT_TRUE(log.Contains("will not be saved", LogLevel::Error));
    store.SetInt("a", 5);
    EXPECT_EQ(store.GetInt("a"), 5);
    // Saving with no backend counts as success, so callers need no special case; the constructor's
    // error is the only notice that nothing is kept.
    EXPECT_TRUE(store.Save());
}

TEST(PrefStoreFallbackTest, DroppingUnsavedChangesIsReported) {
    LogCapture log;
    {
        PrefStore store(std::make_unique<MemoryPrefsBackend>());
        // The store is destroyed at the end of this block with the change still pending. The log
        // is declared outside, so it also catches what the destructor reports.
        store.SetInt("a", 1);
    }
    EXPECT_TRUE(log.Contains("unsaved", LogLevel::Warning));
}

// ---------------------------------------------------------------------------------------------------------
// The SQLite backend, on real files in a private temporary folder.

using Rows = std::vector<std::vector<std::string>>;

// A second, independent connection: how a player's sqlite3 tool (or a damaged disk) sees the file.
class RawDb {
public:
    explicit RawDb(const fs::path& path) {
        if (sqlite3_open(path.string().c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    }
    // Query finalizes its statements, so none is left open to keep the close from succeeding.
    // Closing a null handle does nothing.
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs one or several statements. A failure marks the test failed but does not stop it.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        // The message is allocated by SQLite and has to be released by it; freeing null is
        // allowed.
        sqlite3_free(error);
    }

    // Returns every value as text, whatever its stored type, so an int 5 and the text '5' look the
    // same. Use typeof() or quote() in the SQL where the difference matters. Only the first
    // statement in the string is run.
    Rows Query(const std::string& sql) {
        Rows rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            // A failed prepare leaves the statement null, so there is nothing to finalize on this
            // way out.
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // The pointer is good only until the next step or conversion, so the text is
                // copied into the row at once. It is null for an SQL NULL, which would otherwise
                // crash the string constructor.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.emplace_back(text ? text : "NULL");
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// Reads the whole file without newline translation. A missing file gives an empty string and not
// an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file, so the result is exactly these bytes even if the old file was longer.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The C++ standard fixes the output of mt19937, so a given seed yields the same bytes on each run
// and a failure can be repeated.
std::string Garbage(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xff);
    return bytes;
}

// Gives each test an empty folder of its own and a path in it at which no file exists yet.
class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("courier_prefs_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "prefs.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Opens the path as the game would. If the backend is null the test is marked failed, but the
    // store is still built, in memory only, so the caller can go on without a null check.
    std::unique_ptr<PrefStore> OpenStore() {
        auto backend = SqlitePrefsBackend::Open(path);
        EXPECT_NE(backend, nullptr);
        return std::make_unique<PrefStore>(std::move(backend));
    }

    // The name a damaged file is moved to: for n = 1, prefs.db.corrupt-1 in the same folder. The
    // suffix is added with += because / would make it a path below the file.
    fs::path Aside(int n) const {
        fs::path p = path;
        p += ".corrupt-" + std::to_string(n);
        return p;
    }

    fs::path dir;
    fs::path path;
};

TEST_F(SqlitePrefsTest, EveryKindOfValueSurvivesAReopen) {
    const std::pair<std::string, PrefValue> cases[] = {
        {"int.zero", PrefValue::Int(0)},
        {"int.negative", PrefValue::Int(-12345)},
        {"int.min", PrefValue::Int(INT_MIN)},
        {"int.max", PrefValue::Int(INT_MAX)},
        {"float.third", PrefValue::Float(1.0f / 3.0f)},
        {"float.tenth", PrefValue::Float(0.1f)},
        {"float.negative_zero", PrefValue::Float(-0.0f)},
        {"float.max", PrefValue::Float(std::numeric_limits<float>::max())},
        {"float.lowest", PrefValue::Float(std::numeric_limits<float>::lowest())},
        {"float.denormal", PrefValue::Float(std::numeric_limits<float>::denorm_min())},
        {"float.next_after_one", PrefValue::Float(std::nextafter(1.0f, 2.0f))},
        {"string.empty", PrefValue::String("")},
        {"string.unicode", PrefValue::String("Zürich → 東京 🚚")},
        {"string.embedded_nul", PrefValue::String(std::string("a\0b", 3))},
        {"string.quotes", PrefValue::String("it's \"quoted\"; DROP TABLE prefs; --")},
        {"string.long", PrefValue::String(std::string(100000, 'x'))},
        // Keys come from outside the engine; hostile-looking ones must be plain data.
        {"", PrefValue::Int(1)},
        {std::string("nul\0key", 7), PrefValue::Int(3)},
        {"nul", PrefValue::Int(4)},
        {"'; DROP TABLE prefs; --", PrefValue::Int(2)},
        {"ключ/with spaces & \"quotes\"", PrefValue::String("v")},
    };
    {
        // The store closes with this block, so the values below are read back from the file and
        // not from its memory.
        auto store = OpenStore();
        for (const auto& [key, value] : cases) {
            // Writes through the typed setters, the way callers do, so the whole path from store
            // to file is tested.
            switch (value.type) {
                case PrefType::Int:
                    store->SetInt(key, value.i);
                    break;
                case PrefType::Float:
                    store->SetFloat(key, value.f);
                    break;
                case PrefType::String:
                    store->SetString(key, value.s);
                    break;
            }
        }
        ASSERT_TRUE(store->Save());
    }
    auto backend = SqlitePrefsBackend::Open(path);
    ASSERT_NE(backend, nullptr);
    const auto loaded = backend->LoadAll();
    // An equal count shows that no two keys fell together. "nul" and "nul\0key" would, if a key
    // were cut at its zero byte.
    EXPECT_EQ(loaded.size(), std::size(cases));
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE("key '" + key + "'");
        auto it = loaded.find(key);
        ASSERT_NE(it, loaded.end());
        EXPECT_TRUE(SameValue(it->second, value)) << "type " << static_cast<int>(it->second.type);
    }
}

TEST_F(SqlitePrefsTest, FileIsInspectableWithTheSqliteTool) {
    {
        auto store = OpenStore();
        store->SetInt("i", 5);
        store->SetFloat("f", 0.5f);
        store->SetString("s", "text");
        ASSERT_TRUE(store->Save());
    }
    RawDb raw(path);
    // SQLite keeps the CREATE statement as it was written, so this compares the schema letter by
    // letter. Even a change of spacing in the backend's SQL shows up here.
    EXPECT_EQ(raw.Query("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              (Rows{{"CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"}}));
    EXPECT_EQ(
        raw.Query("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
        (Rows{{"f", "float", "real", "0.5"}, {"i", "int", "integer", "5"}, {"s", "string", "text", "text"}}));
    // Write-ahead logging is recorded in the file itself, so a fresh connection sees it without
    // asking for it.
    EXPECT_EQ(raw.Query("PRAGMA journal_mode"), (Rows{{"wal"}}));
}

TEST_F(SqlitePrefsTest, FailedSaveRollsBackEveryChangeAndRetriesLater) {
    auto store = OpenStore();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());

    // The poisoned key sorts last, so "a" and "b" are already written inside the transaction when it
    // fails: only a real rollback keeps them off the disk.
    RawDb raw(path);
    // ABORT undoes only the failing insert and leaves the transaction open, so the earlier writes
    // would still be there for a commit to keep. The message travels through SQLite's error text
    // into the log.
    raw.Exec(
        "CREATE TRIGGER poison BEFORE INSERT ON prefs WHEN NEW.key = 'zz_poison' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    store->SetInt("a", 2);
    store->SetString("b", "new");
    store->SetInt("zz_poison", 3);
    {
        LogCapture log;
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(log.Contains("disk says no", LogLevel::Error));
    }
    // Read through the second connection, which sees only what was committed: the old 1 for "a"
    // and no "b".
    EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"), (Rows{{"a", "1"}}));
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(store->GetInt("a"), 2);

    raw.Exec("DROP TRIGGER poison");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"),
              (Rows{{"a", "2"}, {"b", "new"}, {"zz_poison", "3"}}));
}

TEST_F(SqlitePrefsTest, BackendRefusesNonFiniteFloatsWithoutWritingAnything) {
    auto backend = SqlitePrefsBackend::Open(path);
    ASSERT_NE(backend, nullptr);
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        // The good key comes first in the list. The empty load below shows that it was not written
        // either, so the whole commit is refused and not just the bad value.
        EXPECT_FALSE(backend->Commit({{"ok", PrefValue::Int(1)}, {"bad", PrefValue::Float(bad)}}));
        EXPECT_TRUE(log.Contains("bad", LogLevel::Error));
        // The error has to name the key, in quotes, so that whoever reads it can tell which value
        // was at fault.
        EXPECT_NE(backend->lastError().find("'bad'"), std::string::npos);
        EXPECT_TRUE(backend->LoadAll().empty());
    }
}

TEST_F(SqlitePrefsTest, ColumnNamesCompareWithoutCase) {
    // SQL names ignore case; a table made by hand as PREFS(KEY, Type, VALUE) is the game's table.
    RawDb(path).Exec(
        "CREATE TABLE PREFS(KEY TEXT PRIMARY KEY, Type TEXT NOT NULL, VALUE); "
        "INSERT INTO PREFS VALUES ('LEVEL', 'int', 4)");
    LogCapture log;
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("LEVEL"), 4);
    // Taking the table for a foreign one would have moved the file aside.
    EXPECT_FALSE(fs::exists(Aside(1)));
    EXPECT_FALSE(log.Contains("prefs", LogLevel::Warning));
}

TEST_F(SqlitePrefsTest, DeletionsPersist) {
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Save());
        // The key is already on disk from the save before, so this tests removing a stored row and
        // not just dropping a pending write.
        store->DeleteKey("b");
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = OpenStore();
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_TRUE(store->HasKey("c"));
        // Wipe and new key are saved together, on a store that loaded its rows from the file.
        store->DeleteAll();
        store->SetString("d", "fresh");
        ASSERT_TRUE(store->Save());
    }
    RawDb raw(path);
    EXPECT_EQ(raw.Query("SELECT key, value FROM prefs"), (Rows{{"d", "fresh"}}));
}

TEST_F(SqlitePrefsTest, ClearEmptiesTheFile) {
    auto backend = SqlitePrefsBackend::Open(path);
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(backend->Commit({{"a", PrefValue::Int(1)}, {"b", PrefValue::String("2")}}));
    ASSERT_TRUE(backend->Clear());
    EXPECT_TRUE(backend->LoadAll().empty());
    // A separate connection cannot see uncommitted work, so a count of 0 proves that Clear
    // finished its own transaction.
    RawDb raw(path);
    EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs"), (Rows{{"0"}}));
}

TEST_F(SqlitePrefsTest, UnreadableRowsAreSkippedWithOneWarningAndLeftInTheFile) {
    // Rows a player (or an older build) might leave behind: key, type, value as SQL literals.
    const std::tuple<const char*, const char*, const char*> badRows[] = {
        {"unknown_type", "'colour'", "'red'"},
        {"int_as_text", "'int'", "'12'"},
        {"int_as_real", "'int'", "1.5"},
        {"int_above_range", "'int'", "2147483648"},
        {"int_below_range", "'int'", "-2147483649"},
        {"float_as_integer", "'float'", "3"},
        {"float_beyond_range", "'float'", "1e300"},
        {"float_infinite", "'float'", "9e999"},
        {"float_minus_infinite", "'float'", "-9e999"},
        {"float_nan", "'float'", "NULL"},  // SQLite keeps a NaN as NULL
        {"string_as_blob", "'string'", "x'00ff'"},
        {"null_value", "'string'", "NULL"},
        {"type_as_number", "7", "7"},
    };
    { ASSERT_NE(SqlitePrefsBackend::Open(path), nullptr); }  // creates the table
    {
        RawDb raw(path);
        // The value column has no declared type, so SQLite stores each literal in its own kind:
        // '12' stays text and 3 stays an integer. The bad rows depend on it. The range cases lie
        // one step outside a 32-bit int, and 1e300 fits a double but no float.
        raw.Exec(
            "INSERT INTO prefs VALUES ('good_int', 'int', 5), ('good_float', 'float', 0.25), "
            "('good_string', 'string', 'hi')");
        for (const auto& [key, type, value] : badRows)
            raw.Exec(std::string("INSERT INTO prefs VALUES ('") + key + "', " + type + ", " + value + ")");
    }
    // quote() keeps the kinds apart, text 12 as '12' and the integer as 12, so a row rewritten in
    // another type would not compare equal.
    const std::string before = "SELECT key, type, quote(value) FROM prefs ORDER BY key";
    const Rows original = RawDb(path).Query(before);

    // Set up before the store opens, because the warnings are given while it loads.
    LogCapture log;
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("good_int"), 5);
    EXPECT_EQ(store->GetFloat("good_float"), 0.25f);
    EXPECT_EQ(store->GetString("good_string"), "hi");
    for (const auto& [key, type, value] : badRows) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->HasKey(key));
        // Each bad row gets one warning of its own. The quotes around the key make the match
        // exact.
        EXPECT_EQ(CountLines(log, LogLevel::Warning, std::string("'") + key + "'"), 1);
    }
    // The warning says what happens to the row: it is kept until the key is saved again.
    EXPECT_TRUE(log.Contains("replaced when the key is next saved", LogLevel::Warning));

    // Saving other keys must not disturb the skipped rows.
    store->SetInt("good_int", 6);
    ASSERT_TRUE(store->Save());
    // The snapshot with one cell changed. Column 2 is the quoted value, and an int 6 is quoted as
    // a bare 6.
    Rows expected = original;
    for (auto& row : expected)
        if (row[0] == "good_int") row[2] = "6";
    EXPECT_EQ(RawDb(path).Query(before), expected);

    // As the warning says, saving a skipped key replaces its row.
    store->SetInt("int_as_text", 12);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(RawDb(path).Query("SELECT type, quote(value) FROM prefs WHERE key = 'int_as_text'"),
              (Rows{{"int", "12"}}));
}

TEST_F(SqlitePrefsTest, GarbageFileIsKeptAsideByteForByteAndAFreshStoreWorks) {
    const std::string garbage = Garbage(1, 8192);
    WriteBytes(path, garbage);
    {
        LogCapture log;
        auto store = OpenStore();
        // The message has to give both paths, the damaged file's and the copy's, so that the
        // player can find the data.
        EXPECT_TRUE(log.Contains(path.string(), LogLevel::Error));
        EXPECT_TRUE(log.Contains(Aside(1).string(), LogLevel::Error));
        // Checked while the new store is open and before it writes, so the copy was made by the
        // opening itself.
        EXPECT_TRUE(ReadBytes(Aside(1)) == garbage);
        store->SetString("name", "courier");
        ASSERT_TRUE(store->Save());
    }
    // A temporary store, gone at the end of the statement, so no connection holds the file when it
    // is overwritten below.
    EXPECT_EQ(OpenStore()->GetString("name"), "courier");

    // Damaged again: the next free name is used and the first copy stays as it was.
    const std::string garbage2 = Garbage(2, 100);
    WriteBytes(path, garbage2);
    {
        LogCapture log;
        auto store = OpenStore();
        EXPECT_TRUE(log.Contains(Aside(2).string(), LogLevel::Error));
        // The fresh store starts empty: nothing of the previous save is carried over.
        EXPECT_FALSE(store->HasKey("name"));
    }
    // Both copies exist side by side. Reusing the first name would have destroyed the earlier one.
    EXPECT_TRUE(ReadBytes(Aside(1)) == garbage);
    EXPECT_TRUE(ReadBytes(Aside(2)) == garbage2);
}

TEST_F(SqlitePrefsTest, NonPreferenceFilesAreSetAsideUntouched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"text file", [](const fs::path& p) { WriteBytes(p, "volume=7\nname=me\n"); }},
        {"prefs table of another shape",
         [](const fs::path& p) {
             // The table name is right but the columns are not, so a check of the name alone would
             // accept this file.
             RawDb(p).Exec("CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', x'01')");
         }},
        {"someone else's database",
         [](const fs::path& p) {
             // A healthy database without a prefs table. Adding one would alter a file that
             // belongs to something else.
             RawDb(p).Exec("CREATE TABLE scores(player, points); INSERT INTO scores VALUES (1, 2)");
         }},
        {"damaged pages",
         [](const fs::path& p) {
             {
                 // The connection has to be closed before the bytes are read back, so that
                 // everything it wrote is in the file.
                 RawDb raw(p);
                 raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
                 // 2000 rows with 200 characters each come to at least 400,000 bytes, far more
                 // than the stretch that is overwritten below.
                 raw.Exec(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.200c', 'v') FROM n");
             }
             std::string bytes = ReadBytes(p);
             // Guards the replacement below, which touches bytes 4096 to 12287. In a shorter file
             // it would change the length or throw.
             ASSERT_GT(bytes.size(), 16384u);
             // As many bytes go in as come out, so the size still agrees with the header. The
             // damage shows only when the pages are examined, not from the first bytes of the
             // file.
             bytes.replace(4096, 8192, Garbage(3, 8192));  // leave the header, wreck the b-tree
             WriteBytes(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that number 1 is free again and every copy is expected under
        // the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        const std::string original = ReadBytes(path);

        LogCapture log;
        auto store = OpenStore();
        EXPECT_TRUE(log.Contains(Aside(1).string(), LogLevel::Error));
        EXPECT_TRUE(ReadBytes(Aside(1)) == original);
        store->SetInt("works", 1);
        EXPECT_TRUE(store->Save());
    }
}

TEST_F(SqlitePrefsTest, MissingFoldersAreCreated) {
    // Neither folder exists yet, and one has a space in its name. Both lie below dir, so TearDown
    // removes them too.
    path = dir / "saves" / "profile 1" / "prefs.db";
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(OpenStore()->GetInt("a"), 1);
}

TEST_F(SqlitePrefsTest, UnusablePathGivesNullAndAnErrorAndTouchesNothing) {
    // In the first case a plain file stands where a folder is needed; in the second the path
    // itself is a folder. Neither is a damaged save, so nothing may be moved or created in its
    // place.
    struct Case {
        const char* name;
        fs::path target;
        fs::path bystander;  // a file of the player's that must survive as it was
    };
    const Case cases[] = {
        {"parent is a file", dir / "not_a_folder" / "prefs.db", dir / "not_a_folder"},
        {"path is a folder", dir / "folder.db", dir / "folder.db" / "notes.txt"},
    };
    // The cases above hold only paths; what they point to is made here, before the first open.
    fs::create_directories(dir / "folder.db");
    WriteBytes(dir / "not_a_folder", "x");
    WriteBytes(dir / "folder.db" / "notes.txt", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(SqlitePrefsBackend::Open(c.target), nullptr);
        EXPECT_TRUE(log.Contains(c.target.string(), LogLevel::Error));
        // The bystander is still at its old path with its old content, so it was neither
        // overwritten nor moved along with its folder.
        EXPECT_EQ(ReadBytes(c.bystander), "x");
    }
    // A folder at the save's path must not be renamed the way a damaged file is.
    EXPECT_FALSE(fs::exists(dir / "folder.db.corrupt-1"));
}

}  // namespace
}  // namespace platform
