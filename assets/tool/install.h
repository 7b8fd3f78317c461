// Putting the data files into the game folder: one spelling each, and the player's records kept.
#pragma once

#include <string>

#include "assets/tool/data_files.h"

namespace assets {

// The game's file services ignore letter case, so a file left under another spelling by an
// earlier build would shadow or double the new one: such files are removed first.
void removeOtherSpellings(const std::string& folder, const std::string& fileName);
void installDataFile(const std::string& folder, const std::string& fileName, const Bytes& bytes);

// The name of a file in folder that matches fileName in any letter case, or "".
std::string findAnySpelling(const std::string& folder, const std::string& fileName);

// Reads the records source ("key = value" lines) into the six records.
Records parseRecordsSource(const std::string& text);
// Writes "SKAvrn.002" from the source unless a records file, in any spelling, is already there:
// that one holds the player's records.
void installRecordsIfMissing(const std::string& sourcePath, const std::string& folder);

}  // namespace assets
