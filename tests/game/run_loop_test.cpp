// The run loop through the real tick code, in process: steering and its edges, the collision
// test's window, the clock, the score's fall through 0 and the last try.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "machine/timer.h"
#include "tests/game/game_folder.h"
#include "tests/game/in_process_game.h"
#include "tests/game/meeting.h"
#include "tests/game/screen.h"

namespace gametest {
namespace {

// The steering cases last at most 30 ticks, 1.5 seconds, so they stay well below these records of
// 60 points and 25.5 seconds.
const Records kRecords{" 60 ", "Velline", " 25.5 ", "Velline", "Velline", " 2 "};

struct Press {
    float afterTick;
    machine::Key key;
};

// The presses are made at the waits after their ticks; the last three fields are the state
// expected at the wait after checkedAfterTick.
struct SteeringCase {
    const char* name;
    std::vector<Press> presses;
    float checkedAfterTick;
    float skierX;
    float drift;
    float skierPose;
};

class Steering : public testing::TestWithParam<SteeringCase> {};

// With no key the first tree to meet the skier comes in tick 31, so the first 30 ticks are free.
TEST_P(Steering, MovesTheSkierAsItsKeysSay) {
    const SteeringCase& c = GetParam();
    const fs::path folder = gameFolder(kRecords);
    // Filled only in the tick to be checked, so a game that ends sooner fails the test instead of
    // being compared by default values.
    std::optional<game::GameState> seen;
    const RunResult run = runGameInProcess(
        folder, everyTick("Ann", [&](Moment& m) {
            for (const Press& press : c.presses)
                if (press.afterTick == m.state.tickCount) m.press(press.key);
            if (m.state.tickCount == c.checkedAfterTick) {
                seen = m.state;
                m.stop();
            }
        }),
        interpreterEnvironment(folder, Viewers::notRun));
    ASSERT_EQ(run.exitStatus, kStoppedByDriver) << run.standardError;
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->tries, 4) << "no collision may spoil the case";
    EXPECT_EQ(seen->skierX, c.skierX);
    EXPECT_EQ(seen->drift, c.drift);
    EXPECT_EQ(seen->skierPose, c.skierPose);
}

// A move is 5 pixels from the start at 320. Left after tick 1 has made ten moves by tick 11: 320 -
// 50 = 270. With Up after tick 5 only four are made, which gives 300. The edge cases leave time to
// spare: 210 is 22 moves away and 400 is 16.
INSTANTIATE_TEST_SUITE_P(
    Keys, Steering,
    testing::Values(
        SteeringCase{"LeftArrowKeepsMoving", {{1, kLeftKey}}, 11, 270, -5, 1},
        SteeringCase{"RightArrowKeepsMoving", {{1, kRightKey}}, 11, 370, 5, 2001},
        SteeringCase{"CapitalKSteersLikeLeft", {{1, characterKey('K')}}, 11, 270, -5, 1},
        SteeringCase{"CapitalMSteersLikeRight", {{1, characterKey('M')}}, 11, 370, 5, 2001},
        SteeringCase{"LeftEdgeHoldsAt210", {{1, kLeftKey}}, 30, 210, -5, 1},
        SteeringCase{"RightEdgeHoldsAt400", {{1, kRightKey}}, 25, 400, 5, 2001},
        SteeringCase{"UpArrowStops", {{1, kLeftKey}, {5, kUpKey}}, 10, 300, 0, 1001},
        SteeringCase{"DownArrowStops", {{1, kRightKey}, {5, kDownKey}}, 10, 340, 0, 1001},
        SteeringCase{"CapitalPStopsAndNeverPauses", {{1, kLeftKey}, {5, characterKey('P')}}, 10, 300, 0, 1001},
        SteeringCase{"CapitalHStops", {{1, kLeftKey}, {5, characterKey('H')}}, 10, 300, 0, 1001},
        SteeringCase{"SmallLettersDoNothing",
                     {{1, kLeftKey}, {3, characterKey('h')}, {4, characterKey('k')}, {5, characterKey('m')}},
                     11, 270, -5, 1},
        SteeringCase{"SmallKAndMDoNotSteer", {{1, characterKey('k')}, {2, characterKey('m')}}, 11, 320, 0, 1001}),
    [](const testing::TestParamInfo<SteeringCase>& info) { return std::string(info.param.name); });

struct TickSeen {
    std::uint64_t atClocks;
    float skierX;
    float drift;
    float tries;
};

constexpr std::uint64_t clocksAtMs(std::uint64_t ms) { return (ms * machine::kTimerClocksPerSecond + 999) / 1000; }

using host::KeyAction;

struct KeyAt {
    std::uint64_t ms;
    machine::Key key;
    KeyAction action;
};

// Every tick's state until the end, and whether the bell rang, with the name typed at 100 ms
// and the keys given typed, held and let go at their times.
std::vector<TickSeen> ticksWith(const std::vector<KeyAt>& presses, std::uint64_t endMs, bool& bellRang) {
    const fs::path folder = gameFolder(kRecords);
    std::vector<host::TypedKey> keys;
    for (const char c : std::string("Ann")) keys.push_back({clocksAtMs(100), characterKey(c)});
    keys.push_back({clocksAtMs(100), kEnterKey});
    // The callers' times all lie after 100 ms and ascend, which keeps the whole list in time order
    // behind the name.
    for (const KeyAt& press : presses) keys.push_back({clocksAtMs(press.ms), press.key, press.action});
    std::vector<TickSeen> ticks;
    bellRang = false;
    const RunResult run = runGameInProcess(
        folder,
        [&](Moment& m) {
            // The flag is only ever set here, so one ring at any moment of the run is remembered
            // to the end.
            if (m.pc.timer.bellEndsAtClocks != 0) bellRang = true;
            if (m.nowClocks() >= clocksAtMs(endMs)) m.stop();
            // Several calls can come at one clock value; only the first that waits for time is
            // kept. The call that stops the run can still add its tick.
            if (m.waitsForTime() && (ticks.empty() || ticks.back().atClocks != m.nowClocks()))
                ticks.push_back({m.nowClocks(), m.state.skierX, m.state.drift, m.state.tries});
        },
        interpreterEnvironment(folder, Viewers::notRun), {}, keys);
    // An ASSERT cannot stand here, since it returns without a value and this function returns the
    // ticks.
    EXPECT_EQ(run.exitStatus, kStoppedByDriver) << run.standardError;
    return ticks;
}

// Left is held for three seconds, 60 ticks, and Right follows 10 ms after its release. Had the
// held key filled a queue, Right would wait behind the repeats and the drift would still be -5 two
// ticks later.
TEST(HeldKeys, AKeyHeldForSecondsLeavesNoBacklogForTheNextKey) {
    bool bellRang = false;
    const std::vector<TickSeen> ticks = ticksWith({{200, kLeftKey, KeyAction::held},
                                                   {3200, kLeftKey, KeyAction::letGo},
                                                   {3210, kRightKey, KeyAction::typed}},
                                                  3600, bellRang);
    EXPECT_FALSE(bellRang);
    const auto afterRight = std::find_if(ticks.begin(), ticks.end(),
                                         [](const TickSeen& t) { return t.atClocks > clocksAtMs(3210); });
    // Three entries must be left from here on, because the one two further on is read below.
    ASSERT_GE(std::distance(afterRight, ticks.end()), 3);
    const TickSeen& atRight = *std::prev(afterRight);
    ASSERT_EQ(atRight.drift, -5) << "the held Left steers";
    // The first tick after the Right reads it; the state after the second shows its move.
    const TickSeen& twoTicksOn = *std::next(afterRight, 2);
    EXPECT_EQ(twoTicksOn.tries, atRight.tries) << "no collision may spoil the case";
    EXPECT_EQ(twoTicksOn.drift, 5);
    EXPECT_GT(twoTicksOn.skierX, atRight.skierX);
}

TEST(HeldKeys, AKeyHeldForTenSecondsRingsNoBell) {
    bool bellRang = false;
    const std::vector<TickSeen> ticks =
        ticksWith({{200, kRightKey, KeyAction::held}, {10200, kRightKey, KeyAction::letGo}}, 10300, bellRang);
    EXPECT_FALSE(bellRang);
    ASSERT_FALSE(ticks.empty());
    // The last tick must lie past the release; otherwise the silence would not cover the whole ten
    // seconds.
    EXPECT_GT(ticks.back().atClocks, clocksAtMs(10200));
}

TEST(SkierOnScreen, StandsAtTheEdgeWhereTheStateSays) {
    const fs::path folder = gameFolder(kRecords);
    std::optional<Screen> screen;
    const RunResult run = runGameInProcess(
        folder, everyTick("Ann", [&](Moment& m) {
            if (m.state.tickCount == 1) m.press(kLeftKey);
            // The 22 moves from 320 to 210 are done well before tick 29, so the picture of tick 30
            // shows the skier at rest at the edge.
            if (m.state.tickCount == 30) {
                screen = Screen::fromMachine(m.pc);  // tick 30 drew the skier where tick 29 left it
                m.stop();
            }
        }),
        interpreterEnvironment(folder, Viewers::notRun));
    ASSERT_TRUE(screen) << run.standardError;
    EXPECT_EQ(screen->differencesFromReplace(loadPicture(folder / "SKAVRN.005"), 210, 250), 0);
}

struct WindowCase {
    int residue;  // of the tree's x, modulo 5
    int offset;   // skierX - tree x
    bool collides;
};

class CollisionWindow : public testing::TestWithParam<WindowCase> {};

// A tree at x meets the skier at X when x - 17 < X < x + 20: for x = 300, X from 285 to 315.
TEST_P(CollisionWindow, TreeOnTheSkiersRowMeetsOnlyInsideTheWindow) {
    const WindowCase& c = GetParam();
    const fs::path folder = gameFolder(kRecords);
    // The planner picks a tree with the wanted residue and brings the skier to the offset; the
    // driver below watches for the planned test tick and judges what it did.
    MeetingPlanner planner(c.offset, c.residue);
    std::optional<Meeting> tested;
    bool collided = false;
    float triesBefore = 0, scoreBefore = 0, lastTick = 0;
    const RunResult run = runGameInProcess(
        folder, everyTick("Ann", [&](Moment& m) {
            const game::GameState& s = m.state;
            const std::optional<Meeting> planned = planner.planned();
            // True once, at the first call after the test tick has run. It must come before
            // steer(), which drops a plan as soon as its test tick is reached. The >= also accepts
            // a call that comes only after a later tick.
            if (planned && lastTick == planned->testTick - 1 && s.tickCount >= planned->testTick) {
                tested = planned;
                // A collision shows as a lost try. It costs two points, while a tree that passes
                // brings one, so the score must agree with the tries.
                collided = s.tries < triesBefore;
                EXPECT_EQ(s.score, collided ? scoreBefore - 2 : scoreBefore + 1) << "nothing else may score";
                m.stop();
                return;
            }
            // In the tick before the test the skier must already stand at the planned place. If
            // not, the plan is given up, so that a meeting at a wrong offset is not judged, and
            // steer() looks for another tree.
            if (planned && s.tickCount == planned->testTick - 1 && s.skierX != planned->skierX) planner.forget();
            // These values are what the next call compares with, so they are stored only after the
            // comparison above.
            triesBefore = s.tries;
            scoreBefore = s.score;
            lastTick = s.tickCount;
            // Gives up when the tries run out or after 1000 ticks; tested then stays empty and the
            // assertion after the run reports it.
            if (s.tries < 0 || s.tickCount > 1000) m.stop();
            m.press(planner.steer(s));
        }),
        interpreterEnvironment(folder, Viewers::notRun));
    ASSERT_TRUE(tested) << "no tree came that could be met so; " << run.standardError;
    EXPECT_EQ(collided, c.collides) << "tree at " << tested->treeX << ", skier at " << tested->skierX;
}

// The skier stands on multiples of 5, so tree x plus offset must be one too: residue 2 goes with
// -17 and -12, residue 1 with -16 and 19. The pairs -17 and -16, 19 and 20 lie on either side of
// the window's two edges.
INSTANTIATE_TEST_SUITE_P(Offsets, CollisionWindow,
                         testing::Values(WindowCase{0, -20, false}, WindowCase{0, -15, true}, WindowCase{0, 0, true},
                                         WindowCase{0, 15, true}, WindowCase{0, 20, false},
                                         WindowCase{2, -17, false}, WindowCase{2, -12, true},
                                         WindowCase{1, -16, true}, WindowCase{1, 19, true},
                                         WindowCase{1, -21, false}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             // Test names may not hold a minus sign, so the sign becomes a word:
                             // residue 0 with offset -20 is Residue0Minus20.
                             const int o = info.param.offset;
                             return "Residue" + std::to_string(info.param.residue) + (o < 0 ? "Minus" : "Plus") +
                                    std::to_string(o < 0 ? -o : o);
                         });

struct PaceCase {
    const char* rate;  // SKI_TICK_RATE, empty for none
    std::uint64_t tickClocks;
};

class Pace : public testing::TestWithParam<PaceCase> {};

// A tick's one poll of the keyboard comes before anything in it lets time pass: it sees the
// tick's start.
TEST_P(Pace, EachTickBeginsOneTickLengthAfterTheLast) {
    const fs::path folder = gameFolder(kRecords);
    std::vector<std::uint64_t> starts;
    auto environment = interpreterEnvironment(folder, Viewers::notRun);
    // The variable is left out altogether for the empty rate, so that case checks the default
    // pace.
    if (*GetParam().rate != '\0') environment["SKI_TICK_RATE"] = GetParam().rate;
    const RunResult run = runGameInProcess(
        folder,
        [&, name = everyTick("Ann", [](Moment&) {})](Moment& m) {
            name(m);
            // The number of starts noted is also the last tick noted. With three in the list, the
            // first empty poll that shows a tick count of 4 adds the next, and further polls in
            // that tick are passed over.
            if (m.wake != machine::WakeOn::emptyPoll || static_cast<std::size_t>(m.state.tickCount) <= starts.size())
                return;
            starts.push_back(m.nowClocks());
            // Ten starts give nine distances to compare.
            if (starts.size() == 10) m.stop();
        },
        environment);
    ASSERT_EQ(starts.size(), 10u) << run.standardError;
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], GetParam().tickClocks);
}

