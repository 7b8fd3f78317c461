// Whole sessions of the probe program, headless: virtual time, script events, snapshots and
// dumps, the end of a session, child programs on the shared machine, and the recording.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/host/sound_samples.h"
#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using hosttest::readWav;
using testsupport::ProgramRun;

// Runs the probe program as a process of its own and judges it from outside: by its exit status,
// the lines it printed, and the pictures, dumps and recordings it left in its folder. Most tests
// go through probe(), which takes the steps for the command line and the script of timed events;
// the program runs to its end before anything is checked. Expected clocks follow from 1193180 a
// second, but the two sides round differently: a wait step rounds its milliseconds down to a
// clock, a script event rounds its time up.
struct ProbeRun {
    fs::path folder;
    ProgramRun result;
};

// Starts each run in a fresh folder, so file names in the script and the environment can be
// relative and no run finds another's files. The steps go over as one argument, blanks and
// semicolons included.
ProbeRun probe(const std::string& steps, const std::string& script = "",
          const std::map<std::string, std::string>& environment = {}) {
    ProbeRun run;
    run.folder = testsupport::freshTestFolder();
    run.result = testsupport::runHeadless(HOST_PROBE, run.folder, script, environment, {steps});
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        // Without a further newline the rest of the text is the last line. A newline at the very
        // end adds no empty line, but empty lines in between are kept, which the 25 rows of a text
        // dump rely on.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(HeadlessSession, AWaitAdvancesMachineTimeByExactlyItsLength) {
    const ProbeRun run = probe("now; wait 5000; now; wait 1; now");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    // 5000 ms are 5965900 clocks. One ms more is 1193.18 clocks, of which the step waits 1193.
    EXPECT_EQ(linesOf(run.result.standardOutput), (Lines{"now 0", "now 5965900", "now 5967093"}));
}

TEST(HeadlessSession, KeysAndTypedTextReachTheQueueAtTheirMilliseconds) {
    const ProbeRun run = probe("key; now; key; now; key; now", "1000 key a\n2500 type Hi\n3000 key Up\n");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    // H and i are due at the same clock, so one key step finds both in the queue and prints both
    // before the next now.
    EXPECT_EQ(linesOf(run.result.standardOutput), (Lines{"key 97 30", "now 1193180", "key 72 35", "key 105 23",
                                                          "now 2982950", "key 0 72", "now 3579540"}));
}

TEST(HeadlessSession, ASnapIsThePictureAtTheModesOwnSize) {
    // The wait of 10 ms puts the mode change after the snap at 0 and before the one at 50. The
    // last wait keeps the session going until 110 ms, past the second snap.
    const ProbeRun run = probe("wait 10; mode13; pixel 0 0 1; pixel 319 199 4; pixel 10 5 15; wait 100",
                          "0 snap text.png\n50 snap picture.png\n");
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    const testsupport::PngImage text = testsupport::readPng(run.folder / "text.png");
    EXPECT_EQ(text.width, 720);
    EXPECT_EQ(text.height, 400);

    const testsupport::PngImage picture = testsupport::readPng(run.folder / "picture.png");
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    // Two opposite corners and a point inside, then neighbours of the corners and the centre,
    // which must have stayed colour 0: a picture that is shifted or smeared fails on those.
    const struct {
        int x, y, colour;
    } pixels[] = {{0, 0, 1}, {319, 199, 4}, {10, 5, 15}, {1, 0, 0}, {318, 199, 0}, {160, 100, 0}};
    for (const auto& p : pixels)
        EXPECT_EQ(picture.at(p.x, p.y), testsupport::egaColour(p.colour)) << p.x << "," << p.y;
}

