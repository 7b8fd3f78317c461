// Preloaded into a program, refuses its writes to files whose name begins with the text in
// FROST_FAIL_WRITES_TO, as a full disk would (ENOSPC); every other write goes through.
#include <dlfcn.h>
#include <errno.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each wrapper here takes the place of a C library call, asks refused() about the descriptor, and
// either fails or hands the call on to the real function. The name is looked up through /proc at
// each call and only its last part is compared, so the prefix SKA matches /tmp/a/SKAvrn.002. With
// no prefix set, or a link that cannot be read, the write goes through.
bool refused(int fd) {
    const char* prefix = std::getenv("FROST_FAIL_WRITES_TO");
    if (prefix == nullptr || *prefix == '\0') return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    // readlink adds no terminating zero, so one byte is kept for it.
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

template <class Function>
Function next(const char* name) {
    // RTLD_NEXT skips this library; an ordinary lookup could find the wrapper itself and recurse
    // without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t bytes) {
    if (refused(fd)) {
        errno = ENOSPC;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, bytes);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t bytes, off_t at) {
    if (refused(fd)) {
        errno = ENOSPC;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return real(fd, data, bytes, at);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t bytes, off_t at) { return pwrite(fd, data, bytes, at); }

extern "C" ssize_t writev(int fd, const iovec* parts, int count) {
    if (refused(fd)) {
        errno = ENOSPC;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const iovec*, int)>("writev");
    return real(fd, parts, count);
}
