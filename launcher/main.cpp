// frostvelline: starts the installed game in the player's own game folder.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console/folder_lock.h"
#include "game/game.h"
#include "launcher/player_folder.h"

namespace {

namespace fs = std::filesystem;

// Prepares a start of the game and then replaces itself with the game by execv. The run options
// become environment variables, which the game inherits, and relative file names among them are
// made absolute while the start folder is still the current one. Only then is the player's folder
// checked, locked, filled and entered. A wrong option ends with kUsageError, any other reported
// failure with 1.
constexpr int kUsageError = 2;

// Where the launcher itself lies; the install's other folders are found from there, so an
// install moved to another prefix still finds its programs and data.
fs::path launcherFolder() {
    // The link /proc/self/exe names the running program itself, however it was called or found
    // through PATH. On failure the empty path is returned, which main tests for later.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

// An empty HOME counts as unset, and the user database is asked instead. The result may be null,
// and it points into the environment or into the C library's own record, so a caller that keeps it
// must copy it before the next getpwuid or a change of HOME.
const char* homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : nullptr;
}

// The four %s are filled in order by the version, the records file's name, the player folder and
// the data folder. Help is printed before main checks any folder, so playerFolder may still be
// empty here.
void printHelp(const fs::path& playerFolder, const fs::path& dataFolder) {
    std::printf(
        "Usage: frostvelline [--pace N] [--fullscreen | --window] [--record FILE] [--replay FILE]\n"
        "       frostvelline --help | --version\n"
        "\n"
        "Frostvelline %s, a downhill skiing game with the PC speaker's beeps and tunes.\n"
        "Steer past the pine trees: every tree you pass is a point, every tree you hit\n"
        "costs a try and two points.\n"
        "\n"
        "  --pace N               the game's pace in ticks a second, 1 to 1000 (20 when not\n"
        "                         given): too fast? try --pace 12\n"
        "  --fullscreen           start fullscreen\n"
        "  --window               start in a window\n"
        "Without either, the window opens as you left it.\n"
        "\n"
        "The game runs in your own game folder, where it keeps your records (%s):\n"
        "  %s\n"
        "Its pictures and image files are linked there from\n"
        "  %s\n"
        "\n"
        "In the game:\n"
        "  Left, Right (or K, M)  steer; one press keeps the skier moving that way\n"
        "  Up, Down (or H, P)     stand still\n"
        "  p                      pause; Enter goes on\n"
        "  (K, M, H and P only as capitals: small k, m, h do nothing, small p pauses)\n"
        "  Esc                    quit? Y or Enter quits with the score board, N skis on\n"
        "  at \"play again?\"       Y or Enter: a new game from level 1; N: the score board\n"
        "  at the name prompt     your name and Enter; QUIT or EXIT leaves at once\n"
        "\n"
        "In the window:\n"
        "  F1                     these keys in the window's title, and how each stands\n"
        "  Alt+Enter              fullscreen on and off\n"
        "  F7, F8                 the speaker softer, louder\n"
        "  F9                     speaker sound off and on\n"
        "  F10                    the gentle speaker filter on and off\n"
        "  F11                    crisp or smooth scaling\n"
        "  F12                    a PNG screenshot into the game folder\n"
        "The window keeps its size, fullscreen state, volume, mute, filter and scaling in\n"
        "$XDG_CONFIG_HOME/frostvelline/window.conf; while it is minimised, or another window\n"
        "has the keyboard, the game stands still.\n"
        "\n"
        "With a gamepad: d-pad or left stick the arrows, A Enter, B Esc, X n, Y y, Start p.\n"
        "\n"
        "Environment:\n"
        "  XDG_DATA_HOME          the game folder is $XDG_DATA_HOME/frostvelline\n"
        "                         (~/.local/share/frostvelline when unset)\n"
        "  SKI_HEADLESS=1         no window and no sound; machine time is virtual\n"
        "  SKI_SCRIPT=FILE        timed key presses, snapshots and text dumps\n"
        "  SKI_RECORD=FILE        as --record FILE; SKI_REPLAY=FILE as --replay FILE\n"
        "  SKI_AUDIO=FILE         everything the speaker plays, as a WAV file\n"
        "  SKI_TICK_RATE=N        the game's pace in ticks a second (default 20), as --pace\n"
        "  SKI_FULLSCREEN=1 or 0  start fullscreen or in a window, as --fullscreen, --window\n"
        "  COMSPEC=PROGRAM        runs the picture viewers through PROGRAM /C\n"
        "  XDG_CONFIG_HOME        where the window keeps its settings (~/.config when unset)\n"
        "A relative FILE is taken from the folder frostvelline was started in.\n"
        "\n"
        "A run, to show or to hand over:\n"
        "  --record FILE          keeps every key of the game in FILE, to the moment\n"
        "  --replay FILE          plays FILE back in the window, exactly as it went;\n"
        "                         your keys are ignored, closing the window ends it\n"
        "\n"
        "See frostvelline(6) and tlvkop(6).\n",
        FROST_VERSION, launcher::kRecordsFileName,
        playerFolder.empty() ? "(none: set HOME or XDG_DATA_HOME)" : playerFolder.c_str(), dataFolder.c_str());
}

// The game's session reads these relative to the folder it starts in, which is the game folder;
// the player meant the folder they typed the command in. Only they need that folder: a launcher
// started from a folder that has gone away runs as long as nothing is named relative to it.
bool anchorFileVariables() {
    std::error_code error;
    fs::path startFolder;
    for (const char* name : {"SKI_SCRIPT", "SKI_AUDIO", "SKI_RECORD", "SKI_REPLAY"}) {
        const char* value = std::getenv(name);
        // An empty value is treated like an unset one, and an absolute name needs no change.
        if (value == nullptr || value[0] == '\0' || fs::path(value).is_absolute()) continue;
        // Asked for at the first relative name and then kept for the others. Started in /tmp,
        // SKI_AUDIO=out.wav becomes /tmp/out.wav.
        if (startFolder.empty()) startFolder = fs::current_path(error);
        if (error || startFolder.empty()) return false;
        if (setenv(name, (startFolder / value).c_str(), 1) != 0) return false;
    }
    return true;
}

// --pace N, --fullscreen, --window, --record FILE and --replay FILE become the session's
// environment; false, after a message, for anything else.
bool takeRunOptions(int argc, char** argv) {
    // Each setenv here overwrites, so an option beats a variable the player had set, and of two
    // options for the same variable the later one stands. Options with a value move i past it
    // themselves.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--pace") {
            // The test for a missing value comes first, so tickRateFrom is not handed the null
            // that ends argv.
            if (i + 1 == argc || !game::tickRateFrom(argv[i + 1])) {
                std::fprintf(stderr,
                             "frostvelline: --pace takes a whole number of ticks a second from 1 to 1000, "
                             "not \"%s\"; see frostvelline --help\n",
                             i + 1 == argc ? "" : argv[i + 1]);
                return false;
            }
            setenv("SKI_TICK_RATE", argv[++i], 1);
        } else if (option == "--fullscreen" || option == "--window") {
            setenv("SKI_FULLSCREEN", option == "--fullscreen" ? "1" : "0", 1);
        } else if (option == "--record" || option == "--replay") {
            // An empty name is refused here because anchorFileVariables would take it for an unset
            // variable, and the run would go unrecorded without a word.
            if (i + 1 == argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "frostvelline: %s needs a file name\n", argv[i]);
                return false;
            }
            setenv(option == "--record" ? "SKI_RECORD" : "SKI_REPLAY", argv[++i], 1);
        } else {
            std::fprintf(stderr, "frostvelline: there is no option \"%s\"; see frostvelline --help\n", argv[i]);
            return false;
        }
    }
    return true;
}

