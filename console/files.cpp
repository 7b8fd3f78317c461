// The table of open files: numbers, opens in the three modes, closes.
#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/file_names.h"
#include "console/files_system.h"
#include "console/run_time_error.h"

namespace console {

namespace {

bool isValidNumber(int number) { return number >= FileTable::kLowestNumber && number <= FileTable::kHighestNumber; }

// A missing file is 53 only where its folder exists; otherwise the path is what is missing.
[[noreturn]] void raiseMissing(const std::string& path) {
    struct stat info {};
    const std::string folder = folderOrCurrent(splitFileName(path).folder);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) raiseError(ErrorNumber::pathNotFound);
    raiseError(ErrorNumber::fileNotFound);
}

}  // namespace

int openRegularFile(const std::string& path, int flags, struct stat* info) {
    int handle = -1;
    do {
        handle = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return -1;
    struct stat own {};
    struct stat& checked = info != nullptr ? *info : own;
    if (fstat(handle, &checked) != 0 || !S_ISREG(checked.st_mode)) {
        close(handle);
        errno = EACCES;
        return -1;
    }
    return handle;
}

ErrorNumber fileErrorNumber(int systemError) {
    switch (systemError) {
        case ENOENT:
        case ENOTDIR:
            return ErrorNumber::pathNotFound;
        case EMFILE:
        case ENFILE:
            return ErrorNumber::tooManyFiles;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return ErrorNumber::badFileName;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EIO:
            return ErrorNumber::diskFull;
        default:
            return ErrorNumber::pathFileAccessError;
    }
}

void raiseFileError(int systemError) { raiseError(fileErrorNumber(systemError)); }

void checkFileName(std::string_view name) {
    if (name.empty()) raiseError(ErrorNumber::badFileNameOrNumber);
    if (name.find('\0') != std::string_view::npos) raiseError(ErrorNumber::badFileName);
}

FileTable::FileIdentity FileTable::identityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

FileTable::~FileTable() {
    for (std::unique_ptr<OpenFile>& slot : files_) {
        if (!slot) continue;
        if (slot->mode == FileMode::output) {
            abandon(*slot);
        } else {
            close(slot->handle);
        }
        slot.reset();
    }
}

bool FileTable::isScratchFileName(std::string_view name) { return name.starts_with(".frost-save-"); }

void FileTable::checkNewFileNumber(int number) const {
    if (!isValidNumber(number)) raiseError(ErrorNumber::badFileNameOrNumber);
    if (files_[static_cast<std::size_t>(number)]) raiseError(ErrorNumber::fileAlreadyOpen);
}

FileTable::OpenFile& FileTable::openedFile(int number) {
    if (!isValidNumber(number) || !files_[static_cast<std::size_t>(number)]) raiseError(ErrorNumber::badFileNameOrNumber);
    return *files_[static_cast<std::size_t>(number)];
}

std::string_view FileTable::nameOf(int number) const {
    if (!isValidNumber(number) || !files_[static_cast<std::size_t>(number)]) return {};
    return files_[static_cast<std::size_t>(number)]->name;
}

int FileTable::freeFileNumber() const {
    int number = kLowestNumber;
    while (number <= kHighestNumber && files_[static_cast<std::size_t>(number)]) ++number;
    return number;
}

bool FileTable::isOpenElsewhere(const FileIdentity& identity) const {
    for (const std::unique_ptr<OpenFile>& slot : files_) {
        if (slot && slot->hasIdentity && slot->identity == identity) return true;
    }
    return false;
}

bool FileTable::isPendingOutput(const FileIdentity& folder, std::string_view name) const {
    for (const std::unique_ptr<OpenFile>& slot : files_) {
        if (slot && slot->mode == FileMode::output && slot->folder == folder &&
            sameNameIgnoringCase(slot->targetName, name)) {
            return true;
        }
    }
    return false;
}

void FileTable::openFile(std::string_view name, int number, FileMode mode) {
    namingFile(name, [&] {
        checkNewFileNumber(number);
        checkFileName(name);
        auto file = std::make_unique<OpenFile>();
        file->mode = mode;
        file->name = name;
        const int access = mode == FileMode::input ? O_RDONLY : O_RDWR;
        if (mode == FileMode::output || !openExactName(*file, std::string(name), access)) {
            const std::string path = resolveFileName(name);
            switch (mode) {
                case FileMode::input: openInput(*file, path); break;
                case FileMode::output: openOutput(*file, path); break;
                case FileMode::binary: openBinary(*file, path); break;
            }
        }
        files_[static_cast<std::size_t>(number)] = std::move(file);
    });
}

// A name that opens as it is given is the one the case-blind search would find first, so the
// search is made only when it does not; whatever fails here fails again there with its error.
bool FileTable::openExactName(OpenFile& file, const std::string& name, int access) {
    struct stat info {};
    const int handle = openRegularFile(name, access, &info);
    if (handle < 0) return false;
    keepHandle(file, handle, info);
    return true;
}

void FileTable::keepHandle(OpenFile& file, int handle, const struct stat& info) {
    file.handle = handle;
    file.identity = identityOf(info);
    file.hasIdentity = true;
}

void FileTable::openInput(OpenFile& file, const std::string& path) {
    struct stat info {};
    const int handle = openRegularFile(path, O_RDONLY, &info);
    if (handle < 0) {
        if (errno == ENOENT) raiseMissing(path);
        raiseFileError(errno);
    }
    keepHandle(file, handle, info);
}

namespace {

// Errors after which a binary open tries again with less access.
bool isRefusal(int systemError) {
    return systemError == EACCES || systemError == EPERM || systemError == EROFS || systemError == ETXTBSY ||
           systemError == EISDIR;
}

}  // namespace

void FileTable::openBinary(OpenFile& file, const std::string& path) {
    struct stat info {};
    int handle = openRegularFile(path, O_RDWR | O_CREAT, &info);
    const int firstError = errno;
    if (handle < 0 && isRefusal(errno)) handle = openRegularFile(path, O_WRONLY | O_CREAT, &info);
    if (handle < 0 && isRefusal(errno)) handle = openRegularFile(path, O_RDONLY, &info);
    if (handle < 0) {
        // Only a read was left to try, and there is nothing to read: the creation was refused.
        if (errno == ENOENT && isRefusal(firstError)) raiseError(ErrorNumber::pathFileAccessError);
        raiseFileError(errno);
    }
    keepHandle(file, handle, info);
}

void FileTable::openExistingBinary(std::string_view name, int number) {
    namingFile(name, [&] {
        checkNewFileNumber(number);
        checkFileName(name);
        auto file = std::make_unique<OpenFile>();
        file->mode = FileMode::binary;
        file->name = name;
        if (!openExactName(*file, std::string(name), O_RDONLY)) openInput(*file, resolveFileName(name));
        files_[static_cast<std::size_t>(number)] = std::move(file);
    });
}

namespace {

constexpr int kLongestLinkChain = 40;  // the kernel's own limit

// A link that another user owns is never followed: where others may write into the folder, it
// could lead the new content into any file of the player's. The kernel's rule for sticky folders.
void checkLinkOwners(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < kLongestLinkChain; ++hops) {
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return;
        if (info.st_uid != geteuid()) raiseError(ErrorNumber::pathFileAccessError);
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = readlink(at.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) raiseError(ErrorNumber::pathFileAccessError);
        target.resize(static_cast<std::size_t>(length));
        at = target.starts_with('/') ? target : splitFileName(at).folder + target;
    }
    raiseError(ErrorNumber::pathFileAccessError);
}

// The file a symbolic link leads to, so that the new content goes there and the link stays.
std::string followedLink(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    checkLinkOwners(path);
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string followed = real;
    std::free(real);
    return followed;
}

}  // namespace

