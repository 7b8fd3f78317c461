// Making the player's game folder: links to the installed data files and a first records file.
#include "launcher/player_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/file_names.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

bool sameName(const fs::path& path, const std::string& name) {
    return console::sameNameIgnoringCase(path.filename().string(), name);
}

// Folders that do not exist yet are made private, as the XDG base directory rules ask.
void makeFolders(const fs::path& folder) {
    if (fs::exists(folder)) {
        if (!fs::is_directory(folder)) fail("not a folder", folder, ENOTDIR);
        return;
    }
    if (folder.has_relative_path() && folder.has_parent_path()) makeFolders(folder.parent_path());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot make the folder", folder, errno);
}

// A name beside `final` that no other start of the launcher uses at the same moment:
// ".NAME.PID.new".
fs::path scratchNameFor(const fs::path& final) {
    // Built piece by piece: g++ 12 at -O3 warns falsely about "." + std::string.
    std::string name = final.filename().string();
    name.append(".").append(std::to_string(getpid())).append(".new");
    return final.parent_path() / name.insert(0, 1, '.');
}

// The process id in a scratch name of scratchNameFor's form, or 0.
pid_t scratchOwner(const std::string& name) {
    constexpr std::string_view kEnd = ".new";
    if (name.size() < 2 + kEnd.size() || name[0] != '.' || !name.ends_with(kEnd)) return 0;
    const std::string stem = name.substr(0, name.size() - kEnd.size());
    const std::size_t dot = stem.rfind('.');
    if (dot == 0 || dot + 1 == stem.size()) return 0;
    pid_t pid = 0;
    for (std::size_t i = dot + 1; i < stem.size(); ++i) {
        if (stem[i] < '0' || stem[i] > '9' || pid > 99'999'999) return 0;
        pid = pid * 10 + (stem[i] - '0');
    }
    return pid;
}

void removeAbandonedScratchFiles(const fs::path& playerFolder) {
    for (const fs::path& entry : entriesOf(playerFolder)) {
        const pid_t owner = scratchOwner(entry.filename().string());
        if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH) fs::remove(entry);
    }
}

bool isPrivateGroup(gid_t group) {
    if (group != getgid()) return false;
    const passwd* player = getpwuid(getuid());
    const struct group* entry = getgrgid(group);
    if (player == nullptr || entry == nullptr) return false;
    for (char** member = entry->gr_mem; *member != nullptr; ++member)
        if (std::strcmp(*member, player->pw_name) != 0) return false;
    return true;
}

void linkDataFile(const fs::path& target, const fs::path& playerFolder) {
    const std::string name = target.filename().string();
    // With its own spelling missing, the game would take a link of another spelling instead.
    for (const fs::path& entry : entriesOf(playerFolder))
        if (entry.filename() != name && sameName(entry, name) && fs::is_symlink(fs::symlink_status(entry)))
            fs::remove(entry);

    const fs::path link = playerFolder / name;
    const fs::file_status status = fs::symlink_status(link);
    if (fs::exists(status) && !fs::is_symlink(status)) return;  // the player's own file
    if (fs::is_symlink(status) && fs::read_symlink(link) == target) return;
    // Made aside and renamed into place, so a game starting at the same moment never misses it.
    const fs::path scratch = scratchNameFor(link);
    fs::remove(scratch);
    fs::create_symlink(target, scratch);
    fs::rename(scratch, link);
}

void copyRecordsIfMissing(const fs::path& dataFolder, const fs::path& playerFolder) {
    for (const fs::path& entry : entriesOf(playerFolder))
        if (sameName(entry, kRecordsFileName)) return;
    fs::path installed;
    for (const fs::path& entry : entriesOf(dataFolder))
        if (sameName(entry, kRecordsFileName)) installed = entry;
    if (installed.empty()) fail("no records file in the install", dataFolder, ENOENT);

    const fs::path records = playerFolder / kRecordsFileName;
    const fs::path scratch = scratchNameFor(records);
    fs::remove(scratch);
    fs::copy_file(installed, scratch);
    fs::permissions(scratch, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    // On the disk before it has its name: a copy cut short must never become the player's records.
    const int fd = open(scratch.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0) close(fd);
    // link() never replaces, so records another start put there meanwhile are kept.
    const int linkError = synced && link(scratch.c_str(), records.c_str()) != 0 ? errno : 0;
    fs::remove(scratch);
    if (!synced) fail("cannot write the records file", records, syncError);
    if (linkError != 0 && linkError != EEXIST) fail("cannot make the records file", records, linkError);
}

}  // namespace

fs::path playerFolderPath(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "frostvelline").lexically_normal();
    if (home != nullptr && fs::path(home).is_absolute())
        return (fs::path(home) / ".local/share/frostvelline").lexically_normal();
    return {};
}

std::string untrustedFolderReason(const fs::path& playerFolder, const fs::path& home) {
    const fs::path top = home.lexically_normal();
    for (fs::path folder = playerFolder.lexically_normal();; folder = folder.parent_path()) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0) {
            if (info.st_uid != getuid()) return folder.string() + " belongs to another user";
            if ((info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && !isPrivateGroup(info.st_gid)))
                return folder.string() + " may be written by other users";
        }
        const fs::path above = folder.parent_path();
        const fs::path inHome = above.lexically_relative(top);
        if (above == folder || inHome.empty() || inHome == "." || *inHome.begin() == "..") return {};
    }
}

void preparePlayerFolder(const fs::path& dataFolder, const fs::path& playerFolder) {
    const fs::path data = fs::canonical(dataFolder);
    makeFolders(playerFolder);
    removeAbandonedScratchFiles(playerFolder);
    for (const fs::path& entry : entriesOf(data))
        if (fs::is_regular_file(entry) && !sameName(entry, kRecordsFileName)) linkDataFile(entry, playerFolder);
    copyRecordsIfMissing(data, playerFolder);
}

}  // namespace launcher
