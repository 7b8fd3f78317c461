// What the file services share about the host's file system: error numbers and scratch files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/run_time_error.h"

namespace console {

// System calls name the current folder ".", the file services "".
inline std::string folderOrCurrent(const std::string& folder) { return folder.empty() ? "." : folder; }

// Error 52 for an empty name, 64 for one the host cannot hold at all.
void checkFileName(std::string_view name);

// The run-time error number of a failed system call on a file (errno value).
ErrorNumber fileErrorNumber(int systemError);
[[noreturn]] void raiseFileError(int systemError);

// Opens an existing file to read without ever waiting in the open (a FIFO would wait for a
// writer forever) and keeps it only when it is a regular file: a device or a FIFO never ends,
// a folder holds no bytes. Returns the handle, or -1 with errno set; anything but a regular file
// is refused as the system refuses access (EACCES). flags is O_RDONLY or O_RDWR, with O_CREAT
// if a missing file is to be made. info, when given, gets the file's status.
int openRegularFile(const std::string& path, int flags, struct stat* info = nullptr);

// Creates a scratch file in the folder ("" is the current one), locked for as long as it is
// open so that no other program takes it for an abandoned one. Returns the handle and sets the
// path, or returns -1 with errno set.
int createScratchFile(const std::string& folderPath, std::uint64_t& counter, std::string& scratchPath);

// Removes the scratch files that no living program holds, left by one that was killed while it
// was writing.
void removeAbandonedScratchFiles(const std::string& folderPath);

}  // namespace console
