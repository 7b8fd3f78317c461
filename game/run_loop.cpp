// The run start and the tick: status numbers, skier, clock, objects, collisions, keys.
#include <cstdlib>

#include "console/rounding.h"
#include "game/game.h"
#include "machine/scan_codes.h"

namespace game {

namespace {

// Each pass of the game's main loop calls one of these steps, and the Next value it returns picks
// the following one. A run start empties the slope and puts the skier in the middle, and then
// ticks follow one another until the level's length is reached or an object is hit. A hit costs a
// try and leads to a new run start, or to the game over step when no try is left. All of it works
// on the one GameState, so what a run start does not reset, such as tickCount and score, carries
// over from the run before.
constexpr unsigned char kEscCharacter = 27;

// A level outside 1 to 5 leaves levelLength as it was.
void chooseLevelLength(GameState& s) {
    if (s.level == 1) s.levelLength = 1109;
    if (s.level == 2) s.levelLength = 2500;
    if (s.level == 3) s.levelLength = 5500;
    if (s.level == 4) s.levelLength = 6500;
    if (s.level == 5) s.levelLength = 11000;
}

void printStatus(Game& g, int row, int column, float value) {
    g.con.setCursor(row, column);
    g.con.printNumber(value, true);
}

// A record's notice comes with a beep, once until its flag is cleared.
void showNotice(Game& g, float& shown, const BlockPlace& notice) {
    if (shown == 1) return;
    drawImage(g, notice);
    g.con.beep();
    shown = 1;
}

void highScoreNotice(Game& g) {
    g.s.highScore = g.s.score;
    showNotice(g, g.s.scoreNoticeShown, kNewHighScore);
}

void longestTimeNotice(Game& g) {
    g.s.longestTime = g.s.elapsedTime;
    showNotice(g, g.s.timeNoticeShown, kNewLongestTime);
}

// Levels start with 4 tries, so without bonus tries four crashes leave 3, 2, 1 and 0 and play goes
// on; the fifth gives -1 and ends the game. The two points are taken in either case.
Next collision(Game& g) {
    GameState& s = g.s;
    s.tries = s.tries - 1;
    s.score = s.score - 2;
    if (s.tries == -1) return Next::gameOver;
    drawImage(g, kCrashPicture);
    drawImage(g, kPlainLongestTime);
    // Clearing the flag lets the next record time draw its notice again, with its beep, over the
    // plain picture just drawn.
    s.timeNoticeShown = 0;
    g.con.sleepSeconds(1);
    g.con.setCursor(2, 65);
    g.con.printText("       ", true);
    return Next::runStart;
}

// Tick n + 1 begins 1/rate after tick n began, or at once when that moment has passed.
void waitForTickTime(Game& g) {
    machine::Machine& m = g.con.machine();
    if (m.nowClocks() < g.pace.nextTickAtClocks) m.waitUntil(g.pace.nextTickAtClocks);
    // Counting from the moment this tick really began means that a late tick shifts the later
    // ones, and no burst of short ticks follows to catch up.
    g.pace.nextTickAtClocks = m.nowClocks() + g.pace.tickClocks;
}

}  // namespace

// The whole text must be used up: "20" gives 20, while "20x" stops at the x and is refused. A
// number too big for long comes back as the largest long and fails the upper limit.
std::optional<std::uint64_t> tickRateFrom(const char* text) {
    char* end = nullptr;
    const long rate = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || rate < 1 || rate > 1000) return std::nullopt;
    return static_cast<std::uint64_t>(rate);
}

std::string configurePace(Pace& pace) {
    if (const char* text = std::getenv("SKI_TICK_RATE")) {
        const std::optional<std::uint64_t> rate = tickRateFrom(text);
        if (!rate)
            return std::string("SKI_TICK_RATE must be a whole number of ticks a second from 1 to 1000, not \"") +
                   text + "\"";
        pace.ticksPerSecond = *rate;
    }
    // Adding half the divisor rounds to the nearest clock: with 100 clocks a second and 40 ticks,
    // (100 + 20) / 40 gives 3, where plain division gives 2. The rate must not be 0.
    pace.tickClocks = (machine::kTimerClocksPerSecond + pace.ticksPerSecond / 2) / pace.ticksPerSecond;
    return {};
}

Next runStart(Game& g) {
    GameState& s = g.s;
    chooseLevelLength(s);
    g.con.setCursor(12, 65);
    g.con.setTextColour(15, {});
    g.con.printNumber(s.level, true);
    g.con.fillBox(208, 0, 445, 319, 0);
    s.elapsedTime = 0;
    s.clockAdvances = 0;
    s.drift = 0;
    s.skierX = 320;
    s.skierPose = 1001;
    // A height of -1 marks a free slot. Slots count from 1.
    for (int i = 1; i <= console::roundToInteger(s.objectCount); ++i) (*s.objectY)[i] = -1;
    return Next::tick;
}

