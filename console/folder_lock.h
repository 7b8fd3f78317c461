// One game per game folder: the program that starts a session holds its folder for as long as
// the session lasts, so that two games never share one records file and one level state file.
#pragma once

#include <string>

namespace console {

class FolderLock {
public:
    enum class Outcome {
        held,        // ours until this object goes
        busy,        // another program holds the folder
        unguarded,   // the folder cannot be opened to lock it; nothing is held
    };

    // Never waits. The lock is the kernel's, so a program that is killed lets go of it; it is not
    // passed on to programs this one starts.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Outcome outcome() const { return outcome_; }

private:
    int handle_ = -1;
    Outcome outcome_ = Outcome::unguarded;
};

// What a second game, and a launcher that finds the folder held, tell the player.
inline constexpr const char* kFolderBusyMessage = "a game is already running in this folder";

}  // namespace console
