// Every test folder lives below the support library's binary folder, so that ctest's parallel
// runs never share one: each is named after its test. Only the copy for every user lies in the
// system's temporary folder, under a name of its own.
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

// Names, fills and clears the folders tests work in, telling programs from data files by the
// owner's execute bit alone. currentTestName needs a running test, since googletest has no test
// info outside one, and freshTestFolder shares that need. GameCopyForEveryone builds its tree in
// the constructor, and everything else it offers is derived from base_.
std::string currentTestName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::path(FROST_TEST_BINARY_DIR) / "runs" / name;
    // A second call with the same name wipes what the first one made, so a test that needs two
    // folders must give them different suffixes.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

fs::path freshTestFolder(const std::string& suffix) { return freshFolder(currentTestName() + suffix); }

namespace {

bool isProgram(const fs::directory_entry& entry) {
    return (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
}

}  // namespace

fs::path gameFile(const std::string& name) { return fs::path(FROST_GAME_DIR) / name; }

std::vector<std::string> gameDataFiles() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(FROST_GAME_DIR))
        if (entry.is_regular_file() && !isProgram(entry)) names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

fs::path copyGameData(const fs::path& folder) {
    for (const std::string& name : gameDataFiles())
        fs::copy_file(gameFile(name), folder / name, fs::copy_options::overwrite_existing);
    return folder;
}

GameCopyForEveryone::GameCopyForEveryone(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("frost-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the X's in pattern itself, so afterwards pattern holds the real path. It
    // makes the folder for its owner only, hence the rights added below.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + pattern);
    base_ = pattern;
    // Rights given outright: the build may have been made under a umask that keeps others out.
    constexpr fs::perms kEveryoneReads = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
    constexpr fs::perms kEveryoneRuns =
        kEveryoneReads | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(base_, kEveryoneRuns);
    // The list still calls the member folder(), because the loop variable of that name is in scope
    // only in the body.
    for (const fs::path& folder : {folder(), base_ / "programs"}) {
        fs::create_directory(folder);
        fs::permissions(folder, kEveryoneRuns);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(FROST_GAME_DIR)) {
        if (!entry.is_regular_file()) continue;
        const bool program = isProgram(entry);
        const fs::path copy = (program ? base_ / "programs" : folder()) / entry.path().filename();
        fs::copy_file(entry.path(), copy);
        // Programs get 0755; data files get 0744 less the owner's execute bit, 0644, so isProgram
        // still tells them apart in the copy.
        fs::permissions(copy, program ? kEveryoneRuns : kEveryoneReads & ~fs::perms::owner_exec);
    }
}

GameCopyForEveryone::~GameCopyForEveryone() {
    // With an error_code a failed cleanup step does not throw out of the destructor.
    std::error_code ignored;
    // A test may have left the folder without write access.
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(base_, ignored);
}

std::string GameCopyForEveryone::whyNotReachable() const {
    for (fs::path folder = base_.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none)
            return "other users cannot enter " + folder.string() + " (the temporary folder lies in it)";
        // The parent of the root is the root itself, so without this the walk would never end.
        if (folder == folder.root_path()) break;
    }
    return {};
}

std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace testsupport
