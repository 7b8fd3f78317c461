// Every test folder lives below the support library's binary folder, so that ctest's parallel
// runs never share one: each is named after its test.
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

std::string currentTestName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::path(FROST_TEST_BINARY_DIR) / "runs" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

fs::path freshTestFolder(const std::string& suffix) { return freshFolder(currentTestName() + suffix); }

void copyGameData(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(FROST_GAME_DIR)) {
        if (!entry.is_regular_file()) continue;
        const fs::perms perms = entry.status().permissions();
        if ((perms & fs::perms::owner_exec) != fs::perms::none) continue;  // a program
        fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