// 1193180 timer clocks a second.
INSTANTIATE_TEST_SUITE_P(Rates, Pace,
                         testing::Values(PaceCase{"", 59659}, PaceCase{"20", 59659}, PaceCase{"1", 1193180},
                                         PaceCase{"7", 170454}, PaceCase{"1000", 1193}));

// With no key at all the skier stands at 320 and the trees decide: the second run ends in tick
// 57 at score 1, and the fifth collision, in tick 180, ends the game.
class NoKeys : public testing::Test {
protected:
    // A copy of what one wait showed. The deadline is when the wait ends, which is the start of
    // the next tick unless something comes between.
    struct Seen {
        game::GameState state;
        std::uint64_t nowClocks = 0;
        std::uint64_t deadlineClocks = 0;
        std::uint64_t bellEndsAtClocks = 0;
        std::optional<Screen> screen;
    };

    // Each test gets a fixture of its own and so plays the whole game anew; the tests then only
    // read what was noted here. A failed assertion here keeps the test's body from running.
    void SetUp() override {
        folder = gameFolder({" 2 ", "Velline", " 1 ", "Velline", "Velline", " 2 "});
        const Driver ticks = everyTick("Ann", [&](Moment& m) {
            const int tick = static_cast<int>(m.state.tickCount);
            // A later call in the same tick replaces the earlier entry.
            seen[tick] = look(m, std::count(std::begin(kScreenTicks), std::end(kScreenTicks), tick) != 0);
        });
        run = runGameInProcess(
            folder,
            [&](Moment& m) {
                ticks(m);
                // The tries fall from 4 through 0 to -1. The first empty poll that finds -1 is the
                // game waiting for a key after its end, and the run is stopped there.
                if (m.wake == machine::WakeOn::emptyPoll && m.state.tries == -1) {
                    gameOver = look(m, true);
                    m.stop();
                }
            },
            interpreterEnvironment(folder, Viewers::notRun));
        ASSERT_EQ(run.exitStatus, kStoppedByDriver) << run.standardError;
    }