// Makes the lock on the first call and only looks at its outcome on later ones, so main can ask
// twice while holding one lock. Only the outcome busy stops the start, with a message; any other
// lets it go on.
bool isHeldByAGame(std::optional<console::FolderLock>& lock, const fs::path& playerFolder) {
    if (!lock) lock.emplace(playerFolder.string());
    if (lock->outcome() != console::FolderLock::Outcome::busy) return false;
    std::fprintf(stderr, "frostvelline: %s: %s\n", console::kFolderBusyMessage, playerFolder.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path here = launcherFolder();
    // lexically_normal folds ".." steps by text alone and does not look at the disk, so this works
    // even when here is empty; that case is reported further down, after --help and --version have
    // had their turn.
    const fs::path programFolder = (here / FROST_LAUNCHER_TO_PROGRAMS).lexically_normal();
    const fs::path dataFolder = (here / FROST_LAUNCHER_TO_DATA).lexically_normal();
    const fs::path playerFolder = launcher::playerFolderPath(std::getenv("XDG_DATA_HOME"), homeFolder());

    // Recognised only as the sole argument: beside another option, --help reaches takeRunOptions
    // and is refused as unknown.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printHelp(playerFolder, dataFolder);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("frostvelline %s\n", FROST_VERSION);
        return 0;
    }
    if (!takeRunOptions(argc, argv)) return kUsageError;

    if (here.empty()) {
        std::fprintf(stderr, "frostvelline: cannot tell where the game is installed\n");
        return 1;
    }
    if (playerFolder.empty()) {
        std::fprintf(stderr, "frostvelline: no place for the game folder: set HOME or XDG_DATA_HOME\n");
        return 1;
    }
    const fs::path game = programFolder / "ski";
    // Tested before anything is made in the player's folder, so a broken install leaves no traces
    // there.
    if (access(game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "frostvelline: the game is not installed at %s\n", game.c_str());
        return 1;
    }
    // After takeRunOptions, so that names given by --record and --replay are anchored too, and
    // before chdir, which would change what a relative name means.
    if (!anchorFileVariables()) {
        std::fprintf(stderr, "frostvelline: cannot tell the current folder, which a relative file name in "
                             "SKI_SCRIPT, SKI_AUDIO, SKI_RECORD or SKI_REPLAY is taken from\n");
        return 1;
    }
    const char* home = homeFolder();
    // Checked before the folder is locked or written to. For /home/me/.local/share/frostvelline
    // the check covers that folder, then share, then .local, and stops short of /home/me.
    if (const std::string reason = launcher::untrustedFolderReason(playerFolder, home != nullptr ? home : "");
        !reason.empty()) {
        std::fprintf(stderr,
                     "frostvelline: refusing the game folder %s: %s; it must be yours alone "
                     "(chmod go-w), or set XDG_DATA_HOME elsewhere\n",
                     playerFolder.c_str(), reason.c_str());
        return 1;
    }
    // Held while the folder is made ready; the game takes it anew once it runs.
    std::optional<console::FolderLock> lock;
    std::error_code noFolder;
    // A folder already there may have a game running in it, so the lock is taken before its links
    // are touched. On a first start there is no folder yet, and the lock has to wait until it is
    // made.
    if (fs::is_directory(playerFolder, noFolder) && isHeldByAGame(lock, playerFolder)) return 1;
    try {
        // Reports its failures by throwing; the text of what() goes to the player as it is.
        launcher::preparePlayerFolder(dataFolder, playerFolder);
    } catch (const fs::filesystem_error& failure) {
        std::fprintf(stderr, "frostvelline: %s\n", failure.what());
        return 1;
    }
    // On a first start this call takes the lock; otherwise it finds the one made above.
    if (isHeldByAGame(lock, playerFolder)) return 1;
    // The game looks for its files relative to the current folder, which execv leaves as it is.
    if (chdir(playerFolder.c_str()) != 0) {
        std::fprintf(stderr, "frostvelline: cannot enter %s: %s\n", playerFolder.c_str(), std::strerror(errno));
        return 1;
    }
    // By its path, so that the game finds its viewers beside itself.
    char* gameArguments[] = {const_cast<char*>(game.c_str()), nullptr};
    // Returns only when it fails, so the lines after it are the error path. The launcher's options
    // are not passed as arguments, having gone into the environment. The path comes from the
    // launcher's own absolute one, so the chdir above does not upset it.
    execv(game.c_str(), gameArguments);
    std::fprintf(stderr, "frostvelline: cannot start %s: %s\n", game.c_str(), std::strerror(errno));
    return 1;
}
