// Folders for tests: a fresh one under the test binary's folder, one named after the running
// test, the game's data files copied into one, and a copy of the game every user can reach.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The running test's suite and name, "Suite.Name", fit for a folder name ('/' of a
// parameterised test becomes '-').
std::string currentTestName();

// A fresh folder under the test binary's folder, emptied first.
std::filesystem::path freshFolder(const std::string& name);

// A fresh folder named after the running test, with suffix appended to the name.
std::filesystem::path freshTestFolder(const std::string& suffix = "");

// The game folder's file of that name: a program or a data file.
std::filesystem::path gameFile(const std::string& name);

// The names of the game folder's data files (everything but the programs), sorted.
std::vector<std::string> gameDataFiles();

// Copies every data file of the game folder into folder, and gives folder back.
std::filesystem::path copyGameData(const std::filesystem::path& folder);

// The game's programs and a fresh folder of its data files, for a run as a user without rights:
// under the system's temporary folder, which every user can reach, while the build tree may lie
// in a folder that only its owner may enter. Removed again with the object.
class GameCopyForEveryone {
public:
    explicit GameCopyForEveryone(const std::string& name);
    ~GameCopyForEveryone();
    GameCopyForEveryone(const GameCopyForEveryone&) = delete;
    GameCopyForEveryone& operator=(const GameCopyForEveryone&) = delete;

    std::filesystem::path folder() const { return base_ / "game"; }
    std::filesystem::path program(const std::string& name) const { return base_ / "programs" / name; }
    // Empty when every user can reach the copy; else why not.
    std::string whyNotReachable() const;

private:
    std::filesystem::path base_;
};

std::string readFile(const std::filesystem::path& path);
// Replaces the file's bytes with text.
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace testsupport
