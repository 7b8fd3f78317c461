// The game program: its pace from the environment, then the game on the session's machine.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "console/folder_lock.h"
#include "console/runtime.h"
#include "game/game.h"
#include "host/session.h"

namespace {

constexpr int kFolderBusy = 1;
constexpr std::int32_t kBusyNoticeSeconds = 3;

// Said on the screen long enough to be read in a window, and on standard error; no file of the
// folder is read or written, and no recording is made.
int sayFolderBusy(int argc, char** argv) {
    unsetenv("SKI_AUDIO");
    unsetenv("SKI_RECORD");
    return host::runProgram(argc, argv, [](machine::Machine& machine, const std::string&) {
        std::fprintf(stderr, "ski: %s\n", console::kFolderBusyMessage);
        console::Runtime runtime(machine, "SKI");
        runtime.console.printText("A game is already running in this folder.", true);
        runtime.console.sleepSeconds(kBusyNoticeSeconds);
        return kFolderBusy;
    });
}

}  // namespace

int main(int argc, char** argv) {
    game::Pace pace;
    if (const std::string problem = game::configurePace(pace); !problem.empty()) {
        std::fprintf(stderr, "ski: %s\n", problem.c_str());
        return 1;
    }
    // The viewers this game starts join its session and so share its hold on the folder.
    std::optional<console::FolderLock> folder;
    if (!host::joinsSession()) folder.emplace(".");
    if (folder && folder->outcome() == console::FolderLock::Outcome::busy) return sayFolderBusy(argc, argv);
    return host::runProgram(
        argc, argv, [&](machine::Machine& machine, const std::string&) { return game::runSki(machine, pace); },
        static_cast<std::uint32_t>(pace.ticksPerSecond));
}