TEST(HeadlessSession, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    const ProbeRun run = probe("wait 10; print after", "0 snap missing/shot.png\n5 text missing/screen.txt\n");
    // The probe itself ends with status 0; the failed files alone turn that into 1.
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(run.result.standardOutput, "after\n");
    const Lines errors = linesOf(run.result.standardError);
    ASSERT_EQ(errors.size(), 2u) << run.result.standardError;
    EXPECT_NE(errors[0].find("line 1"), std::string::npos);
    EXPECT_NE(errors[1].find("line 2"), std::string::npos);
}

TEST(HeadlessSession, ATextDumpIsTheTextScreenOrTheGraphicsMode) {
    const ProbeRun run = probe("text HELLO_; wait 100; mode13; wait 100", "50 text a.txt\n150 text b.txt\n");
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    const Lines text = linesOf(testsupport::readFile(run.folder / "a.txt"));
    // All 25 rows are written, and rows without text come out as empty lines.
    ASSERT_EQ(text.size(), 25u);
    // The probe turns _ into character 0xC4, the horizontal line of code page 437, which the dump
    // has to give as U+2500.
    EXPECT_EQ(text[0], "HELLO\u2500");
    EXPECT_TRUE(std::all_of(text.begin() + 1, text.end(), [](const std::string& row) { return row.empty(); }));
    // The mode number is in hexadecimal, for mode 0x13.
    EXPECT_EQ(testsupport::readFile(run.folder / "b.txt"), "graphics 13\n");
}

TEST(HeadlessSession, TheEndShowsTheTextScreensRowsOnlyInTextMode) {
    EXPECT_EQ(probe("print first; text BYE_").result.standardOutput, "first\nBYE\u2500\n");
    // The probe writes BYE into the text cells after the mode change, so they hold text at the
    // end; it is the graphics mode that keeps them from being shown.
    EXPECT_EQ(probe("print first; mode13; text BYE").result.standardOutput, "first\n");
}

TEST(HeadlessSession, AWaitForAKeyThatNothingWillTypeEndsTheSession) {
    const struct {
        const char* steps;
        const char* script;
    } cases[] = {
        {"key", ""},
        {"poll", ""},
        {"key; print got; key", "10 key a\n"},
        {"poll; print got; poll", "10 key a\n20 snap a.png\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const ProbeRun run = probe(c.steps, c.script);
        EXPECT_NE(run.result.exitStatus, 0);
        // One newline means one line of complaint, however long the loop polled.
        EXPECT_EQ(std::count(run.result.standardError.begin(), run.result.standardError.end(), '\n'), 1)
            << run.result.standardError;
        EXPECT_NE(run.result.standardError.find("script"), std::string::npos);
    }
}

TEST(HeadlessSession, APollLoopWaitsAsLongAsTheScriptHasAKeyToCome) {
    const ProbeRun run = probe("poll; now", "60000 key x\n");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(linesOf(run.result.standardOutput), (Lines{"key 120 45", "now 71590800"}));
}

// Polling an empty keyboard costs nothing per millisecond: a key three years ahead comes
// at its own time, with a snap on the way.
TEST(HeadlessSession, APollLoopReachesAFarEventAtItsExactTime) {
    // 100000000000 ms are 100 million seconds, so the key is due at clock 119318000000000, far
    // beyond 32 bits.
    const ProbeRun run = probe("poll; now", "50000000000 snap far.png\n100000000000 key x\n");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(linesOf(run.result.standardOutput), (Lines{"key 120 45", "now 119318000000000"}));
    EXPECT_TRUE(fs::exists(run.folder / "far.png"));
}

TEST(HeadlessSession, QuitEndsTheSessionAtItsTime) {
    // The quit falls inside the wait of 10 s, which therefore never returns to the probe: the
    // second print does not run.
    const ProbeRun run = probe("print before; wait 10000; print after", "500 quit\n");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(run.result.standardOutput, "before\n");
}

TEST(HeadlessSession, AMalformedScriptStopsTheProgramBeforeItStarts) {
    const ProbeRun run = probe("print started", "0 key a\n\n10 jump\n");
    EXPECT_EQ(run.result.exitStatus, 1);
    // The first line of the script is good, but the whole script is read before any step runs, so
    // nothing is printed.
    EXPECT_EQ(run.result.standardOutput, "");
    EXPECT_NE(run.result.standardError.find("line 3"), std::string::npos) << run.result.standardError;
}

// Each would wait in the open forever, read without end, or run as an empty script.
TEST(HeadlessSession, AScriptThatIsNoRegularFileStopsTheProgramBeforeItStarts) {
    const fs::path folder = testsupport::freshTestFolder();
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0666), 0);
    fs::create_directory(folder / "folder");
    for (const std::string script : {"fifo", "/dev/zero", "folder"}) {
        // The SKI_SCRIPT given here names the script instead of the empty text before it. The
        // relative names are looked up in the folder the program runs in.
        const ProgramRun run = testsupport::runHeadless(HOST_PROBE, folder, "", {{"SKI_SCRIPT", script}}, {"print started"});
        EXPECT_EQ(run.exitStatus, 1) << script;
        EXPECT_EQ(run.standardOutput, "") << script;
        EXPECT_NE(run.standardError.find("cannot read the script " + script), std::string::npos) << run.standardError;
    }
}

