// Deleting files by name, with ? and * in the last component; letter case never matters.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "console/file_names.h"
#include "console/files.h"
#include "console/files_system.h"
#include "console/run_time_error.h"

namespace console {

namespace {

bool isOrdinaryFile(const std::string& path, struct stat& info) {
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> filesMatching(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> found;
    DIR* dir = opendir(folderOrCurrent(folder).c_str());
    if (dir == nullptr) raiseFileError(errno);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (FileTable::isScratchFileName(entryName) || !matchesWildcard(pattern, entryName)) continue;
        struct stat info {};
        const std::string path = folder + std::string(entryName);
        if (isOrdinaryFile(path, info)) found.push_back(path);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

void FileTable::deleteFile(std::string_view name) {
    namingFile(name, [&] {
        checkFileName(name);
        const SplitName given = splitFileName(name);
        const std::string folder = resolveFileName(given.folder);
        struct stat folderInfo {};
        if (stat(folderOrCurrent(folder).c_str(), &folderInfo) != 0) raiseFileError(errno);
        if (!S_ISDIR(folderInfo.st_mode)) raiseError(ErrorNumber::pathNotFound);

        // A name without wildcards is a pattern too: every spelling of it in the folder goes, as on
        // a system that knows only one.
        const std::vector<std::string> doomed = filesMatching(folder, given.last);
        if (doomed.empty()) raiseError(ErrorNumber::fileNotFound);

        // Nothing is deleted when any of them is open.
        for (const std::string& path : doomed) {
            struct stat info {};
            if (stat(path.c_str(), &info) != 0) continue;
            if (isOpenElsewhere(identityOf(info))) raiseError(ErrorNumber::fileAlreadyOpen);
        }
        for (const std::string& path : doomed) {
            if (unlink(path.c_str()) != 0 && errno != ENOENT) raiseError(ErrorNumber::pathFileAccessError);
        }
    });
}

}  // namespace console
