// Writing text lines, and an output file taking its old file's place at the close.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/files.h"
#include "console/files_system.h"
#include "console/number_text.h"
#include "console/run_time_error.h"

namespace console {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

constexpr std::int64_t kAtHandlePosition = -1;

// False with errno set when the system took less than everything.
bool writeAll(int handle, std::string_view bytes, std::int64_t position) {
    while (!bytes.empty()) {
        const ssize_t written = position == kAtHandlePosition
                                    ? write(handle, bytes.data(), bytes.size())
                                    : pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(position));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        if (position != kAtHandlePosition) position += written;
    }
    return true;
}

// File systems that keep nothing to sync say so with EINVAL; that is no failure.
bool syncToDisk(int handle) { return fsync(handle) == 0 || errno == EINVAL || errno == EROFS; }

void syncFolder(const std::string& folderPath) {
    const int handle = open(folderOrCurrent(folderPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    // The rename has happened whatever this says; it only hurries it to the disk.
    fsync(handle);
    close(handle);
}

}  // namespace

int createScratchFile(const std::string& folderPath, std::uint64_t& counter, std::string& scratchPath) {
    for (;;) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, "%ld-%llu", static_cast<long>(getpid()),
                      static_cast<unsigned long long>(counter++));
        scratchPath = folderPath + ".frost-save-" + suffix;
        const int handle = open(scratchPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0 && errno == EEXIST) continue;
        if (handle < 0) return -1;
        // Waits only while another program's clean-up looks at this very file.
        flock(handle, LOCK_EX);
        struct stat info {};
        if (fstat(handle, &info) == 0 && info.st_nlink > 0) return handle;
        // That clean-up took it for abandoned in the moment before we held it.
        close(handle);
    }
}

void removeAbandonedScratchFiles(const std::string& folderPath) {
    DIR* dir = opendir(folderOrCurrent(folderPath).c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        if (!FileTable::isScratchFileName(entry->d_name)) continue;
        const std::string path = folderPath + entry->d_name;
        const int handle = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0) continue;
        // A program writing it holds the lock until it has renamed it; the lock dies with it.
        struct stat held {};
        struct stat named {};
        if (flock(handle, LOCK_EX | LOCK_NB) == 0 && fstat(handle, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino && S_ISREG(named.st_mode)) {
            unlink(path.c_str());
        }
        close(handle);
    }
    closedir(dir);
}

void FileTable::writeNumberLine(int number, float value) { appendLine(number, numberText(value) + " "); }

void FileTable::writeStringLine(int number, std::string_view text) { appendLine(number, text); }

void FileTable::appendLine(int number, std::string_view text) {
    namingFile(nameOf(number), [&] {
        OpenFile& file = openedFile(number);
        if (file.mode == FileMode::input) raiseError(ErrorNumber::badFileMode);
        std::string line(text);
        line += kLineEnd;
        if (file.mode == FileMode::binary) {
            dropReadAhead(file.identity);  // under any number: what was read ahead may be written over
            if (!writeAll(file.handle, line, file.position)) raiseFileError(errno);
            file.position += static_cast<std::int64_t>(line.size());
            return;
        }
        if (file.writeError) raiseError(*file.writeError);
        std::string_view left = line;
        while (!left.empty()) {
            const std::size_t taken = std::min(left.size(), kBufferBytes - file.bufferBytes);
            std::memcpy(file.buffer.data() + file.bufferBytes, left.data(), taken);
            file.bufferBytes += taken;
            left.remove_prefix(taken);
            if (file.bufferBytes == kBufferBytes) flushBuffer(file);
        }
    });
}

void FileTable::flushBuffer(OpenFile& file) {
    if (!writeAll(file.handle, {file.buffer.data(), file.bufferBytes}, kAtHandlePosition)) {
        file.writeError = fileErrorNumber(errno);
        raiseError(*file.writeError);
    }
    file.bufferBytes = 0;
}

void FileTable::putInPlace(OpenFile& file) {
    // A write already failed and was reported: the old file stays as it was.
    if (file.writeError) {
        abandon(file);
        return;
    }
    const bool written = writeAll(file.handle, {file.buffer.data(), file.bufferBytes}, kAtHandlePosition) &&
                         syncToDisk(file.handle) &&
                         rename(file.scratchPath.c_str(), file.targetPath.c_str()) == 0;
    if (!written) {
        const int systemError = errno;
        abandon(file);
        raiseFileError(systemError);
    }
    syncFolder(file.folderPath);
    close(file.handle);
}

void FileTable::abandon(OpenFile& file) {
    unlink(file.scratchPath.c_str());
    close(file.handle);
}

}  // namespace console