    // Only these ticks keep a screen. A test that reads the screen of another tick must add it
    // here, or it will find an empty optional.
    static constexpr int kScreenTicks[] = {3, 29, 30, 56, 58, 150, 179};
    static Seen look(const Moment& m, bool withScreen) {
        return Seen{m.state, m.nowClocks(), m.deadlineClocks, m.pc.timer.bellEndsAtClocks,
                    withScreen ? std::optional<Screen>(Screen::fromMachine(m.pc)) : std::nullopt};
    }
    // A tick without an entry, such as one that ended in a collision, throws and names the tick,
    // where operator[] would quietly add an empty one.
    const Seen& after(int tick) const {
        const auto found = seen.find(tick);
        if (found == seen.end()) throw std::runtime_error("no wait after tick " + std::to_string(tick));
        return found->second;
    }

    fs::path folder;
    RunResult run;
    std::map<int, Seen> seen;  // at the wait after each tick
    std::optional<Seen> gameOver;
};

// Two ticks of 50 ms make a tenth of a second: by tick 26 the clock has advanced 13 times and
// stands at 1.3, and tick 27 leaves it there.
TEST_F(NoKeys, ClockAdvancesOnEverySecondTickToTheNearestTenth) {
    const struct {
        int tick;
        float time;
    } cases[] = {{1, 0.0f}, {2, 0.1f}, {3, 0.1f}, {26, 1.3f}, {27, 1.3f}, {28, 1.4f}};
    // The exact comparison relies on the rounding to the nearest tenth; a sum of many 0.1f alone
    // could drift away from the literals.
    for (const auto& c : cases) EXPECT_EQ(after(c.tick).state.elapsedTime, c.time) << c.tick;
    EXPECT_EQ(after(3).screen->text(2, 65, 4), " .1 ") << "tick 3 prints the time tick 2 reached";
    EXPECT_EQ(after(29).screen->text(2, 65, 5), " 1.4 ");
}

