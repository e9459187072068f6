// The save against a machine that fails: a full disk, I/O errors, a read-only file, a lock held elsewhere.
// A VFS shim over SQLite's own passes everything through and fails on demand, so the real SQLite code
// paths meet the real error codes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_sqlite.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// One fault is active at a time. The two open faults strike only while the main database file is
// being opened; the others strike on calls to any file already opened through the shim.
enum class Fault { None, OpenRefused, OpenReadOnly, ReadError, WriteFull, LockBusy, ShmError };

// Everything is static because SQLite calls plain C function pointers, and a VFS is registered
// once for the whole process. Each wrapper reads the fault when it is called, so changing it also
// affects connections that are already open.
class FaultyDisk {
public:
    // Only an open that passes this name goes through the shim. Opens without it use the system's
    // VFS and never meet a fault.
    static constexpr const char* kName = "courier-faulty-disk";
    // Shared by all tests in the process, so the fixture sets it back to None before and after
    // each one.
    static inline Fault fault = Fault::None;

    static void Register() {
        // The fixture calls this before every test. Filling vfs_ in again while SQLite has it
        // linked in its list would clear pNext and cut that list.
        if (sqlite3_vfs_find(kName)) return;
        real_ = sqlite3_vfs_find(nullptr);
        // The copy keeps the system's function pointers and its pAppData, so deleting, path
        // handling, time and the rest work as usual. Only opening is replaced.
        vfs_ = *real_;
        vfs_.zName = kName;
        // SQLite allocates szOsFile bytes for each file it opens. The shim's header comes first
        // and the system's own file structure needs its full size behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = Open;
        // The 0 means not the default, so connections that name no VFS keep the real one.
        sqlite3_vfs_register(&vfs_, 0);
    }

private:
    // base has to be the first member: SQLite knows only the sqlite3_file pointer, and the casts
    // to File rely on both having the same address.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        file->pMethods = nullptr;  // tells SQLite there is nothing to close
        // Journals and the write-ahead log are opened through here as well. The open faults leave
        // them alone so that the refusal concerns the save itself.
        const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (mainDb && fault == Fault::OpenRefused) return SQLITE_CANTOPEN;
        if (mainDb && fault == Fault::OpenReadOnly) {
            // As the system's VFS does when the file refuses writing: open it read-only instead.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        auto* f = reinterpret_cast<File*>(file);
        // The first byte after the header, in the room that szOsFile reserved. It is not a
        // separate allocation, so nothing has to free it.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // The system's open gets its own VFS pointer, not the shim's, and reports through outFlags
        // how the file was really opened. That is how SQLite learns of a read-only result.
        int rc = real_->xOpen(real_, name, f->real, flags, outFlags);
        // Once pMethods is set SQLite will call the wrappers, and each of them goes through
        // f->real. It is therefore set only when the real file is open and has methods of its own.
        if (rc == SQLITE_OK && f->real->pMethods) f->base.pMethods = &kMethods;
        return rc;
    }

    // Every method must be wrapped: SQLite hands each one the shim's file, never the real one.
    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    // LockBusy does not act here. It strikes in Lock, on the database file's own locks, not on
    // those in the shared-memory index.
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    }
    // The fault returns before the buffer is touched. Without it the real result goes back
    // unchanged, including the short-read code SQLite expects at the end of a file.
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        if (fault == Fault::ReadError) return SQLITE_IOERR_READ;
        return Real(f)->pMethods->xRead(Real(f), p, n, at);
    }
    // Fails for the write-ahead log as well as the database, since both are opened through the
    // shim. No byte is written, so there is never a half-finished page.
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (fault == Fault::WriteFull) return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (fault == Fault::WriteFull) return SQLITE_FULL;
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Lock(sqlite3_file* f, int level) {
        if (fault == Fault::LockBusy) return SQLITE_BUSY;
        return Real(f)->pMethods->xLock(Real(f), level);
    }
    // Write-ahead logging needs this shared index even for reading, so an open can fail here
    // although the database file itself is sound.
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        if (fault == Fault::ShmError) return SQLITE_IOERR_SHMSIZE;
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    // SQLite keeps a pointer to this structure rather than a copy, so it has to live as long as
    // the process.
    static inline sqlite3_vfs vfs_{};
    // Version 2: no memory-mapped reads, so every read passes through Read.
    static constexpr sqlite3_io_methods kMethods = {2,
                                                    Close,
                                                    Read,
                                                    Write,
                                                    Truncate,
                                                    Sync,
                                                    FileSize,
                                                    Lock,
                                                    Unlock,
                                                    CheckReservedLock,
                                                    FileControl,
                                                    SectorSize,
                                                    DeviceCharacteristics,
                                                    ShmMap,
                                                    ShmLock,
                                                    ShmBarrier,
                                                    ShmUnmap,
                                                    nullptr,
                                                    nullptr};
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a folder with a small committed save in it, written through the real VFS while
// no fault is set. Tests then open the same path through the shim.
class PrefsDiskFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        FaultyDisk::Register();
        FaultyDisk::fault = Fault::None;
        // Test name and process id keep parallel runs out of each other's folders; the removal
        // below clears what an aborted run with the same id may have left.
        dir = fs::temp_directory_path() /
              ("courier_faults_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "prefs.sqlite3";
        // A returning player's save, closed cleanly.
        auto backend = SqlitePrefsBackend::Open(path);
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->Commit({{"tutorial", PrefValue::Int(1)}, {"PlayerMoney", PrefValue::Int(420)}}));
    }
    void TearDown() override {
        FaultyDisk::fault = Fault::None;
        fs::remove_all(dir);
    }

    // Opens without the shim's name, so it shows what is really on disk even while a fault is set.
    // If the open fails, the test is marked failed and the map is empty, so callers can index it
    // without a crash.
    std::map<std::string, PrefValue> SaveAsItIs() {
        auto backend = SqlitePrefsBackend::Open(path);
        EXPECT_NE(backend, nullptr);
        return backend ? backend->LoadAll() : std::map<std::string, PrefValue>{};
    }

    fs::path dir, path;
};

