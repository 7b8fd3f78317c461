// The host's own joins and splits of file names name the same files as the C++ library's paths,
// which the programs no longer load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/file_paths.h"

namespace {

TEST(FilePaths, AJoinNamesTheFileTheLibrarysPathWould) {
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/player/game", "shots/title.png"}, {"/home/player/game/", "screen.txt"}, {"", "script.txt"},
        {"/home/player", "/tmp/elsewhere.txt"},   {"/", "script.txt"},                  {"relative/folder", "a b.txt"},
        {"/home/player", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::joinedPath(c.folder, c.name), (std::filesystem::path(c.folder) / c.name).string())
            << c.folder << " + " << c.name;
}

TEST(FilePaths, ALastComponentIsTheLibrarysFileName) {
    for (const char* name : {"/usr/games/ski", "ski", "./tlvkop", "/", "folder/", ""})
        EXPECT_EQ(host::lastComponent(name), std::filesystem::path(name).filename().string()) << name;
}

TEST(FilePaths, TheCurrentFolderIsTheLibrarysCurrentPath) {
    EXPECT_EQ(host::currentFolder(), std::filesystem::current_path().string());
}

}  // namespace
