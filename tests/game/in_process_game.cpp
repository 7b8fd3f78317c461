/*
 * Runs the game inside the calling process on a headless session and hands its waits to a driver,
 * which reads the game state and answers with keys or a stop. The run changes the environment, the
 * current directory and descriptor 2, all shared by the whole process, and scoped objects put them
 * back. Two runs must therefore not overlap in one process.
 */
#include "tests/game/in_process_game.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "console/runtime.h"
#include "game/game.h"
#include "host/in_process_session.h"
#include "host/key_table.h"
#include "machine/keyboard.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_environment.h"

namespace gametest {

namespace {

namespace fs = std::filesystem;

// Standard error goes to a file for the run.
class CapturedStandardError {
public:
    // Redirects descriptor 2 itself, so output that bypasses stdio is caught too. The flush first
    // sends text already buffered to the old destination.
    explicit CapturedStandardError(const fs::path& file) : file_(file) {
        std::fflush(stderr);
        saved_ = dup(2);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    // Flushes before switching back, or the last buffered text would miss the file. The -1 tells
    // the destructor that the work is done.
    std::string finish() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        return testsupport::readFile(file_);
    }
    ~CapturedStandardError() {
        if (saved_ >= 0) finish();
    }

private:
    fs::path file_;
    int saved_ = -1;
};

class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

}  // namespace

bool Moment::waitsForLine() const {
    return wake == machine::WakeOn::deadlineOrKey && deadlineClocks == machine::kForever;
}

bool Moment::keyWaiting() const { return machine::keyWaiting(pc.keyboard); }

void Moment::press(machine::Key key) {
    if (!machine::pushKey(pc.keyboard, key)) throw std::runtime_error("the keyboard queue is full");
}

// All keys are queued at once, so the text and Enter must fit in the free space; otherwise press
// throws partway.
void Moment::typeLine(std::string_view text) {
    for (char c : text) press(characterKey(c));
    press(kEnterKey);
}

// Only marks the session as ended; control still returns to the driver.
void Moment::stop() {
    pc.session.ended = true;
    pc.session.exitStatus = kStoppedByDriver;
}

Driver everyTick(std::string name, std::function<void(Moment&)> onTick) {
    // lastTick starts at -1 so that count 0 is new. The test is for a different count, not a
    // higher one, so a restart at a new level still fires, while repeated waits at one count, such
    // as 1109 during the finish, fire once.
    return [name = std::move(name), onTick = std::move(onTick), lastTick = -1.0f](Moment& m) mutable {
        if (m.waitsForLine()) {
            m.typeLine(name);
        } else if (m.waitsForTime() && m.state.tickCount != lastTick) {
            lastTick = m.state.tickCount;
            onTick(m);
        }
    };
}

machine::Key characterKey(char c) {
    const std::optional<machine::Key> key = host::keyForCharacter(c);
    if (!key) throw std::invalid_argument("no key types that character");
    return *key;
}

RunResult runGameInProcess(const fs::path& folder, const Driver& driver,
                           const std::map<std::string, std::string>& environment,
                           const std::function<void(const machine::MachineState&)>& onStart,
                           const std::vector<host::TypedKey>& keys) {
    testsupport::ScopedEnvironment scoped;
    // Clears inherited settings before the caller's are applied, so the surrounding shell cannot
    // alter a run.
    for (const char* name : {"SKI_SCRIPT", "SKI_REPLAY", "SKI_RECORD", "SKI_AUDIO", "SKI_TICK_RATE", "COMSPEC"})
        scoped.set(name, std::nullopt);
    for (const auto& [name, value] : environment) scoped.set(name, value);
    // Resolved before the directory changes; a relative path would afterwards be looked up inside
    // the folder itself.
    const fs::path absoluteFolder = fs::absolute(folder);
    WorkingFolder working(absoluteFolder);

    RunResult result;
    CapturedStandardError standardError(absoluteFolder / ".stderr");
    {
        host::HeadlessSession session;
        scoped.set("SKI_MACHINE_FD", std::to_string(session.descriptor()));
        machine::MachineState& pc = session.pc();
        if (onStart) onStart(pc);
        session.frontEnd().keys = keys;
        // Stays null until the game object exists, and waits before that skip the driver. It then
        // points into a local of the run function.
        const game::GameState* state = nullptr;
        session.frontEnd().onWait = [&](const host::Wait& wait) {
            if (state == nullptr) return;
            Moment moment{wait.pc, *state, wait.wake, wait.deadlineClocks};
            driver(moment);
        };
        result.exitStatus = session.run([&](machine::Machine& machine, const std::string&) {
            console::Runtime runtime(machine, "SKI");
            game::Pace pace;
            if (const std::string problem = game::configurePace(pace); !problem.empty())
                throw std::runtime_error(problem);
            game::Game g{runtime.console, runtime.files, runtime.program, pace, {}};
            state = &g.s;
            return game::runGame(g);
        });
        // Copied here because pc refers to the session's machine, which ends with this block.
        result.finalBios = pc.bios;
    }
    result.standardError = standardError.finish();
    return result;
}

}  // namespace gametest