TEST_F(NoKeys, CollisionCostsATryAndTwoPointsAndRestartsOnlyTheRun) {
    const Seen& before = after(56);
    const Seen& restarted = after(58);  // tick 57 meets a tree; tick 58 is the new run's first
    EXPECT_EQ(before.state.score, 1);
    EXPECT_EQ(restarted.state.score, -1) << "the score goes below 0";
    EXPECT_EQ(restarted.state.tries, before.state.tries - 1);
    EXPECT_EQ(restarted.state.skierX, 320);
    // The clock starts again, blanked first so that nothing of the old time stays beside the
    // new one; the toggle is not reset, so this run's first tick already advances it.
    EXPECT_EQ(restarted.screen->text(2, 65, 7), " 0     ");
    EXPECT_EQ(restarted.state.elapsedTime, 0.1f);
    EXPECT_EQ(restarted.screen->text(4, 65, 3), "-1 ");
    // The tick count runs on through a collision: it is 56 before and 58 after.
    EXPECT_EQ(restarted.state.tickCount, before.state.tickCount + 2);
    // The one-second pause: 18 clock ticks of 1/18.2 s between tick 57's start and tick 58's.
    EXPECT_GE(restarted.deadlineClocks - before.deadlineClocks, 18 * machine::kTimerClocksPerSecond * 10 / 182);
}

