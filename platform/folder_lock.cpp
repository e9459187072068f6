#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

FolderLock::FolderLock(const std::filesystem::path& folder) : file_(folder / lockFileName) {
    // Close-on-exec: a child process must not carry the game's lock on after the game has ended.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock needs no write access: a read-only folder that already has the file can still be locked.
    if (fd_ < 0) {
        const int cause = errno;
        fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) errno = cause;
    }
    if (fd_ < 0) {
        error_ = "cannot open '" + file_.string() + "': " + std::strerror(errno);
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    const int cause = errno;
    ::close(fd_);
    fd_ = -1;
    if (cause == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;
        return;
    }
    error_ = "cannot lock '" + file_.string() + "': " + std::strerror(cause);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace platform
