// The command interpreter behind runChild: where it finds a program, what it passes on, COMSPEC,
// and the command lines it refuses. The programs found are small scripts that log their
// arguments, and the project's own probe program.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

namespace {

namespace fs = std::filesystem;
using console::RunTimeError;

class CommandInterpreterTest : public programtest::ProgramTest {};

// The first two kinds hold the same script and differ in the execute permission. The third may be
// executed as far as its permissions go, but its content cannot be started.
enum class Kind { script, notExecutable, notAProgram };

struct FileToMake {
    const char* path;  // relative to the test's folder
    const char* tag;   // what the script logs before its arguments
    Kind kind = Kind::script;
};

// A script that appends a line to log.txt: its tag and each argument in brackets.
void makeFile(const FileToMake& file) {
    // The path is relative, so the file lands in the current folder. The scripts write log.txt
    // there too, and run() reads it from there.
    const fs::path path = file.path;
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    if (file.kind == Kind::notAProgram) {
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x7f escape. The file begins like an ELF program but has no header to load.
        out << "\x7f" "ELF but nothing after it";
    } else {
        // Quoting "$@" keeps the blanks inside an argument, and the brackets make them visible:
        // tag bin1 with the single argument " x" logs "bin1 [ x]". The last echo ends the line
        // even when there are no arguments.
        out << "#!/bin/sh\nprintf '%s' '" << file.tag << "' >> log.txt\n"
            << "for a in \"$@\"; do printf ' [%s]' \"$a\" >> log.txt; done\necho >> log.txt\n";
    }
    // Closing writes out the buffered text and gives up the write handle before the script is run;
    // Linux refuses to execute a file that is still open for writing.
    out.close();
    fs::permissions(path, file.kind == Kind::notExecutable ? fs::perms(0644) : fs::perms(0755));
}

// An error of 0 means that runChild raised nothing, which is also the result when the name was not
// found and the message went to the screen.
struct Outcome {
    std::string log;  // what the programs run wrote, "" for none
    int error = 0;
};

// The cursor is put on row 5 so that the tests know where a message of the interpreter appears. A
// RunTimeError becomes a number in the outcome; other exceptions pass through to the test.
Outcome run(console::Runtime& rt, const std::string& commandLine) {
    Outcome outcome;
    rt.console.setCursor(5, 1);
    try {
        rt.program.runChild(commandLine);
    } catch (const RunTimeError& error) {
        outcome.error = error.number;
    }
    outcome.log = testsupport::readFile("log.txt");
    return outcome;
}

constexpr const char* kBadCommand = "Bad command or file name";

TEST_F(CommandInterpreterTest, TheProgramIsSoughtInItsFolderTheCurrentFolderThenPathWithoutRegardToCase) {
    // What follows the name goes to the program as one argument with its blanks intact: "VIEWER
    // LEVEL.001  " logs "[  LEVEL.001  ]". In the first case the real probe runs its log step and
    // writes "probe"; the script of the same name would have logged "current folder". For "Tool"
    // no exact name exists, and TOOL wins because T comes before t in byte order.
    const struct {
        const char* what;
        std::vector<FileToMake> files;
        const char* commandLine;
        const char* log;
        int error = 0;
    } cases[] = {
        {"the running program's own folder first", {{"control_probe", "current folder"}}, "CONTROL_PROBE log probe",
         "probe\n"},
        {"PATH in its order, any letter case", {{"bin2/viewer", "bin2"}, {"bin1/VIEWER", "bin1"}},
         "Viewer skavrn.021", "bin1 [ skavrn.021]\n"},
        {"the current folder before PATH", {{"viewer", "current folder"}, {"bin1/viewer", "bin1"}},
         "VIEWER  LEVEL.001  ", "current folder [  LEVEL.001  ]\n"},
        {"blanks before the name", {{"bin1/viewer", "bin1"}}, "   viewer x", "bin1 [ x]\n"},
        {"an exact name before other spellings", {{"TOOL", "upper"}, {"tool", "lower"}}, "tool", "lower\n"},
        {"else the first spelling in byte order", {{"tool", "lower"}, {"TOOL", "upper"}}, "Tool", "upper\n"},
        {"a file that is no program is passed over",
         {{"viewer", "current folder", Kind::notExecutable}, {"bin1/viewer", "bin1"}}, "viewer", "bin1\n"},
        {"a program that cannot be started", {{"bin1/viewer", "bin1", Kind::notAProgram}}, "viewer", "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The scripts append to log.txt, so a folder shared between cases would mix their logs and
        // leave programs of earlier cases to be found. The pointer difference is the index of the
        // case.
        enterFreshFolder("-search-" + std::to_string(&c - cases));
        for (const FileToMake& file : c.files) makeFile(file);
        // bin1 stands before bin2, so the PATH case expects bin1 although its file is made second.
        environment.set("PATH", (folder / "bin1").string() + ":" + (folder / "bin2").string());
        environment.set("SKI_HEADLESS", "1");
        environment.set("SKI_MACHINE_FD", std::nullopt);
        runtime.reset();
        const Outcome outcome = run(start(), c.commandLine);
        EXPECT_EQ(outcome.log, c.log);
        EXPECT_EQ(outcome.error, c.error);
        // A blank row 5 also matters for the case with error 5: a program that was found but
        // cannot be started raises the error without the "Bad command" message.
        EXPECT_EQ(textRow(5), "");
    }
}

TEST_F(CommandInterpreterTest, AProgramFoundNowhereIsReportedOnTheScreenAndTheCallerGoesOn) {
    const struct {
        const char* what;
        const char* commandLine;
    } cases[] = {
        {"a missing viewer", "TLVKOPa skavrn.001"},
        {"a name with a folder in it", "bin1/viewer"},
        {"a name of the current folder's parent", ".."},
    };
    // The script exists both on PATH and under the relative name bin1/viewer, so the second case
    // fails because of the folder in the name, not for want of a file.
    makeFile({"bin1/viewer", "bin1"});
    environment.set("PATH", (folder / "bin1").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.reset();
        // Setting the mode clears the screen, so the message of the case before cannot pass for
        // this one's.
        machine::biosSetMode(pc, 0x03);
        console::Runtime& rt = start();
        const Outcome outcome = run(rt, c.commandLine);
        EXPECT_EQ(outcome.error, 0);
        EXPECT_EQ(outcome.log, "");
        EXPECT_EQ(textRow(5), kBadCommand);
        EXPECT_EQ(rt.console.cursorRow(), 6);
        EXPECT_EQ(rt.console.cursorColumn(), 1);
    }
}

TEST_F(CommandInterpreterTest, ACommandLineOfMoreThan124CharactersIsError5) {
    environment.set("PATH", (folder / "bin1").string());
    // Both lines name a program that does not exist. With 124 characters the search takes place
    // and reports it on the screen; with 125 the line is refused with error 5 before anything is
    // printed.
    const struct {
        std::size_t length;
        int error;
        const char* screen;
    } cases[] = {{124, 0, kBadCommand}, {125, 5, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        runtime.reset();
        machine::biosSetMode(pc, 0x03);
        std::string commandLine = "TLVKOP LEVEL.001";
        // Padding with blanks changes the length but not the program's name.
        commandLine.resize(c.length, ' ');
        const Outcome outcome = run(start(), commandLine);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(textRow(5), c.screen);
    }
}

TEST_F(CommandInterpreterTest, AComspecThatNamesAProgramRunsTheLineInstead) {
    // COMSPEC takes effect if it names an executable file; otherwise the usual search finds
    // bin1/viewer. An executable that fails to start gives error 5 with no such fallback, which
    // the empty log shows.
    const struct {
        const char* what;
        const char* comspec;  // "shell": a file made in the test's folder
        Kind kind;
        const char* commandLine;
        const char* log;
        int error = 0;
    } cases[] = {
        {"a program: /C and the line", "shell", Kind::script, "TLVKOP LEVEL.001", "shell [/C] [TLVKOP LEVEL.001]\n"},
        {"an empty line: no arguments", "shell", Kind::script, "", "shell\n"},
        {"a name of another system", "C:\\COMMAND.COM", Kind::script, "viewer x", "bin1 [ x]\n"},
        {"a file that is no program", "shell", Kind::notExecutable, "viewer x", "bin1 [ x]\n"},
        {"a program that cannot be started", "shell", Kind::notAProgram, "viewer x", "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enterFreshFolder("-comspec-" + std::to_string(&c - cases));
        // The viewer is there in each case, so its tag in the log tells that the usual search was
        // used instead of COMSPEC.
        makeFile({"bin1/viewer", "bin1"});
        const bool local = std::string(c.comspec) == "shell";
        // The DOS name gets no file, and the kind given in its row is not used.
        if (local) makeFile({c.comspec, "shell", c.kind});
        environment.set("PATH", (folder / "bin1").string());
        environment.set("COMSPEC", local ? (folder / c.comspec).string() : std::string(c.comspec));
        runtime.reset();
        const Outcome outcome = run(start(), c.commandLine);
        EXPECT_EQ(outcome.log, c.log);
        EXPECT_EQ(outcome.error, c.error);
    }
}

}  // namespace