// Old's records are 2 points and one second; the first run beats both, the second neither;
// the fourth, from tick 86 to 152, beats the first run's time.
TEST_F(NoKeys, RecordNoticesShowOnceAndTheTimeNoticeGoesWithTheRun) {
    const Seen& firstRun = after(30);
    const Seen& secondRun = after(56);
    EXPECT_EQ(firstRun.state.highScore, firstRun.state.score) << "raised with every point above the record";
    EXPECT_EQ(firstRun.state.longestTime, firstRun.state.elapsedTime);
    EXPECT_EQ(firstRun.screen->text(6, 65, 3), " 3 ");
    EXPECT_EQ(firstRun.screen->differencesFromReplace(loadPicture(folder / "Skavrn.027"), 492, 190), 0);
    EXPECT_EQ(firstRun.screen->differencesFromReplace(loadPicture(folder / "Skavrn.029"), 52, 125), 0);
    // The first run lasted through tick 30, which makes 15 advances of a tenth.
    EXPECT_EQ(secondRun.state.longestTime, 1.5f) << "the first run's time";
    EXPECT_EQ(secondRun.screen->differencesFromReplace(loadPicture(folder / "Skavrn.027"), 492, 190), 0);
    EXPECT_EQ(secondRun.screen->differencesFromReplace(loadPicture(folder / "Skavrn.028"), 52, 125), 0)
        << "the collision put the plain place back";
    EXPECT_EQ(after(150).screen->differencesFromReplace(loadPicture(folder / "Skavrn.029"), 52, 125), 0)
        << "every run can show the time notice again";

    // The score notice beeps the first time only; later points above the record are quiet.
    int loudScoreRecords = 0, quietScoreRecords = 0;
    // Compares each tick with the one before it to find those that raised the high score, and
    // sorts them by whether the bell was started in them.
    for (auto it = std::next(seen.begin()); it != seen.end(); ++it) {
        const Seen &before = std::prev(it)->second, &now = it->second;
        // Across a gap in the ticks the earlier deadline is not the start of the later tick, so
        // the bell's time could not be checked.
        if (it->first != std::prev(it)->first + 1) continue;
        // Where the longest time rose as well, a beep could not be put down to the score, so such
        // ticks are not counted.
        if (now.state.highScore <= before.state.highScore || now.state.longestTime > before.state.longestTime) continue;
        // A bell started at the tick's start, the deadline of the wait before, ends exactly
        // kBellClocks later. An older bell has another end time and counts as quiet.
        const bool beeped = now.bellEndsAtClocks == before.deadlineClocks + machine::kBellClocks;
        (beeped ? loudScoreRecords : quietScoreRecords) += 1;
    }
    EXPECT_EQ(loudScoreRecords, 1);
    EXPECT_GT(quietScoreRecords, 0);
}

