// What a reset clears and what it leaves, and what the end of a program gives back.
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "machine/music_engine.h"
#include "tests/program/program_fixture.h"

namespace {

using console::FileMode;

// Each test leaves the runtime with an open file, a playing tune and something on the screen, lets
// resetProgram or runUnderTrap act, and then reads the machine's memory and the test folder. The
// runtime works on the fixture's pc, so the checks can look at the machine directly instead of
// asking the runtime.
class ResetAndEndTest : public programtest::ProgramTest {};

// The defaults are the values expected after a reset. An empty optional is an array that does not
// exist, which the test tells apart from one full of zeros.
struct ProgramState {
    float level = 0;
    float score = 0;
    std::string playerName;
    std::optional<std::vector<float>> objectX;
    std::optional<std::vector<std::uint8_t>> skierBlocks;
};

bool planesBlank(const machine::MachineState& pc) {
    for (const auto& plane : pc.vga.planes)
        for (const std::uint8_t b : plane)
            if (b != 0) return false;
    return true;
}

TEST_F(ResetAndEndTest, AResetClearsTheVariablesFilesAndMusicAndLeavesScreenRandomsAndDisk) {
    console::Runtime& rt = start();
    rt.console.setDisplayMode(9);
    rt.console.fillBox(0, 0, 99, 9, 7);
    // Copied now because pc.vga is the live memory that the reset could change.
    const auto planesBefore = std::make_unique<machine::VgaState>(pc.vga);
    // Drawing one number first tells the two outcomes apart: a restarted sequence would give
    // 0.7055475 again at the end.
    EXPECT_NEAR(rt.console.nextRandom(), 0.7055475f, 1e-7f);
    rt.files.openFile("OUT.TXT", 1, FileMode::output);
    rt.files.writeStringLine(1, "written before the reset");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened for input.
    std::ofstream("IN.TXT") << "1\r\n";
    rt.files.openFile("IN.TXT", 2, FileMode::input);
    rt.music.playMusic("MBL4CDEFG");
    // Without this, a tune that never started would pass the check after the reset.
    ASSERT_TRUE(machine::musicEngineRunning(pc.music));
    ProgramState state{5, 1234, "Anna", std::vector<float>(6, 250), std::vector<std::uint8_t>(4000, 0xFF)};

    rt.program.resetProgram(state);

    EXPECT_EQ(state.level, 0);
    EXPECT_EQ(state.score, 0);
    EXPECT_EQ(state.playerName, "");
    EXPECT_FALSE(state.objectX.has_value());
    EXPECT_FALSE(state.skierBlocks.has_value());
    // Number 1 is free only if the reset closed OUT.TXT; opening number 2 again checks the other
    // file.
    EXPECT_EQ(rt.files.freeFileNumber(), 1);
    EXPECT_NO_THROW(rt.files.openFile("IN.TXT", 2, FileMode::input));
    EXPECT_EQ(testsupport::readFile("OUT.TXT"), "written before the reset\r\n");
    EXPECT_FALSE(machine::musicEngineRunning(pc.music));
    EXPECT_EQ(pc.bios.videoMode, 0x10);
    EXPECT_EQ(std::memcmp(planesBefore->planes, pc.vga.planes, sizeof pc.vga.planes), 0);
    EXPECT_NEAR(rt.console.nextRandom(), 0.5334240f, 1e-7f);  // the sequence goes on
}

// Every case opens an output file and starts a tune before it ends.
TEST_F(ResetAndEndTest, TheEndClosesFilesStopsMusicAndPutsBackAChangedMode) {
    const struct {
        const char* what;
        std::uint8_t startMode;
        int switchTo;  // -1: no switch
        bool explicitEnd;
        bool screenKept;
    } cases[] = {
        {"text mode, switched to 640x350", 0x03, 9, true, false},
        {"640x350, switched to 320x200x256", 0x10, 13, true, false},
        {"running off the end of the program", 0x10, 13, false, false},
        {"never switched", 0x03, -1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroyed before the mode is set; otherwise emplace in start() would destroy it
        // afterwards, when it could still touch the new case's machine.
        runtime.reset();
        machine::biosSetMode(pc, c.startMode);
        // Text left by the case before must not satisfy this case's check.
        std::filesystem::remove("OUT.TXT");
        console::Runtime& rt = start();
        const int status = rt.program.runUnderTrap(
            [&] {
                if (c.switchTo >= 0) rt.console.setDisplayMode(c.switchTo);
                if (c.switchTo == 9 || c.switchTo == -1) rt.console.printText("on the screen", false);
                if (c.switchTo != -1 && c.switchTo != 9) rt.console.fillBox(0, 0, 9, 9, 4);
                rt.files.openFile("OUT.TXT", 1, FileMode::output);
                rt.files.writeStringLine(1, "last words");
                rt.music.playMusic("MBL4CDEFG");
                // Without this call the body simply returns, and the same clean-up and status 0
                // are expected.
                if (c.explicitEnd) rt.program.endProgram();
            },
            {});
        EXPECT_EQ(status, 0);
        EXPECT_EQ(pc.bios.videoMode, c.startMode);
        if (c.screenKept) {
            EXPECT_EQ(textRow(1), "on the screen");
            // The text has 13 characters and the cursor stays on its row, so the next column is
            // 14.
            EXPECT_EQ(rt.console.cursorColumn(), 14);
        } else {
            EXPECT_TRUE(c.startMode == 0x03 ? textRow(1).empty() : planesBlank(pc));
            EXPECT_EQ(rt.console.cursorRow(), 1);
            EXPECT_EQ(rt.console.cursorColumn(), 1);
        }
        EXPECT_EQ(testsupport::readFile("OUT.TXT"), "last words\r\n");
        EXPECT_FALSE(machine::musicEngineRunning(pc.music));
    }
}

}  // namespace
