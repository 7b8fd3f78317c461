// All five levels and the final pictures, played by the autopilot from what the screen shows,
// through the game and its real viewer programs.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/autopilot.h"
#include "tests/game/game_folder.h"
#include "tests/game/in_process_game.h"
#include "tests/game/screen.h"

namespace gametest {
namespace {

TEST(Playthrough, FiveLevelsToTheFinalPicturesWithoutAScoreBoard) {
    const fs::path folder = gameFolder({" 60 ", "Velline", " 25.5 ", "Velline", "Velline", " 2 "});
    Autopilot pilot(folder);
    std::vector<float> levelLengths, triesAtStart, scoresWithABonus;
    std::optional<Screen> lastLevelEnd;
    float lastTries = 0, lastLevel = 0;
    int waitsAfterTheLastLevel = 0;
    const RunResult run = runGameInProcess(
        folder,
        [&, ticks = everyTick("Ann", [&](Moment& m) {
             const game::GameState& s = m.state;
             if (s.level != lastLevel) {
                 levelLengths.push_back(s.levelLength);
                 triesAtStart.push_back(s.tries);
             } else if (s.tries > lastTries) {
                 scoresWithABonus.push_back(s.score);
             }
             lastLevel = s.level;
             lastTries = s.tries;
             if (s.level == 5 && s.tickCount == s.levelLength) lastLevelEnd = Screen::fromMachine(m.pc);
             if (const auto key = pilot.steer(m.pc)) m.press(*key);
         })](Moment& m) {
            ticks(m);
            waitsAfterTheLastLevel += lastLevelEnd.has_value() && m.pc.bios.videoMode == 0x10 && !m.waitsForTime();
        },
        interpreterEnvironment(folder, Viewers::run));
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;

    EXPECT_EQ(levelLengths, (std::vector<float>{1109, 2500, 5500, 6500, 11000}));
    EXPECT_EQ(triesAtStart, (std::vector<float>{4, 4, 4, 4, 4}));
    std::vector<float> bonusScores;
    for (const float score : scoresWithABonus) bonusScores.push_back(score - static_cast<int>(score) % 500);
    EXPECT_EQ(bonusScores, (std::vector<float>{500, 1000, 1500, 2000})) << "a try at each, and none past 2000";
    EXPECT_EQ(childCommands(folder),
              (std::vector<std::string>{"TLVKopb skavrn.021", "TLVKOPa skavrn.001", "TLVKOP LEVEL.001",
                                        "TLVKOP LEVEL.002", "TLVKOP LEVEL.003", "TLVKOP LEVEL.004",
                                        "TLVKOPa LEVEL.005", "TLVKopc skavrn.041", "TLVKopc skavrn.042",
                                        "TLVKopc skavrn.043", "TLVKopc skavrn.044", "TLVKop Skavrn.045"}));

    // The records hold the run's values, the time of its last run included; the level state
    // of the last change stays behind, and nothing waited for a key at a score board.
    ASSERT_TRUE(lastLevelEnd);
    const std::string score = lastLevelEnd->numberAt(4, 65);
    const std::string time = lastLevelEnd->numberAt(2, 65);
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), score + "\r\nAnn\r\n" + time + "\r\nAnn\r\nAnn\r\n 5 \r\n");
    const std::string levelState = readFile(folder / "Leveldat.001");
    EXPECT_EQ(levelState.substr(0, levelState.find("\r\nAnn\r\n")), " 5 \r\n" + score + "\r\n" + time);
    EXPECT_EQ(waitsAfterTheLastLevel, 0);
}

}  // namespace
}  // namespace gametest