Next tick(Game& g) {
    GameState& s = g.s;
    auto& objectX = *s.objectX;
    auto& objectY = *s.objectY;
    waitForTickTime(g);

    g.con.setTextColour(15, 0);
    // These are the numbers as the last tick left them; what this tick changes shows on the next
    // one.
    printStatus(g, 2, 65, s.elapsedTime);
    printStatus(g, 4, 65, s.score);
    printStatus(g, 6, 65, s.highScore);
    printStatus(g, 8, 68, s.longestTime);
    printStatus(g, 10, 65, s.tries);

    drawSkier(g, BlockAction::replace);

    s.tickCount = s.tickCount + 1;
    // The test is for equality, so tickCount has to grow in steps of one. The last tick ends here,
    // before any object moves.
    if (s.tickCount == s.levelLength) return Next::levelEnd;

    // The toggle lets the clock advance on every second tick only, by a tenth of a second.
    if (s.timeToggle == 1) {
        s.timeToggle = 0;
        s.clockAdvances = s.clockAdvances + 1;
        // Dividing the whole count, 37 giving 3.7, keeps rounding errors from piling up as they
        // would by adding 0.1 each time.
        s.elapsedTime = static_cast<float>(static_cast<double>(s.clockAdvances) / 10.0);
        if (s.elapsedTime > s.longestTime) longestTimeNotice(g);
    } else if (s.timeToggle == 0) {
        s.timeToggle = 1;
    }

    for (int i = 1; i <= console::roundToInteger(s.objectCount); ++i) {
        if (objectY[i] > -1) {
            // Heights go from 0 in tens, so the equality tests below are met exactly: 250 on the
            // 25th move and 280 on the 28th. Another step size would have to hit both.
            objectY[i] = objectY[i] + 10;
            drawImage(g, objectX[i], objectY[i], 4, BlockAction::replace);
            if (objectY[i] == 280) {
                drawImage(g, objectX[i], 280, 3, BlockAction::replace);
                objectY[i] = -1;
            } else if (objectY[i] == 250) {
                // An object at 300 hits a skier from 284 to 319. skierX has not moved yet in this
                // tick, so the test uses the place where the skier was just drawn. The other slots
                // can be left as they are, since the run start empties them all.
                if (objectX[i] - 17 < s.skierX && objectX[i] + 20 > s.skierX) return collision(g);
                s.score = s.score + 1;
                if (s.score == 500 || s.score == 1000 || s.score == 1500 || s.score == 2000) {
                    g.con.beep();
                    s.tries = s.tries + 1;
                }
                if (s.score > s.highScore) highScoreNotice(g);
            }
        } else {
            const float r = g.con.nextRandom();
            // A free slot fills on about one tick in five: 0.19 gives 1 and fills it, 0.2 gives 2
            // and does not. The new object is first drawn on the next tick, at height 10.
            if (console::floorOf(r * 10) < 2) {
                objectY[i] = 0;
                objectX[i] = console::floorOf(g.con.nextRandom() * 191) + 210;
            }
        }
    }

    // The key text's last character is an extended key's scan code (after its code 0) and a plain
    // key's one character, so one comparison reads both kinds; an arrow and the capital letter of
    // the same code steer alike (down and P, left and K, up and H, right and M).
    const std::string key = g.con.readKey();
    if (!key.empty()) {
        switch (static_cast<unsigned char>(key.back())) {
            // The poses are the starts of the three pictures that levelStart loads into the skier
            // array. The drift stays until another steering key, so one press keeps the skier
            // moving sideways.
            case machine::scan::kDown: s.skierPose = 1001; s.drift = 0; break;
            case kEscCharacter: quitDialog(g); break;
            case 'p': pauseDialog(g); break;
            case machine::scan::kLeft: s.skierPose = 1; s.drift = -5; break;
            case machine::scan::kUp: s.skierPose = 1001; s.drift = 0; break;
            case machine::scan::kRight: s.skierPose = 2001; s.drift = 5; break;
            default: break;
        }
    }

    s.skierX = s.skierX + s.drift;
    // From 320 in steps of 5 the skier lands exactly on 205 or 405, and is put back inside 210 to
    // 400, the same span in which objects appear.
    if (s.skierX == 205) s.skierX = 210;
    if (s.skierX == 405) s.skierX = 400;
    return Next::tick;
}

}  // namespace game
