// The end of a level: the finish animation, the records, the level state file carried across
// the reset, the level picture, and after the fifth level the closing pictures.
#include "game/game.h"

namespace game {

namespace {

constexpr const char* kLevelStateFile = "Leveldat.001";

// The animation has no waits of its own and would be over before the eye sees it: each of its
// 434 drawing steps takes an equal share of about three seconds (60 ticks at the default rate).
constexpr std::uint64_t kAnimationSteps = 24 + 200 + 185 + 24 + 1;
constexpr std::uint64_t kAnimationTicks = 60;

struct AnimationClock {
    std::uint64_t startClocks;
    std::uint64_t totalClocks;
    std::uint64_t step = 0;
};

void animationStep(Game& g, AnimationClock& clock) {
    ++clock.step;
    g.con.machine().waitUntil(clock.startClocks + clock.totalClocks * clock.step / kAnimationSteps);
}

void finishBanner(Game& g, AnimationClock& clock) {
    for (int i = 0; i <= 11; ++i) {
        drawImage(g, 206 + 20 * static_cast<float>(i), 40, 32, BlockAction::replace);
        animationStep(g, clock);
        drawImage(g, 216 + 20 * static_cast<float>(i), 40, 33, BlockAction::replace);
        animationStep(g, clock);
    }
}

void endOfLevelSequence(Game& g) {
    GameState& s = g.s;
    AnimationClock clock{g.con.machine().nowClocks(), g.pace.tickClocks * kAnimationTicks};
    drawSkier(g, BlockAction::bitXor);
    finishBanner(g, clock);
    float y = 200;
    do {
        y = y - 1;
        drawImage(g, s.skierX, y, 6, BlockAction::bitOr);
        animationStep(g, clock);
    } while (y != 0);
    float r = 250;
    do {
        r = r - 1;
        g.con.fillBox(s.skierX, 200, s.skierX + 21, r, 0);
        animationStep(g, clock);
    } while (r != 65);
    finishBanner(g, clock);
    drawImage(g, s.skierX, 0, 3, BlockAction::replace);
    animationStep(g, clock);
}

[[noreturn]] void finalSequence(Game& g) {
    g.program.runChild("TLVKOPa LEVEL.005");
    for (const char* command : {"TLVKopc skavrn.041", "TLVKopc skavrn.042", "TLVKopc skavrn.043",
                                "TLVKopc skavrn.044", "TLVKop Skavrn.045"}) {
        g.program.resetProgram(g.s);
        g.program.runChild(command);
    }
    g.program.endProgram();
}

}  // namespace

void writeLevelState(Game& g) {
    const GameState& s = g.s;
    g.files.openFile(kLevelStateFile, 1, console::FileMode::output);
    g.files.writeNumberLine(1, s.level);
    g.files.writeNumberLine(1, s.score);
    g.files.writeNumberLine(1, s.elapsedTime);
    g.files.writeStringLine(1, s.playerName);
    g.files.writeNumberLine(1, s.tries);
    g.files.writeNumberLine(1, s.longestTime);
    g.files.writeNumberLine(1, s.highScore);
    g.files.writeNumberLine(1, 0);
    g.files.writeStringLine(1, s.longestTimeName);
    g.files.writeStringLine(1, s.highLevelName);
    g.files.writeStringLine(1, s.highScoreName);
    g.files.closeFile(1);
}

void readLevelState(Game& g) {
    GameState& s = g.s;
    g.files.openFile(kLevelStateFile, 1, console::FileMode::input);
    s.level = g.files.readNumberItem(1);
    s.score = g.files.readNumberItem(1);
    s.elapsedTime = g.files.readNumberItem(1);
    s.playerName = g.files.readWholeLine(1);
    s.tries = g.files.readNumberItem(1);
    s.longestTime = g.files.readNumberItem(1);
    s.highScore = g.files.readNumberItem(1);
    g.files.readNumberItem(1);  // a reserved value that nothing uses
    s.longestTimeName = g.files.readWholeLine(1);
    s.highLevelName = g.files.readWholeLine(1);
    s.highScoreName = g.files.readWholeLine(1);
    g.files.closeFile(1);
}

Next endOfLevel(Game& g) {
    endOfLevelSequence(g);
    updateRecords(g);

    writeRecords(g);
    writeLevelState(g);
    g.program.resetProgram(g.s);
    readLevelState(g);
    if (g.s.level == 5) finalSequence(g);

    // The picture's digit is the character after the first blank of the level's number text.
    const std::string number = console::numberText(g.s.level);
    const std::size_t found = number.find(' ');
    const std::size_t position = found == std::string::npos ? 0 : found + 1;  // counted from 1; 0 when none
    const std::string digit = position < number.size() ? number.substr(position, 1) : "";
    g.program.runChild("TLVKOP LEVEL.00" + digit);
    g.s.level = g.s.level + 1;
    g.files.deleteFile("leveldat.001");
    return Next::levelStart;
}

}  // namespace game
