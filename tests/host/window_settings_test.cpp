// The window's remembered size, fullscreen state and comforts: where the file lives, how it is read when
// a player or a crash has spoiled it, and how it is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "host/window_settings.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using host::WindowSettings;

TEST(WindowSettings, TheFileLivesInTheConfigurationFolderOrInDotConfigOfHome) {
    // An absolute configHome wins. Otherwise an absolute home is used, with .config added. An
    // unset, empty or relative value counts as not given, so "cfg" with "home" leaves no path at
    // all.
    const struct {
        const char* configHome;
        const char* home;
        std::optional<fs::path> path;
    } cases[] = {
        {"/cfg", "/home/ann", "/cfg/frostvelline/window.conf"},
        {nullptr, "/home/ann", "/home/ann/.config/frostvelline/window.conf"},
        {"", "/home/ann", "/home/ann/.config/frostvelline/window.conf"},
        {"cfg", "/home/ann", "/home/ann/.config/frostvelline/window.conf"},  // relative: not to be used
        {nullptr, nullptr, std::nullopt},
        {"cfg", "home", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::windowSettingsPath(c.configHome, c.home), c.path)
            << (c.configHome ? c.configHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(WindowSettings, WhatIsMissingMalformedOrOutOfRangeKeepsItsDefault) {
    // Built with no arguments, so it holds the defaults that the cases fall back on. The "muted no
    // ... volume 5" case equals it, which fixes those four defaults as off, off, crisp and 5.
    const WindowSettings defaults;
    const struct {
        const char* text;
        // Members a case leaves out take their own defaults, so {800, 600, true} also demands that
        // the sound and picture settings stayed untouched.
        WindowSettings settings;
    } cases[] = {
        {"width 800\nheight 600\nfullscreen yes\n", {800, 600, true}},
        {"# a comment\r\n  height\t500 \r\nwidth 1200\r\n", {1200, 500, false}},
        {"", defaults},
        {"fullscreen yes", {defaults.width, defaults.height, true}},
        {"width 63\nheight 16385\n", defaults},
        {"width 64\nheight 16384\n", {64, 16384, false}},
        {"width -800\nheight 6OO\nfullscreen maybe\n", defaults},
        {"width 99999999999999999999\nheight 700x\n", defaults},
        {"width\nheight 600 400\nfullscreenyes\n", defaults},
        {"colour blue\nwidth 1000\nwidth 1100\n", {1100, defaults.height, false}},  // the last one counts
        {"muted yes\nfilter yes\nscaling smooth\nvolume 1\n", {.muted = true, .filtered = true, .smooth = true, .volume = 1}},
        {"muted no\nfilter no\nscaling crisp\nvolume 5\n", defaults},
        {"volume 3", {.volume = 3}},
        {"volume 0\nmuted on\nfilter 1\nscaling smoothed\n", defaults},
        {"volume 6\nscaling\n", defaults},
    };
    // Every field is compared, so a bad line must neither change its own setting nor disturb
    // another. Widths 63 and 64 sit on either side of the lower limit, heights 16384 and 16385 on
    // either side of the upper one.
    for (const auto& c : cases) EXPECT_EQ(host::parseWindowSettings(c.text), c.settings) << c.text;
}

TEST(WindowSettings, ASavedFileReadsBackAndReplacesTheOldOneWhole) {
    const fs::path folder = testsupport::freshFolder("host_settings_saved");
    // Neither config nor frostvelline is created here, so the first save has to make both folders.
    const fs::path path = folder / "config" / "frostvelline" / "window.conf";
    EXPECT_EQ(host::loadWindowSettings(path), WindowSettings{});  // none yet

    std::string error;
    ASSERT_TRUE(host::saveWindowSettings(path, {1024, 600, true}, error)) << error;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(host::loadWindowSettings(path), (WindowSettings{1024, 600, true}));
    // All three values differ from the first save, so anything left of the old file would show up
    // in the load.
    ASSERT_TRUE(host::saveWindowSettings(path, {700, 500, false}, error)) << error;
    EXPECT_EQ(host::loadWindowSettings(path), (WindowSettings{700, 500, false}));
    // Each of these four differs from its default, volume 2 against 5 for one, so a setting that
    // was not written or not read back would fail the comparison.
    const WindowSettings comforts{.muted = true, .filtered = true, .smooth = true, .volume = 2};
    ASSERT_TRUE(host::saveWindowSettings(path, comforts, error)) << error;
    EXPECT_EQ(host::loadWindowSettings(path), comforts);
    // Three saves have run by now, and window.conf must be the only entry in its folder.
    int files = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) ++files;
    EXPECT_EQ(files, 1) << "a new file was left beside the settings";
}

// A FIFO would hold the window's opening forever, /dev/zero would fill the memory.
TEST(WindowSettings, AFileThatIsNoSettingsFileAtAllIsReported) {
    const fs::path folder = testsupport::freshFolder("host_settings_no_file");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0666), 0);
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_directory(folder / "folder");
    // The temporary stream closes at the end of this statement, so all 102400 bytes are written
    // before the load.
    std::ofstream(folder / "huge", std::ios::binary) << std::string(100 * 1024, '#');
    for (const char* name : {"fifo", "zero", "folder", "huge"}) {
        std::string problem;
        EXPECT_EQ(host::loadWindowSettings(folder / name, &problem), WindowSettings{}) << name;
        // The defaults alone prove little: a file of nothing but # reads as one long comment and
        // would give them too. The message is what shows the refusal.
        EXPECT_FALSE(problem.empty()) << name;
    }
    std::string problem;
    EXPECT_EQ(host::loadWindowSettings(folder / "missing", &problem), WindowSettings{});
    EXPECT_EQ(problem, "") << "a missing file is the usual first start";
}

TEST(WindowSettings, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    const fs::path folder = testsupport::freshFolder("host_settings_unwritable");
    std::ofstream(folder / "plain") << "not a folder\n";
    fs::create_directories(folder / "taken" / "window.conf");  // a folder where the file should go
    // The first path needs a folder where a plain file stands, the second has to replace a folder
    // with a file. Neither failure depends on permissions, which root would pass.
    const fs::path paths[] = {folder / "plain" / "frostvelline" / "window.conf", folder / "taken" / "window.conf"};
    for (const fs::path& path : paths) {
        std::string error;
        EXPECT_FALSE(host::saveWindowSettings(path, {800, 600, false}, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    // The one entry expected is the window.conf folder made above; a leftover from the failed save
    // would make it two.
    int files = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder / "taken")) ++files;
    EXPECT_EQ(files, 1);
}

}  // namespace
