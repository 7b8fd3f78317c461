// The player's own game folder: where it lies, and what it holds before the game starts in it.
#pragma once

#include <filesystem>
#include <string>

namespace launcher {

// The records file, as the game names it; the game matches names without regard to letter case.
inline constexpr const char* kRecordsFileName = "SKAvrn.002";

// $XDG_DATA_HOME/frostvelline, or home/.local/share/frostvelline when XDG_DATA_HOME is unset,
// empty or relative (a relative one is no place at all: it would follow the current folder).
// Empty when neither gives an absolute folder. Either argument may be null.
std::filesystem::path playerFolderPath(const char* xdgDataHome, const char* home);

// Empty when the player folder and every folder above it within home (home itself not counted)
// is the player's own and no one else may write it: otherwise another user could plant links
// there that the game would write through. Else the reason, naming the folder. A folder that
// does not exist yet is no danger: it is made private. Group write is allowed only for the
// player's own private group.
std::string untrustedFolderReason(const std::filesystem::path& playerFolder, const std::filesystem::path& home);

// Makes playerFolder if needed and gives it a link to every data file of dataFolder, so that an
// upgrade of the install reaches every player at the next start. A link of another spelling
// (left by an older install) gives way; a file the player put there under a data file's name
// stays. The records file is copied, never linked, and only when the player has none under any
// letter case: it is the player's from then on. Scratch files left by a start that was killed are
// removed. Throws std::filesystem::filesystem_error.
void preparePlayerFolder(const std::filesystem::path& dataFolder, const std::filesystem::path& playerFolder);

}  // namespace launcher
