// The end of level 1 and the start of level 2, played in process by the autopilot after one
// deliberate collision: what is written, shown and read across the change.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "machine/bios.h"
#include "tests/game/autopilot.h"
#include "tests/game/game_folder.h"
#include "tests/game/in_process_game.h"
#include "tests/game/loading_watch.h"
#include "tests/game/meeting.h"
#include "tests/game/screen.h"

namespace gametest {
namespace {

const Records kRecords{" 60 ", "Velline", " 25.5 ", "Velline", "Velline", " 1 "};

class LevelOne : public testing::Test {
protected:
    struct LevelEnd {
        game::GameState state;
        Screen screen;
        std::uint64_t finishStartClocks = 0;
    };

    // Meets the first tree it can, then lets the autopilot ski; stops at level 2's second tick.
    void play(bool watchLoading = true) {
        Autopilot pilot(folder);
        MeetingPlanner crash(0, MeetingPlanner::kAnyResidue);
        std::optional<LoadingWatch> watch;
        if (watchLoading) watch.emplace(folder, "SKAVRN.003");
        const Driver ticks = everyTick("Ann", [&](Moment& m) {
            const game::GameState& s = m.state;
            if (s.level == 2) {
                levelTwo = s;
                levelTwoSecondTickClocks = m.deadlineClocks;
                levelTwoScreen = Screen::fromMachine(m.pc);
                levelStateLeft = fs::exists(folder / "Leveldat.001");
                m.stop();
            } else if (s.tickCount == s.levelLength) {
                levelEnd = LevelEnd{s, Screen::fromMachine(m.pc), m.nowClocks()};  // the finish's first wait
                finishing = true;
            } else if (s.tries == 4) {
                pilot.watch(m.pc);
                m.press(crash.steer(s));
            } else if (const auto key = pilot.steer(m.pc)) {
                m.press(*key);
            }
        });
        run = runGameInProcess(
            folder,
            [&](Moment& m) {
                namePrompts += m.waitsForLine();
                ticks(m);
                if (keepFinish && finishing && !levelTwo && m.waitsForTime()) {
                    lastFinishPlanes.resize(sizeof m.pc.vga.planes);
                    std::memcpy(lastFinishPlanes.data(), m.pc.vga.planes, sizeof m.pc.vga.planes);
                }
            },
            interpreterEnvironment(folder, Viewers::notRun),
            [&](const machine::MachineState& pc) {
                if (watch) watch->start(pc);
            });
        if (watch) loadings = watch->looks();
    }

