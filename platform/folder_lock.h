#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// An advisory lock on a folder: an exclusive `flock` on the file `lockFileName` inside it, held for as
/// long as this object lives. The system drops the lock when the process ends in any way (a crash, a kill),
/// so no folder is ever left locked by a game that is gone. The lock file itself stays: removing it would
/// let a third process lock a fresh file while a second still waits on the old one.
class FolderLock {
public:
    static constexpr const char* lockFileName = "courier.lock";

    enum class State {
        Held,           // this process holds the folder
        HeldElsewhere,  // another process holds it
        Failed,         // the lock file could not be made or locked (see `error()`)
    };

    /// Tries once, without waiting, to lock `folder` (which must exist).
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    /// The lock file's path.
    const std::filesystem::path& file() const { return file_; }
    /// Why the lock could not be had, when `state()` is `Failed`.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    State state_ = State::Failed;
    std::string error_;
};

}  // namespace platform
