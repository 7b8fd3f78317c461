// flock on the folder itself: no lock file is ever made or left behind.
#include "console/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace console {

FolderLock::FolderLock(const std::string& folder) {
    handle_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle_ < 0) return;
    int result = 0;
    do {
        result = flock(handle_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        outcome_ = Outcome::held;
        return;
    }
    outcome_ = errno == EWOULDBLOCK ? Outcome::busy : Outcome::unguarded;
    close(handle_);
    handle_ = -1;
}

FolderLock::~FolderLock() {
    if (handle_ >= 0) close(handle_);
}

}  // namespace console
