// Making the player's game folder: links to the installed data files and a first records file.
#include "launcher/player_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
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

// A name beside `final` that no other start of the launcher uses at the same moment.
fs::path scratchNameFor(const fs::path& final) {
    // Built piece by piece: g++ 12 at -O3 warns falsely about "." + std::string.
    std::string name = final.filename().string();
    name.append(".").append(std::to_string(getpid())).append(".new");
    return final.parent_path() / name.insert(0, 1, '.');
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

void preparePlayerFolder(const fs::path& dataFolder, const fs::path& playerFolder) {
    const fs::path data = fs::canonical(dataFolder);
    makeFolders(playerFolder);
    for (const fs::path& entry : entriesOf(data))
        if (fs::is_regular_file(entry) && !sameName(entry, kRecordsFileName)) linkDataFile(entry, playerFolder);
    copyRecordsIfMissing(data, playerFolder);
}

}  // namespace launcher
