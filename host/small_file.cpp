// Opened without waiting, checked to be a regular file, read no further than its limit.
#include "host/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

SmallFileRead readSmallFile(const std::filesystem::path& path, std::size_t limit, std::string& text,
                            std::string& error) {
    int handle = -1;
    do {
        handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        error = std::strerror(errno);
        return errno == ENOENT ? SmallFileRead::missing : SmallFileRead::failed;
    }
    struct stat info {};
    SmallFileRead outcome = SmallFileRead::read;
    text.clear();
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        outcome = SmallFileRead::failed;
    }
    // The size may grow while it is read; the limit holds all the same.
    char buffer[4096];
    while (outcome == SmallFileRead::read) {
        const ssize_t got = read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            outcome = SmallFileRead::failed;
        } else if (got == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(got) > limit) {
            error = "it is larger than " + std::to_string(limit) + " bytes";
            outcome = SmallFileRead::failed;
        } else {
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(handle);
    return outcome;
}

}  // namespace host