TEST_F(PrefsDiskFaultTest, AMachineThatFailsNeverSetsAGoodSaveAside) {
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {
        {"the file cannot be opened (permission refused)", Fault::OpenRefused},
        {"the file is read-only", Fault::OpenReadOnly},
        {"an I/O error reading it", Fault::ReadError},
        {"a lock held by another process", Fault::LockBusy},
        {"the shared-memory index cannot grow (full disk)", Fault::ShmError},
    };
    // Taken once, before the first case. Each case compares with it, so damage done by an earlier
    // case shows up as well.
    const std::string original = ReadBytes(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyDisk::fault = c.fault;
        {
            // The capture ends with this block, so the healthy reopen further down adds nothing to
            // it.
            LogCapture log;
            EXPECT_EQ(SqlitePrefsBackend::Open(path, FaultyDisk::kName), nullptr);
            EXPECT_TRUE(log.Contains("nothing will be saved", LogLevel::Error));
            EXPECT_FALSE(log.Contains("corrupt", LogLevel::Info));
        }
        FaultyDisk::fault = Fault::None;
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents.
        EXPECT_TRUE(ReadBytes(path) == original);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
        // With the fault gone the same file has to open normally. This open and close must leave
        // the file's bytes alone too, because the next case compares with the same original.
        auto save = SaveAsItIs();
        EXPECT_EQ(save["tutorial"], PrefValue::Int(1));
        EXPECT_EQ(save["PlayerMoney"], PrefValue::Int(420));
    }
}

TEST_F(PrefsDiskFaultTest, AFullDiskDuringPlayIsToldOnceAndTheSaveKeepsItsLastCommit) {
    auto backend = SqlitePrefsBackend::Open(path, FaultyDisk::kName);
    ASSERT_NE(backend, nullptr);
    PrefStore store(std::move(backend));
    // Set only after a healthy open and load, so it is the saves during play that fail and not the
    // start.
    FaultyDisk::fault = Fault::WriteFull;
    LogCapture log;
    for (int frame = 0; frame < 50; ++frame) {
        store.SetInt("PlayerMoney", 500 + frame);
        EXPECT_FALSE(store.Save());
    }
    // The first of the 50 failures is logged and the other 49 are silent.
    EXPECT_EQ(log.lines.size(), 1u) << "one line, not one a frame";
    EXPECT_TRUE(log.Contains("cannot save", LogLevel::Error));
    EXPECT_NE(store.lastError().find("full"), std::string::npos) << store.lastError();
    // The last frame wrote 500 + 49 = 549, and reads come from memory whatever the disk does.
    EXPECT_EQ(store.GetInt("PlayerMoney"), 549);
    // The fault is still on, but this reads past the shim: the file holds the 420 from SetUp.
    EXPECT_EQ(SaveAsItIs()["PlayerMoney"], PrefValue::Int(420));

    // Space again: the next save lands everything kept in memory.
    FaultyDisk::fault = Fault::None;
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.failing());
    EXPECT_EQ(SaveAsItIs()["PlayerMoney"], PrefValue::Int(549));
}

}  // namespace
}  // namespace platform
