// Folders for tests: a fresh one under the test binary's folder, one named after the running
// test, and the game's data files copied into one.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The running test's suite and name, "Suite.Name", fit for a folder name ('/' of a
// parameterised test becomes '-').
std::string currentTestName();

// A fresh folder under the test binary's folder, emptied first.
std::filesystem::path freshFolder(const std::string& name);

// A fresh folder named after the running test, with suffix appended to the name.
std::filesystem::path freshTestFolder(const std::string& suffix = "");

// Copies every data file of the game folder (not the programs) into folder.
void copyGameData(const std::filesystem::path& folder);

std::string readFile(const std::filesystem::path& path);

}  // namespace testsupport