TEST_F(NoKeys, FifthCollisionOfTheLevelEndsTheGameAtOnce) {
    ASSERT_TRUE(gameOver);
    const Seen& last = after(179);
    EXPECT_EQ(last.state.tries, 0);
    EXPECT_EQ(gameOver->state.tries, -1);
    EXPECT_EQ(gameOver->state.score, last.state.score - 2);
    // The dialog's poll comes at the very clock value at which the wait after tick 179 ended, so
    // no time passed in tick 180.
    EXPECT_EQ(gameOver->nowClocks, last.deadlineClocks) << "no collision pause before the dialog";
    EXPECT_EQ(gameOver->screen->differencesFromReplace(loadPicture(folder / "Skavrn.037"), 280, 120), 0);
    EXPECT_EQ(gameOver->screen->differencesFromReplace(loadPicture(folder / "Skavrn.036"), 280, 193), 0);
    // Starts at 1 for the last collision, whose state is in gameOver; the loop finds the four
    // before it as drops in the tries.
    int collisions = 1;
    for (auto it = std::next(seen.begin()); it != seen.end(); ++it)
        collisions += it->second.state.tries < std::prev(it)->second.state.tries;
    EXPECT_EQ(collisions, 5) << "four tries and no bonus: the fifth collision ends the game";
}

}  // namespace
}  // namespace gametest
