// The error trap: errors raised deep in a program reach its handler, resumeNext goes on after
// the failing statement, and everything else ends in the fatal report and a wait for a key.
#include <regex>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

namespace {

using console::FileMode;
using console::RunTimeError;
using programtest::kSecondClocks;
using Trail = std::vector<std::string>;

class ErrorTrapTest : public programtest::ProgramTest {};

// Procedures of a program, each failing in a different service.
void readRecords(console::Runtime& rt) { rt.files.openFile("SKAvrn.002", 1, FileMode::input); }
// Rows count from 1, so row 0 is refused with error 5.
void placeCursor(console::Runtime& rt) { rt.console.setCursor(0, 1); }
// Nothing has been opened as file 0, so the write fails with error 52.
void writeToNoFile(console::Runtime& rt) { rt.files.writeStringLine(0, "x"); }

// The missing "after" shows that the body is left at the failing call. endProgram leaves the
// handler by an exception, which runUnderTrap turns into status 0.
TEST_F(ErrorTrapTest, AnErrorInAProcedureAbandonsTheBodyAndReachesTheHandler) {
    const struct {
        void (*procedure)(console::Runtime&);
        int number;
    } cases[] = {{readRecords, 53}, {placeCursor, 5}, {writeToNoFile, 52}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        runtime.reset();
        console::Runtime& rt = start();
        Trail trail;
        const int status = rt.program.runUnderTrap(
            [&] {
                trail.push_back("before");
                c.procedure(rt);
                trail.push_back("after");
            },
            [&](const RunTimeError& error) {
                trail.push_back("handler " + std::to_string(error.number));
                rt.program.endProgram();
            });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(trail, (Trail{"before", "handler " + std::to_string(c.number)}));
    }
}

TEST_F(ErrorTrapTest, AfterAResetTheHandlerStillReceivesTheNextError) {
    struct State {
        float level = 0;
        std::string name;
    } state{3, "Anna"};
    console::Runtime& rt = start();
    Trail trail;
    rt.program.runUnderTrap(
        [&] {
            // The reset happens inside the body, after runUnderTrap has armed the handler. Were
            // the trap lost here, error 53 would lead to the fatal report and a wait for a key
            // that this test does not type.
            rt.program.resetProgram(state);
            trail.push_back("reset");
            readRecords(rt);
        },
        [&](const RunTimeError& error) {
            trail.push_back("handler " + std::to_string(error.number));
            rt.program.endProgram();
        });
    EXPECT_EQ(trail, (Trail{"reset", "handler 53"}));
}

TEST_F(ErrorTrapTest, ResumeNextGoesOnAfterTheFailingStatementWithTheTrapStillArmed) {
    console::Runtime& rt = start();
    Trail trail;
    const int status = rt.program.runUnderTrap(
        [&] {
            // The decrement comes before the error and is not undone, so lives goes from 4 to 3
            // and the body can still read it after the failure.
            int lives = 4;  // a variable of the procedure in which the errors arise
            rt.program.runStatement([&] { trail.push_back("first"); });
            // runStatement marks the place where resumeNext continues: the rest of this lambda is
            // dropped, and the call returns false to the body.
            const bool done = rt.program.runStatement([&] {
                --lives;
                placeCursor(rt);
                trail.push_back("rest of the failing statement");
            });
            trail.push_back(std::string(done ? "done" : "failed") + ", lives " + std::to_string(lives));
            // A second error after a resumed one shows that the trap takes errors again; its
            // result is ignored, and the body simply goes on to "last".
            rt.program.runStatement([&] { readRecords(rt); });
            trail.push_back("last");
        },
        [&](const RunTimeError& error) {
            trail.push_back("handler " + std::to_string(error.number));
            rt.program.resumeNext();
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(trail, (Trail{"first", "handler 5", "failed, lives 3", "handler 53", "last"}));
}

TEST_F(ErrorTrapTest, ResumeNextOutsideTheHandlerIsError20ForTheHandler) {
    console::Runtime& rt = start();
    Trail trail;
    rt.program.runUnderTrap(
        [&] {
            // No error is being handled here, so the call itself raises error 20. Being inside
            // runStatement, it leaves the handler a statement to resume after, and the handler's
            // own resumeNext is then valid.
            rt.program.runStatement([&] { rt.program.resumeNext(); });
            trail.push_back("next");
        },
        [&](const RunTimeError& error) {
            trail.push_back("handler " + std::to_string(error.number));
            rt.program.resumeNext();
        });
    EXPECT_EQ(trail, (Trail{"handler 20", "next"}));
}

TEST_F(ErrorTrapTest, AHandlerMayArmAnotherWhileItRuns) {
    console::Runtime& rt = start();
    Trail trail;
    // Held by the first handler, which must stay whole while it replaces itself.
    const std::string firstHandlersWord = "the first handler, long enough to live on the heap";
    // The first error arises inside runStatement and can be resumed. The second arises outside it
    // and goes to the new handler, which ends the program instead of resuming.
    rt.program.runUnderTrap(
        [&] {
            rt.program.runStatement([&] { placeCursor(rt); });
            readRecords(rt);
        },
        [&, firstHandlersWord](const RunTimeError& error) {
            // This replaces the handler that is still running. Its captured string is read
            // afterwards, so the trap must keep the old function object alive until it has
            // finished; destroying it here would leave that read on freed memory.
            rt.program.armErrorTrap([&](const RunTimeError& next) {
                trail.push_back("second " + std::to_string(next.number));
                rt.program.endProgram();
            });
            trail.push_back(firstHandlersWord + " " + std::to_string(error.number));
            rt.program.resumeNext();
        });
    EXPECT_EQ(trail, (Trail{firstHandlersWord + " 5", "second 53"}));
}

// The fatal report: a line end, the message, the module padded to eight, an address; then the
// prompt, and nothing more until a key comes.
TEST_F(ErrorTrapTest, AnErrorNoHandlerTakesGetsTheFatalReportAndWaitsForAKey) {
    // The field armed decides whether a handler is passed at all: an empty function in handler
    // alone would not tell "no handler" from one that does nothing.
    const struct {
        const char* what;
        std::function<void(console::Runtime&)> body;
        bool armed;
        std::function<void(console::Runtime&)> handler;
        const char* message;
    } cases[] = {
        {"no handler", placeCursor, false, {}, "Illegal function call"},
        {"a number without a message", [](console::Runtime&) { throw console::RunTimeError{99}; }, false, {},
         "Unprintable error"},
        {"an error inside the handler", readRecords, true, placeCursor, "Illegal function call"},
        {"a handler that neither resumes nor ends", readRecords, true, [](console::Runtime&) {}, "No RESUME"},
        {"the trap disarmed by its handler", readRecords, true,
         [](console::Runtime& rt) { rt.program.disarmErrorTrap(); }, "File not found"},
        {"resumeNext with no handler armed", [](console::Runtime& rt) { rt.program.resumeNext(); }, false, {},
         "RESUME without error"},
    };
    // TRAP is followed by four blanks of padding to reach eight characters and one more before
    // "at". The group in front captures the message for the comparison below.
    const std::regex report(std::string("(.*) in module TRAP     at address [0-9A-F]{4}:[0-9A-F]{4}"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.reset();
        machine::biosSetMode(pc, 0x03);
        // The cases share one front end and one clock. Old keys are dropped and the time goes back
        // to 0, so that the key at 3 seconds still lies ahead when the report appears.
        frontEnd.keys.clear();
        frontEnd.nextKey = 0;
        pc.session.nowClocks = 0;
        const std::uint64_t keyAt = 3 * kSecondClocks;
        typeKeyAt(keyAt, 'x');
        console::Runtime& rt = start();
        bool handlerReturned = false;
        // Left empty when the case arms nothing, which runUnderTrap takes as having no handler.
        console::ProgramControl::Handler handler;
        if (c.armed) handler = [&](const RunTimeError&) {
            c.handler(rt);
            handlerReturned = true;
        };
        bool bodyWentOn = false;
        const int status = rt.program.runUnderTrap(
            [&] {
                c.body(rt);
                bodyWentOn = true;
            },
            handler);
        EXPECT_EQ(status, 1);
        EXPECT_FALSE(bodyWentOn);
        // Of the armed handlers, the one that does nothing is the one that gets to its end.
        // Disarming the trap inside a handler does not return either: it turns the error being
        // handled into the fatal one, so the message is "File not found". An error raised in the
        // handler replaces the first, so error 5 is reported there and not 53.
        EXPECT_EQ(handlerReturned, std::string(c.message) == "No RESUME");
        EXPECT_EQ(textRow(1), "");
        std::smatch match;
        const std::string reportRow = textRow(2);
        ASSERT_TRUE(std::regex_match(reportRow, match, report)) << reportRow;
        EXPECT_EQ(match[1], c.message);
        EXPECT_EQ(textRow(3), "Hit any key to return to system");
        EXPECT_EQ(textRow(4), "");
        // The clock has reached the key's time, so the program waited for it, and the empty
        // keyboard below shows that the key was taken rather than left for whoever runs next.
        EXPECT_GE(pc.session.nowClocks, keyAt);
        EXPECT_FALSE(machine::keyWaiting(pc.keyboard));
    }
}

TEST_F(ErrorTrapTest, WithoutAKeyTheFatalReportNeverEnds) {
    console::Runtime& rt = start();
    // No key is scripted, so the wait lasts until the headless session gives up with SessionEnded.
    // That exception passes through the trap and is not treated as a program error.
    EXPECT_THROW(rt.program.runUnderTrap([&] { placeCursor(rt); }, {}), machine::SessionEnded);
    EXPECT_EQ(textRow(3), "Hit any key to return to system");
}

TEST_F(ErrorTrapTest, AFatalErrorEndsAsTheProgramsEndDoesAfterTheKey) {
    // This is the mode the program finds at its start; the body changes it, and the end has to
    // bring it back.
    machine::biosSetMode(pc, 0x10);
    // Without this key the fatal report would go on waiting and runUnderTrap would not return a
    // status.
    typeKeyAt(kSecondClocks, 'x');
    console::Runtime& rt = start();
    // The -1 stands for a body that did not get as far as the error. The mode is recorded inside
    // the body because the program's end changes it again.
    int modeAtTheError = -1;
    const int status = rt.program.runUnderTrap(
        [&] {
            rt.console.setDisplayMode(13);
            // The body leaves the file open when the error strikes, so finding the line on disk
            // afterwards shows that the fatal end still writes and closes open files.
            rt.files.openFile("OUT.TXT", 1, FileMode::output);
            rt.files.writeStringLine(1, "kept");
            modeAtTheError = pc.bios.videoMode;
            placeCursor(rt);
        },
        {});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(modeAtTheError, 0x13);
    EXPECT_EQ(pc.bios.videoMode, 0x10);
    EXPECT_EQ(testsupport::readFile("OUT.TXT"), "kept\r\n");
}

}  // namespace