TEST(HeadlessSession, WithoutADisplayAWindowedProgramSaysHowToRunHeadless) {
    // An empty SKI_HEADLESS counts as not set, so the program goes for a window.
    const ProbeRun run = probe("print started", "", {{"SKI_HEADLESS", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(run.result.standardOutput, "");
    EXPECT_EQ(std::count(run.result.standardError.begin(), run.result.standardError.end(), '\n'), 1);
    EXPECT_NE(run.result.standardError.find("SKI_HEADLESS=1"), std::string::npos) << run.result.standardError;
}

TEST(HeadlessSession, KeysTypedIntoAFullQueueAreDroppedWithABell) {
    const ProbeRun run = probe("bell; wait 10; bell; poll", "0 type abcdefghijklmnopqrst\n");
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    const Lines lines = linesOf(run.result.standardOutput);
    // Two bell lines, then the 15 keys that fitted; the last five of the 20 letters are gone.
    ASSERT_EQ(lines.size(), 2u + 15u);
    EXPECT_EQ(lines[0], "bell until 0");
    EXPECT_NE(lines[1], "bell until 0");
    EXPECT_EQ(lines[2], "key 97 30");
    EXPECT_EQ(lines[16], "key 111 24");  // the fifteenth, o
}

// Lines "key 97 30", as many as the count.
Lines keyLines(const std::string& line, std::size_t count) { return Lines(count, line); }

TEST(HeldKeys, AHeldKeyIsTypedAgainByTheKeyboardUntilItComesUp) {
    // The wait of 2000 ms outlasts every script, and the poll then prints all that was queued. No
    // case types more than nine keys, so none is lost to a full queue.
    const struct {
        const char* name;
        const char* script;
        Lines keys;
    } cases[] = {
        // Down at 0, the repeats from 500 ms 10.9 a second: 500, 592, 683 ... 1142 ms.
        {"held 1.2 s", "0 down a\n1200 up a\n", keyLines("key 97 30", 9)},
        {"let go before the delay", "0 down a\n499 up a\n", keyLines("key 97 30", 1)},
        {"key is a press and a release", "0 key a\n", keyLines("key 97 30", 1)},
        {"another key down stops the first", "0 down Left\n100 key b\n", Lines{"key 0 75", "key 98 48"}},
        // b's repeats at 600 and 692 ms; Left's release does not stop them.
        {"the last key down repeats", "0 down Left\n100 down b\n650 up Left\n700 up b\n",
         Lines{"key 0 75", "key 98 48", "key 98 48", "key 98 48"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeRun run = probe("wait 2000; poll", c.script);
        EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
        EXPECT_EQ(linesOf(run.result.standardOutput), c.keys);
    }
}

TEST(HeldKeys, ARepeatEndsAWaitForAKeyAtItsOwnClock) {
    // The key comes up long after the second key step is done, so the script still has an event to
    // come while the repeat is awaited.
    const ProbeRun run = probe("key; now; key; now", "0 down Right\n5000 up Right\n");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    // The press at 0 is already queued when the first wait begins; the next key is the first
    // repeat, half a second (596590 clocks) later.
    EXPECT_EQ(linesOf(run.result.standardOutput), (Lines{"key 0 77", "now 0", "key 0 77", "now 596590"}));
}

TEST(HeldKeys, AKeyHeldWhenTheScriptIsDoneDoesNotKeepTheSessionGoing) {
    // The poll takes the press and the repeats up to 600 ms. If later repeats counted as keys to
    // come, the last step would get one at about 683 ms and the run would end with status 0.
    const ProbeRun run = probe("wait 600; poll; key", "0 down a\n");
    EXPECT_NE(run.result.exitStatus, 0);
    EXPECT_NE(run.result.standardError.find("script"), std::string::npos) << run.result.standardError;
}

TEST(ChildPrograms, AChildGetsItsTailUnchangedAndRunsTheSharedClock) {
    const ProbeRun run = probe("now; child wait 1000;  tail");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(linesOf(run.result.standardOutput),
              (Lines{"now 0", "tail [wait 1000;  tail]", "child exited 0", "after child now 1193180"}));
}

TEST(ChildPrograms, NoProgramOfAHeadlessSessionMapsTheDisplayLibrary) {
    // The probe looks at its own memory map, so the step runs once in the parent and once in the
    // child.
    const ProbeRun run = probe("libraries; child libraries");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(linesOf(run.result.standardOutput),
              (Lines{"sdl not mapped", "sdl not mapped", "child exited 0", "after child now 0"}));
}

TEST(ChildPrograms, AChildKilledWhileHoldingTheMachineLeavesItToTheParent) {
    // SIGKILL cannot be caught, so the child has no chance to hand the machine back. The clock it
    // reached still counts: 20 ms and 10 ms are 23863 and 11931 clocks, 35794 together.
    const ProbeRun run = probe("wait 20; child wait 10; crash");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(linesOf(run.result.standardOutput), (Lines{"child killed by signal 9", "after child now 35794"}));
}

TEST(ChildPrograms, AChildGoesOnAtTheSessionsNextScriptEvent) {
    // The parent takes a and the child gets b, not a again: the script is not started over for a
    // child. The parent then finds the clock at 200 ms, or 238636, and c is never needed.
    const ProbeRun run = probe("key; child key", "100 key a\n200 key b\n300 key c\n");
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(linesOf(run.result.standardOutput),
              (Lines{"key 97 30", "key 98 48", "child exited 0", "after child now 238636"}));
}

TEST(ChildPrograms, ASessionEndedInAChildEndsTheParentAtItsNextWait) {
    const struct {
        const char* script;
        int exitStatus;
    } cases[] = {{"100 quit\n", 0}, {"", 2}};
    for (const auto& c : cases) {
        const ProbeRun run = probe("child key", c.script);
        EXPECT_EQ(run.result.exitStatus, c.exitStatus) << c.script;
        // The parent prints how its child ended as soon as waitForChild returns, so empty output
        // shows that the session ended within that call.
        EXPECT_EQ(run.result.standardOutput, "");
    }
}

TEST(WindowSession, AProgramWithoutTheWindowModuleBesideItSaysSoAndEnds) {
    const fs::path folder = testsupport::freshTestFolder();
    // The copy stands alone in the fresh folder, without the window module that has to lie beside
    // the program.
    fs::copy_file(HOST_PROBE, folder / "lonely_probe");
    // The display is never reached: the module is looked for first.
    const ProgramRun run = testsupport::runHeadless(folder / "lonely_probe", folder, "",
                                                    {{"SKI_HEADLESS", "0"}, {"DISPLAY", ":4242"}}, {"print hello"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_NE(run.standardError.find("cannot open a window"), std::string::npos) << run.standardError;
    EXPECT_NE(run.standardError.find("frostvelline-window.so"), std::string::npos) << run.standardError;
}

// Counts the steps from zero or below to above zero among the samples from one index up to, but
// without, the other. Each period of a tone has one, so the count is about pitch times length.
// Starting at from + 1 keeps the look back at the previous sample in range, and an end past the
// last sample is cut short.
int risingCrossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to && i < samples.size(); ++i)
        if (samples[i - 1] <= 0 && samples[i] > 0) ++crossings;
    return crossings;
}

TEST(Recording, AToneIsRecordedWithItsPitchAndLength) {
    // Divisor 2711 gives 1193180 / 2711, about 440 Hz, so half a second holds 220 periods. At
    // 48000 samples a second the tone runs from sample 4800 to 28800, with silence on both sides.
    const ProbeRun run = probe("wait 100; tone 2711 500; wait 100", "", {{"SKI_AUDIO", "tone.wav"}});
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    const std::vector<std::int16_t> samples = readWav(run.folder / "tone.wav");
    EXPECT_NEAR(static_cast<double>(samples.size()), 0.7 * 48000, 1);
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, samples.end());
    EXPECT_NEAR(first - samples.begin(), 4800, 1);
    // The distance from the last sound to rend() is its index plus one, so this is where the tone
    // ends, counted from the start.
    EXPECT_NEAR(samples.rend() - last, 4800 + 24000, 1);
    EXPECT_NEAR(risingCrossings(samples, 4800, 28800), 220, 1);
}

TEST(Recording, AChildAppendsToTheSessionsRecording) {
    // Halving the divisor doubles the pitch: 0.2 s hold 88 periods at 440 Hz and 176 at 880 Hz.
    // The parent's tone has to be the first 9600 samples and the child's the next 9600, in one
    // file.
    const ProbeRun run = probe("tone 2711 200; child tone 1356 200", "", {{"SKI_AUDIO", "both.wav"}});
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    const std::vector<std::int16_t> samples = readWav(run.folder / "both.wav");
    EXPECT_NEAR(static_cast<double>(samples.size()), 0.4 * 48000, 1);
    EXPECT_NEAR(risingCrossings(samples, 0, 9600), 88, 1);
    EXPECT_NEAR(risingCrossings(samples, 9600, 19200), 176, 1);
}

// The session again in the same folder, with its key recording as the script.
ProgramRun replay(const ProbeRun& recorded, const std::string& steps, const std::string& recordingFile) {
    const std::string recording = testsupport::readFile(recorded.folder / "keys.txt");
    // The new recording needs a name other than keys.txt, or it would replace the one it is to be
    // compared with.
    return testsupport::runHeadless(HOST_PROBE, recorded.folder, recording, {{"SKI_RECORD", recordingFile}}, {steps});
}

TEST(KeyRecording, HoldsEveryKeyAtItsClockSoThatTheReplayTakesItThere) {
    // 1000.3 ms falls between two whole milliseconds; the last five letters meet a full queue.
    const std::string steps = "key; now; wait 2000; bell; poll; now; wait 60000";
    const ProbeRun run = probe(steps, "1000.3 key a\n2500 type Hi abcdefghijklmnop\n4000.000001 quit\n",
                               {{"SKI_RECORD", "keys.txt"}});
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    // The typed text is recorded as one key line per character, with the blank under its name
    // Space. Keys the full queue turned away are in it too, so that the replay fills the queue and
    // beeps just the same.
    std::string expected = "# Frostvelline " FROST_VERSION " recording\n1000.3 key a\n2500 key H\n2500 key i\n2500 key Space\n";
    for (char c = 'a'; c <= 'p'; ++c) expected += std::string("2500 key ") + c + "\n";
    // The quit falls on the first clock after 4000 ms, which covers the times up to 4000.000838.
    // The recording writes the last time with four decimals that still falls on it.
    expected += "4000.0008 quit\n";
    EXPECT_EQ(testsupport::readFile(run.folder / "keys.txt"), expected);
    const Lines lines = linesOf(run.result.standardOutput);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "key 97 30");
    EXPECT_EQ(lines[1], "now 1193538");
    EXPECT_NE(lines[2], "bell until 0") << "the full queue did not beep";

    const ProgramRun again = replay(run, steps, "again.txt");
    ASSERT_EQ(again.exitStatus, 0) << again.standardError;
    // The output holds clocks as well as keys, so equal output means that the keys were taken at
    // the same clocks.
    EXPECT_EQ(again.standardOutput, run.result.standardOutput);
    EXPECT_EQ(testsupport::readFile(run.folder / "again.txt"), expected) << "a replay recorded again differs";
}

TEST(KeyRecording, KeysAChildTakesAreInTheSessionsRecording) {
    // The child takes b, and its key has to follow the parent's under the one header. A child ends
    // the parent's steps, so the last now does not run.
    const ProbeRun run = probe("key; child key; now", "100 key a\n200.5 key b\n", {{"SKI_RECORD", "keys.txt"}});
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(testsupport::readFile(run.folder / "keys.txt"),
              "# Frostvelline " FROST_VERSION " recording\n100 key a\n200.5 key b\n");
}

TEST(KeyRecording, ASessionEndedByTheProgramItselfEndsWithoutQuit) {
    const ProbeRun run = probe("key", "100 key Esc\n", {{"SKI_RECORD", "keys.txt"}});
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    // A quit line would stand only for a quit from the script, as in the replay test above; here
    // the probe ran out of steps.
    EXPECT_EQ(testsupport::readFile(run.folder / "keys.txt"), "# Frostvelline " FROST_VERSION " recording\n100 key Esc\n");
}

TEST(KeyRecording, AReplayOrARecordingThatCannotBeStartedStopsTheProgramFirst) {
    const struct {
        std::map<std::string, std::string> environment;
        const char* complaint;
    } cases[] = {
        {{{"SKI_RECORD", "no/such/folder/keys.txt"}}, "cannot record the keys in no/such/folder/keys.txt"},
        {{{"SKI_RECORD", "/dev/full"}}, "cannot record the keys in /dev/full: No space left on device"},
        {{{"SKI_REPLAY", "other.txt"}}, "SKI_REPLAY and SKI_SCRIPT both name a script"},
        {{{"SKI_SCRIPT", ""}, {"SKI_REPLAY", "missing.txt"}}, "cannot read the script missing.txt"},
    };
    for (const auto& c : cases) {
        const ProbeRun run = probe("print started", "0 key a\n", c.environment);
        EXPECT_EQ(run.result.exitStatus, 1) << c.complaint;
        EXPECT_EQ(run.result.standardOutput, "");
        EXPECT_NE(run.result.standardError.find(c.complaint), std::string::npos) << run.result.standardError;
    }
}

TEST(KeyRecording, SkiReplayPlaysTheScriptAsSkiScriptDoes) {
    const fs::path folder = testsupport::freshTestFolder();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program reads it.
    std::ofstream(folder / "run.txt") << "# Frostvelline 3.3.0 recording\n700.25 key z\n";
    const ProgramRun run = testsupport::runHeadless(HOST_PROBE, folder, "", {{"SKI_REPLAY", "run.txt"}}, {"key; now"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // 700.25 ms are 835524.3 clocks, rounded up to 835525: the fraction counts in a replay too.
    EXPECT_EQ(run.standardOutput, "key 122 44\nnow 835525\n");
}

}  // namespace