void FileTable::openOutput(OpenFile& file, const std::string& name) {
    const std::string path = followedLink(name);
    const SplitName split = splitFileName(path);
    if (split.last.empty()) raiseError(ErrorNumber::badFileName);
    struct stat folderInfo {};
    if (stat(folderOrCurrent(split.folder).c_str(), &folderInfo) != 0) raiseFileError(errno);
    if (!S_ISDIR(folderInfo.st_mode)) raiseError(ErrorNumber::pathNotFound);
    file.folder = identityOf(folderInfo);

    struct stat oldInfo {};
    const bool oldExists = stat(path.c_str(), &oldInfo) == 0;
    if (!oldExists && errno != ENOENT) raiseFileError(errno);
    if (oldExists) {
        // Only a regular file can be replaced by one; one the player made read-only stays so.
        if (!S_ISREG(oldInfo.st_mode) || (oldInfo.st_mode & 0222) == 0 ||
            faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            raiseError(ErrorNumber::pathFileAccessError);
        file.identity = identityOf(oldInfo);
        file.hasIdentity = true;
        if (isOpenElsewhere(file.identity)) raiseError(ErrorNumber::fileAlreadyOpen);
    }
    if (isPendingOutput(file.folder, split.last)) raiseError(ErrorNumber::fileAlreadyOpen);

    removeAbandonedScratchFiles(split.folder);
    const int handle = createScratchFile(split.folder, scratchCounter_, file.scratchPath);
    if (handle < 0) raiseFileError(errno);
    // The new file keeps the old one's permissions; a new one gets the usual ones.
    if (oldExists) fchmod(handle, oldInfo.st_mode & 07777);
    file.handle = handle;
    file.targetPath = path;
    file.folderPath = split.folder;
    file.targetName = split.last;
}

void FileTable::closeOpenFile(std::unique_ptr<OpenFile>& slot) {
    // The number is free from here on, also when writing out fails.
    const std::unique_ptr<OpenFile> file = std::move(slot);
    if (file->mode == FileMode::output) {
        putInPlace(*file);
    } else {
        close(file->handle);
    }
}

void FileTable::closeFile(int number) {
    const std::string name(nameOf(number));  // the entry goes with the close
    namingFile(name, [&] {
        if (!isValidNumber(number)) raiseError(ErrorNumber::badFileNameOrNumber);
        std::unique_ptr<OpenFile>& slot = files_[static_cast<std::size_t>(number)];
        if (slot) closeOpenFile(slot);
    });
}

void FileTable::closeFile(std::initializer_list<int> numbers) {
    std::optional<RunTimeError> firstFailure;
    for (const int number : numbers) {
        try {
            closeFile(number);
        } catch (const RunTimeError& error) {
            if (!firstFailure) firstFailure = error;
        }
    }
    if (firstFailure) throw *firstFailure;
}

void FileTable::closeAll() {
    for (std::unique_ptr<OpenFile>& slot : files_) {
        if (!slot) continue;
        try {
            closeOpenFile(slot);
        } catch (const RunTimeError&) {
            // The old file is still whole; nothing is left to report it to.
        }
    }
}

}  // namespace console
