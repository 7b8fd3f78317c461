// A write may take only part of the buffer, or be cut short by a signal: the rest follows.
#include "host/descriptor_writes.h"

#include <unistd.h>

#include <cerrno>

namespace host {

bool writeAll(int descriptor, const void* bytes, std::size_t count) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(descriptor, at, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace host
