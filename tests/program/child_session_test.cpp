// Whole headless sessions in which the probe program starts a second program of the project
// through runChild: the child runs on the caller's machine, and the caller finds the machine as
// a child's end leaves it, even when the child was killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::egaColour;
using Lines = std::vector<std::string>;

struct ProbeRun {
    fs::path folder;
    testsupport::ProgramRun result;
    Lines lines;  // of standard output
};

// The steps reach the probe as one argument, semicolons and bars included, and the script types
// keys and takes snapshots at its times in milliseconds.
ProbeRun probe(const std::string& name, const std::string& steps, const std::string& script) {
    ProbeRun run;
    run.folder = testsupport::freshFolder("program_session_" + name);
    run.result = testsupport::runHeadless(CONTROL_PROBE, run.folder, script, {}, {steps});
    const std::string& out = run.result.standardOutput;
    // A missing line end makes find return npos, which min turns into the size, so an unfinished
    // last line is kept. A final line end adds no empty line: "a\nb\n" gives "a" and "b", then at
    // is 4, the size, and the loop stops.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        run.lines.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    return run;
}

bool allOneColour(const testsupport::PngImage& image, testsupport::Rgb colour) {
    return std::all_of(image.pixels.begin(), image.pixels.end(), [&](testsupport::Rgb p) { return p == colour; });
}

// The caller draws before it starts the child, so a blank screen in its report and in the second
// snapshot shows that the old picture was cleared, not merely that nothing was there.
TEST(ChildOnTheCallersMachine, TheChildsDrawingShowsWhileItRunsAndTheCallerFindsItsModeClearedAfter) {
    const struct {
        const char* name;
        const char* callerSteps;
        const char* report;
        int width, height;
    } cases[] = {
        {"text", "mode 0; print TEXT_BEFORE;", "report mode 3 cursor 1 1 screen blank music off", 720, 400},
        {"ega", "mode 9; box 0 0 639 349 7;", "report mode 16 cursor 1 1 screen blank music off", 640, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller's run step ends at the bar, so the box and the wait of 1000 ms belong to the
        // child. The snapshot at 500 ms therefore falls in the child's wait, and the one at 1050
        // ms in the caller's own wait of 100 ms. Shortening either wait would move a snapshot to
        // the wrong program.
        const ProbeRun run = probe(c.name,
                                   std::string(c.callerSteps) +
                                       " cursor 5 10; print P; run CONTROL_PROBE mode 13; box 10 20 29 39 4; wait 1000 "
                                       "| report; wait 100",
                                   "500 snap child.png\n1050 snap after.png\n");
        ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
        EXPECT_EQ(run.lines, (Lines{c.report}));

        const testsupport::PngImage child = testsupport::readPng(run.folder / "child.png");
        ASSERT_EQ(child.width, 320);
        ASSERT_EQ(child.height, 200);
        // Both corners of the box belong to it: (10,20) and (29,39) have colour 4, while the
        // pixels one step outside on the four sides keep colour 0.
        const struct {
            int x, y, colour;
        } pixels[] = {{10, 20, 4}, {29, 39, 4}, {9, 20, 0}, {10, 19, 0}, {30, 39, 0}, {29, 40, 0}};
        for (const auto& p : pixels) EXPECT_EQ(child.at(p.x, p.y), egaColour(p.colour)) << p.x << "," << p.y;

        const testsupport::PngImage after = testsupport::readPng(run.folder / "after.png");
        EXPECT_EQ(after.width, c.width);
        EXPECT_EQ(after.height, c.height);
        EXPECT_TRUE(allOneColour(after, egaColour(0)));
    }
}

TEST(ChildOnTheCallersMachine, TheCallerGoesOnAtTheCursorTheChildLeftAndRedrawsNothing) {
    // The child sets no mode, so the caller's P survives at column 10, after nine blanks. CHILD
    // fills columns 30 to 34 of row 12 and PARENT follows in 35 to 40, which leaves the cursor at
    // column 41.
    const ProbeRun run = probe(
        "cursor", "mode 0; cursor 5 10; print P; run CONTROL_PROBE cursor 12 30; print CHILD | print PARENT; report",
        "");
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    // The report, then the text screen as the session leaves it.
    EXPECT_EQ(run.lines, (Lines{"report mode 3 cursor 12 41 screen drawn music off", std::string(9, ' ') + "P",
                                std::string(29, ' ') + "CHILDPARENT"}));
}

// The message takes row 3, where the cursor stood, and ends its line. The five letters of "after"
// then fill row 4 up to column 5, hence cursor 4 6 in the report.
TEST(ChildOnTheCallersMachine, AMissingProgramIsReportedAndTheCallerGoesOn) {
    const ProbeRun run =
        probe("missing", "mode 0; cursor 3 1; run NO_SUCH_PROGRAM LEVEL.001 | print after; report", "");
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    EXPECT_EQ(run.lines,
              (Lines{"report mode 3 cursor 4 6 screen drawn music off", "Bad command or file name", "after"}));
}

TEST(ChildOnTheCallersMachine, AChildKilledBySignalLeavesTheCallerAsAChildsEndWould) {
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. Its MB tune plays in the
    // background and is still queued when the crash step comes, so "music off" and the caller's
    // mode 16 in the report must come from the caller's side.
    const ProbeRun run = probe("killed",
                               "mode 9; box 0 0 639 349 7; run CONTROL_PROBE mode 13; box 0 0 9 9 4; "
                               "music MBL8CDEFGABCDEFGAB; crash | report; key",
                               "2000 key a\n");
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.standardError;
    // The keyboard and the clock still serve the caller: the key typed at 2 s reaches it.
    EXPECT_EQ(run.lines, (Lines{"report mode 16 cursor 1 1 screen blank music off", "key 97"}));
}

}  // namespace