    fs::path folder = gameFolder(kRecords);
    RunResult run;
    std::optional<LevelEnd> levelEnd;
    bool keepFinish = false;  // keep the display memory of every wait of the finish
    bool finishing = false;
    std::vector<std::uint8_t> lastFinishPlanes;  // display memory at the finish's last wait
    std::optional<game::GameState> levelTwo;
    std::uint64_t levelTwoSecondTickClocks = 0;
    Screen levelTwoScreen;
    bool levelStateLeft = true;
    int namePrompts = 0;
    std::vector<LoadingWatch::Look> loadings;
};

// The finish, painted step by step over the slope as its first wait showed it: the banner, the
// skier rising with or, the curtain, the banner again and the eraser at the top.
TEST_F(LevelOne, FinishDrawsItsStepsOverTheSlope) {
    keepFinish = true;
    play(false);
    ASSERT_TRUE(levelEnd && !lastFinishPlanes.empty()) << run.standardError;
    const int x = static_cast<int>(levelEnd->state.skierX);
    Screen expected = levelEnd->screen;
    const Picture banner1 = loadPicture(folder / "Skavrn.032"), banner2 = loadPicture(folder / "Skavrn.033");
    const auto banner = [&] {
        for (int i = 0; i <= 11; ++i) {
            expected.draw(banner1, 206 + 20 * i, 40, Draw::replace);
            expected.draw(banner2, 216 + 20 * i, 40, Draw::replace);
        }
    };
    banner();
    for (int y = 199; y >= 0; --y) expected.draw(loadPicture(folder / "SKAVRN.006"), x, y, Draw::orOnto);
    expected.fill(x, 65, x + 21, 249, 0);
    banner();
    expected.draw(loadPicture(folder / "SKAVRN.003"), x, 0, Draw::replace);

    const auto shown = std::make_unique<machine::MachineState>();
    machine::biosSetMode(*shown, 0x10);
    std::memcpy(shown->vga.planes, lastFinishPlanes.data(), lastFinishPlanes.size());
    EXPECT_EQ(Screen::fromMachine(*shown).differencesIn(expected, 208, 0, 445, 319), 0);
}

TEST_F(LevelOne, EndsInTheTickThatReaches1109AcrossCollisions) {
    play(false);
    ASSERT_TRUE(levelEnd) << run.standardError;
    EXPECT_EQ(levelEnd->state.tickCount, 1109);
    EXPECT_EQ(levelEnd->state.tries, 3) << "one collision, and no bonus below 500 points";
    // The finish begins at once: the skier taken away, the first banner pieces drawn.
    EXPECT_TRUE(levelEnd->screen.boxIs(static_cast<int>(levelEnd->state.skierX), 250,
                                       static_cast<int>(levelEnd->state.skierX) + 21, 299, 0));
    EXPECT_EQ(levelEnd->screen.differencesFromReplace(loadPicture(folder / "Skavrn.032"), 206, 40), 0);
    // The finish takes 60 ticks of the pace, and level 2's first tick follows it at once.
    ASSERT_TRUE(levelTwo);
    constexpr std::uint64_t kTickClocks = 59659;
    EXPECT_EQ(levelTwoSecondTickClocks - kTickClocks - levelEnd->finishStartClocks, 60 * kTickClocks);
}

// What the level change leaves for the picture: the records, then the level state, both
// written before the viewer runs; after it the state file is gone and level 2 begins.
TEST_F(LevelOne, WritesRecordsAndLevelStateBeforeThePictureAndDeletesTheStateAfter) {
    // An earlier run's level state is overwritten before anything reads it back.
    std::ofstream(folder / "Leveldat.001", std::ios::binary)
        << " 4 \r\n 999 \r\n 9 \r\nZed\r\n 1 \r\n 99 \r\n 999 \r\n 0 \r\nZed\r\nZed\r\nZed\r\n";
    play();
    ASSERT_TRUE(levelEnd && levelTwo) << run.standardError;
    EXPECT_EQ(run.exitStatus, kStoppedByDriver);
    const std::vector<std::string> children = childCommands(folder);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[2], "TLVKOP LEVEL.001");

    // Score and time stand in their cells as tick 1109 printed them; nothing changed them since.
    const std::string score = levelEnd->screen.numberAt(4, 65);
    const std::string time = levelEnd->screen.numberAt(2, 65);
    EXPECT_EQ(readFile(folder / "child3.records"),
              score + "\r\nAnn\r\n" + time + "\r\nAnn\r\nAnn\r\n 1 \r\n");
    EXPECT_EQ(readFile(folder / "child3.leveldat"), " 1 \r\n" + score + "\r\n" + time + "\r\nAnn\r\n 3 \r\n" + time +
                                                        "\r\n" + score + "\r\n 0 \r\nAnn\r\nAnn\r\nAnn\r\n");
    EXPECT_FALSE(levelStateLeft);
}

TEST_F(LevelOne, LevelTwoBeginsWithFourTriesAndTheScoreAfterLoadingAgainWithoutTitle) {
    play();
    ASSERT_TRUE(levelEnd && levelTwo) << run.standardError;
    EXPECT_EQ(levelTwo->tries, 4);
    EXPECT_EQ(levelTwo->levelLength, 2500);
    EXPECT_EQ(levelTwoScreen.text(10, 65, 3), " 4 ");
    EXPECT_EQ(levelTwoScreen.text(12, 65, 3), " 2 ");
    EXPECT_EQ(levelTwoScreen.numberAt(4, 65), levelEnd->screen.numberAt(4, 65)) << "the score goes on";
    EXPECT_EQ(namePrompts, 1);

    ASSERT_EQ(loadings.size(), 2u);
    EXPECT_TRUE(loadings[0].textMode) << "the first start loads on the text screen the game found";
    EXPECT_FALSE(loadings[1].textMode);
    for (const LoadingWatch::Look& look : loadings) {
        EXPECT_EQ(look.row25, "...Loading...");
        EXPECT_TRUE(look.restBlank) << "a cleared screen, no title";
    }
    EXPECT_EQ(loadings[1].row25Colour, 15);
}

TEST_F(LevelOne, MissingImageFileStopsTheNextLevelStartToo) {
    std::ofstream(folder / "child3.remove") << "Skavrn.040";
    play(false);
    EXPECT_TRUE(levelEnd);
    EXPECT_FALSE(levelTwo) << "level 2 never ticked";
    EXPECT_EQ(run.standardError, "ski: Skavrn.040: File not found (53)\n");
}

}  // namespace
}  // namespace gametest
