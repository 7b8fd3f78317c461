// Scores that need a long run or a planned collision, played in process: the bonus try at 500,
// none for a 499 reached by a collision, and a score below 0 in the records file.
#include <gtest/gtest.h>

#include <vector>

#include "machine/timer.h"
#include "tests/game/autopilot.h"
#include "tests/game/game_folder.h"
#include "tests/game/in_process_game.h"
#include "tests/game/meeting.h"

namespace gametest {
namespace {


// One entry for each tick, so that the checks after the run can compare a tick with the one before
// it.
struct TickSeen {
    float level, score, tries;
    bool beeped;
};

// The autopilot skis to 501, meets a tree (499), and skis on: 500 comes twice.
TEST(BonusTry, ComesAt500AndAgainAfterACollisionFrom501) {
    const fs::path folder = gameFolder({" 60 ", "Velline", " 25.5 ", "Velline", "Velline", " 2 "});
    Autopilot pilot(folder);
    MeetingPlanner crash(0, MeetingPlanner::kAnyResidue);
    std::vector<TickSeen> ticks;
    std::uint64_t tickStartClocks = 0;
    bool crashed = false;
    const RunResult run = runGameInProcess(
        folder, everyTick("Ann", [&](Moment& m) {
            const game::GameState& s = m.state;
            // tickStartClocks still holds the deadline of the previous tick here, so only a bell
            // that began at that moment counts as this tick's beep. Storing the new deadline
            // before this line would break the comparison.
            ticks.push_back({s.level, s.score, s.tries, m.pc.timer.bellEndsAtClocks == tickStartClocks + machine::kBellClocks});
            tickStartClocks = m.deadlineClocks;
            // A fall from 501 to 499 between two neighbouring ticks marks the collision. The size
            // check keeps the index from wrapping below zero on the first tick.
            if (ticks.size() > 1 && ticks[ticks.size() - 2].score == 501 && s.score == 499) crashed = true;
            if (crashed && s.score > 500) m.stop();
            if (s.score == 501 && !crashed) {
                pilot.watch(m.pc);
                m.press(crash.steer(s));
            } else if (const auto key = pilot.steer(m.pc)) {
                m.press(*key);
            }
        }),
        interpreterEnvironment(folder, Viewers::notRun));
    ASSERT_EQ(run.exitStatus, kStoppedByDriver) << run.standardError;

    std::vector<float> triesGainedAt;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const TickSeen &before = ticks[i - 1], &now = ticks[i];
        // A change of tries across a change of level is neither counted nor checked.
        if (now.level != before.level) continue;
        if (now.tries > before.tries) {
            triesGainedAt.push_back(now.score);
            EXPECT_TRUE(now.beeped) << "a bonus try beeps";
            EXPECT_EQ(now.tries, before.tries + 1);
            // The gain must come on the tick that crosses from 499 or less to 500 or more, so a
            // step over 500 itself would count too.
            EXPECT_LE(before.score, 499);
            EXPECT_GE(now.score, 500);
        }
        if (before.score == 501 && now.score == 499) {
            // A bonus given at 499 would cancel the lost try and leave the count unchanged.
            EXPECT_EQ(now.tries, before.tries - 1) << "499 gives nothing";
        }
    }
    // One gain on the way up to 501, and one on the way up again from 499.
    ASSERT_EQ(triesGainedAt.size(), 2u);
}

// Two collisions before any tree passes, then quit: the score is -4, a tie with Old's record.
TEST(Records, NegativeScoreIsWrittenWithItsSignAndATieGoesToThePlayer) {
    const fs::path folder = gameFolder({"-4 ", "Old", " 50 ", "Old", "Old", " 3 "});
    MeetingPlanner crash(0, MeetingPlanner::kAnyResidue, MeetingPlanner::Choice::first);
    float scoreAtQuit = 0;
    const RunResult run = runGameInProcess(
        folder,
        [&, ticks = everyTick("Ann", [&](Moment& m) {
             // Each collision takes 2 points, as from 501 to 499 in the test above, so two from a
             // score of 0 give -4.
             if (m.state.tries == 2) {
                 scoreAtQuit = m.state.score;
                 m.press(kEscKey);
             } else {
                 m.press(crash.steer(m.state));
             }
         })](Moment& m) {
            ticks(m);
            // The answer to the quit question goes in at a poll that found no key, and not before
            // the tries are down to 2.
            if (m.wake == machine::WakeOn::emptyPoll && m.state.tries == 2) m.press(characterKey('y'));
        },
        interpreterEnvironment(folder, Viewers::notRun));
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    ASSERT_EQ(scoreAtQuit, -4) << "a tree passed before a collision";
    // Only the second line differs from the starting records: Ann replaces Old beside the tied -4.
    // The minus stands where " 50 " has its leading blank.
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), "-4 \r\nAnn\r\n 50 \r\nOld\r\nOld\r\n 3 \r\n");
}

}  // namespace
}  // namespace gametest
