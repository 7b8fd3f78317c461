// Read: opened without waiting, checked to be a regular file, read no further than its limit.
// Written: through the C library, which reports the write and the close alike.
#include "host/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string& text,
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

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        error = std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

}  // namespace host
