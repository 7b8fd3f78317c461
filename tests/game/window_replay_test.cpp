// A game played in the window under a virtual X server, with xdotool's presses and holds, and
// recorded; its recording replayed headless and in the window ends with the same records file
// and the same last screen, byte for byte. And the name typed on a French keyboard layout.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/game_folder.h"
#include "tests/game/screen.h"
#include "tests/host/xvfb_session.h"
#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace gametest {
namespace {

using hosttest::Box;

// A whole game in real time: intro pictures, play, the score board.
constexpr std::chrono::seconds kGamePatience(300);

const std::string kSki = std::string(FROST_GAME_DIR) + "/ski";

// The game's 640x350 screen, as the window shows it in the box it was found in.
struct View {
    const hosttest::Screen& screen;
    const Box& box;

    testsupport::Rgb at(int x, int y) const {
        return screen.at(box.left + (2 * x + 1) * box.width() / (2 * kScreenWidth),
                         box.top + (2 * y + 1) * box.height() / (2 * kScreenHeight));
    }
    // The share of the game's pixels in the box (corners included) that show the colour.
    double share(int x1, int y1, int x2, int y2, testsupport::Rgb colour) const {
        int all = 0, showing = 0;
        for (int y = y1; y <= y2; y += 2) {
            for (int x = x1; x <= x2; x += 2) {
                ++all;
                showing += at(x, y) == colour ? 1 : 0;
            }
        }
        return static_cast<double>(showing) / all;
    }
};

const testsupport::Rgb kGrey = testsupport::egaColour(7);
const testsupport::Rgb kBlack = testsupport::egaColour(0);

bool namePrompt(const View& v) {
    for (const auto& [x, y] : {std::pair{20, 20}, {620, 20}, {20, 330}, {620, 330}, {320, 60}, {320, 300}})
        if (v.at(x, y) != kGrey) return false;
    return true;
}
bool playfield(const View& v) {
    return v.at(20, 175) == kGrey && v.at(630, 175) == kGrey && v.share(212, 0, 440, 100, kBlack) > 0.8;
}
// The number after TRIES: row 10, columns 65 to 67.
std::vector<testsupport::Rgb> triesCell(const View& v) {
    std::vector<testsupport::Rgb> pixels;
    for (int y = 126; y < 140; ++y)
        for (int x = 512; x < 536; ++x) pixels.push_back(v.at(x, y));
    return pixels;
}
bool dialogShown(const View& v) { return playfield(v) && v.share(280, 131, 380, 230, kGrey) > 0.05; }

// The script's lines, with one more put in its place by time, before the lines of its time.
std::string withLine(const std::string& script, double atMs, const std::string& event) {
    std::string out;
    bool placed = false;
    std::size_t at = 0;
    while (at < script.size()) {
        const std::size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        at = end == std::string::npos ? script.size() : end + 1;
        if (!placed && !line.empty() && line[0] != '#' && std::stod(line) >= atMs) {
            const std::string time = std::stod(line) == atMs ? line.substr(0, line.find(' '))
                                                              : std::to_string(static_cast<long long>(std::ceil(atMs)));
            out += time + " " + event + "\n";
            placed = true;
        }
        out += line + "\n";
    }
    if (!placed) out += std::to_string(static_cast<long long>(std::ceil(atMs))) + " " + event + "\n";
    return out;
}

// The times of the script's lines that end with the event.
// The times of the lines that press the key named (any key when the name is empty): a "key" or a
// "down" line; the "up" of a key held in the window presses nothing.
std::vector<double> pressesOf(const std::string& script, const std::string& name) {
    std::vector<double> times;
    std::size_t at = 0;
    while (at < script.size()) {
        const std::size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        at = end == std::string::npos ? script.size() : end + 1;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t verb = line.find(' ') + 1;
        const std::size_t argument = line.find(' ', verb);
        const std::string verbWord = line.substr(verb, argument - verb);
        if (verbWord != "key" && verbWord != "down") continue;
        if (name.empty() || line.substr(argument + 1) == name) times.push_back(std::stod(line));
    }
    return times;
}

class GameInTheWindow : public hosttest::WindowUnderXvfb {
protected:
    // Waits, with patience for a loaded machine, until the window shows what is wanted.
    // The clock on the playfield changes ten times a second, faster than a slow build reads
    // the screen twice, so a wanted screen need not stand still.
    bool showing(const std::function<bool(const View&)>& wanted) const {
        return screenWhen([&](const hosttest::Screen& s) { return wanted(View{s, box_}); }, Settle::twiceWanted)
            .has_value();
    }
    void keys(const std::string& arguments) { EXPECT_EQ(xdotool(arguments), 0) << arguments; }

    // The name prompt is grey from edge to edge: there the picture's box is found.
    bool namePromptShown() {
        std::optional<hosttest::Screen> prompt;
        for (int round = 0; round < 4 && !prompt; ++round) {
            prompt = screenWhen([](const hosttest::Screen& s) {
                const Box b = hosttest::extentOf(s, std::nullopt);
                return b.width() > 100 && namePrompt(View{s, b});
            });
        }
        if (prompt) box_ = hosttest::extentOf(*prompt, std::nullopt);
        return prompt.has_value();
    }

    // The game started in the window on records low enough for a run to take them all
    // (lowRecords_), its keys recorded to played.txt, and shown at its name prompt; -1 when the
    // prompt never came, and the game is killed.
    pid_t startAtNamePrompt() {
        testsupport::copyGameData(folder_);
        std::ofstream(folder_ / "SKAvrn.002", std::ios::binary) << lowRecords_;
        const pid_t game = startProbe("", {"SKI_RECORD=played.txt"}, kSki);
        if (game <= 0) return -1;
        if (namePromptShown()) return game;
        kill(game, SIGKILL);
        return -1;
    }

    // F12's screenshot of that number, once it is written whole.
    std::optional<Screen> screenshot(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "frostvelline-%03d.png", number);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            try {
                return Screen::fromPng(folder_ / name);
            } catch (const std::runtime_error&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return std::nullopt;
    }

    const std::string lowRecords_ = recordsFileText({" 0 ", "Old", " 0 ", "Old", "Old", " 0 "});
    Box box_;
};

TEST_F(GameInTheWindow, ARecordedGameReplaysToTheSameRecordsAndScreenHeadlessAndInTheWindow) {
    const pid_t game = startAtNamePrompt();
    ASSERT_GT(game, 0) << "no name prompt: " << readFile(folder_ / "probe.out.err");
    EXPECT_EQ(toWindow("windowfocus --sync type --delay 60 Ann"), 0);
    keys("key Return");
    keys("key p");

    // Standing where the run starts, the skier meets a tree. The game is looked at only while
    // it is paused, and runs about a second between looks, so a slow machine that takes long
    // to see the screen loses no more than one try a look.
    std::vector<testsupport::Rgb> triesFirstSeen;
    ASSERT_TRUE(showing([&](const View& v) {
        triesFirstSeen = triesCell(v);
        return dialogShown(v);
    })) << "no pause at the run's start";
    bool crashed = false;
    for (int look = 0; look < 20 && !crashed; ++look) {
        keys("key Return sleep 1 key p");
        ASSERT_TRUE(showing([&](const View& v) {
            crashed = triesCell(v) != triesFirstSeen;
            return dialogShown(v);
        })) << "no pause";
    }
    ASSERT_TRUE(crashed) << "no crash";

    // Steering, held and pressed, and the window's own keys, which the recording leaves out.
    // A hold longer than the keyboard's repeat delay of half a second.
    keys("key Return");
    keys("keydown Left sleep 0.8 keyup Left key F9 key F10 key Right sleep 0.3 keydown Right sleep 0.7 keyup Right");
    keys("key F11 key F11 key Up key Escape");
    ASSERT_TRUE(showing(dialogShown)) << "no quit dialog";
    // The board stands for five seconds. The window shows the machine only while the game waits,
    // and the game's first wait after y is the board's, so a later F12 takes the board.
    keys("key y sleep 1 key F12");
    const std::optional<int> status = hosttest::waitForExit(game, kGamePatience);
    ASSERT_TRUE(status) << "the game did not end after its score board";
    ASSERT_EQ(*status, 0) << readFile(folder_ / "probe.out.err");
    const std::string records = readFile(folder_ / "SKAvrn.002");
    EXPECT_NE(records.find("Ann"), std::string::npos) << records;
    const std::string shot = readFile(folder_ / "frostvelline-001.png");
    ASSERT_FALSE(shot.empty()) << "F12 took no screenshot of the score board";

    const std::string recording = readFile(folder_ / "played.txt");
    for (const char* windowKey : {"F9", "F10", "F11", "F12"})
        EXPECT_TRUE(pressesOf(recording, windowKey).empty()) << recording;
    const std::vector<double> enters = pressesOf(recording, "Enter");
    const std::vector<double> answers = pressesOf(recording, "y");
    ASSERT_GE(enters.size(), 3u) << recording;
    ASSERT_FALSE(answers.empty()) << recording;
    // Each Enter after the name ends a pause: a snap just before it shows the paused game.
    std::string replay = withLine(recording, answers.back() + 1000, "snap board.png");
    for (std::size_t i = 1; i < enters.size(); ++i)
        replay = withLine(replay, enters[i], "snap paused-" + std::to_string(i) + ".png");
    // A crash costs a try: the tries of the first pause are not those of the last.
    const auto triesOfPauses = [&] {
        return std::pair(Screen::fromPng(folder_ / "paused-1.png").numberAt(10, 65),
                         Screen::fromPng(folder_ / ("paused-" + std::to_string(enters.size() - 1) + ".png")).numberAt(10, 65));
    };

    // Headless, in virtual time.
    std::ofstream(folder_ / "SKAvrn.002", std::ios::binary) << lowRecords_;
    const testsupport::ProgramRun headless = testsupport::runHeadless(kSki, folder_, replay);
    ASSERT_EQ(headless.exitStatus, 0) << headless.standardError;
    EXPECT_EQ(readFile(folder_ / "SKAvrn.002"), records);
    EXPECT_EQ(readFile(folder_ / "board.png"), shot);
    const auto [firstTries, lastTries] = triesOfPauses();
    EXPECT_EQ(firstTries, " 4 ");
    EXPECT_NE(lastTries, firstTries) << "no crash in the replay";

    // In the window, with the player's keys ignored.
    std::ofstream(folder_ / "SKAvrn.002", std::ios::binary) << lowRecords_;
    std::filesystem::remove(folder_ / "board.png");
    std::ofstream(folder_ / "replay.txt") << replay;
    const pid_t again = startProbe("", {"SKI_REPLAY=replay.txt"}, kSki);
    ASSERT_GT(again, 0);
    EXPECT_EQ(toWindow("windowfocus --sync key --delay 150 Left Right p Escape y Return"), 0);
    const std::optional<int> replayed = hosttest::waitForExit(again, kGamePatience);
    ASSERT_TRUE(replayed) << "the replay did not end";
    ASSERT_EQ(*replayed, 0) << readFile(folder_ / "probe.out.err");
    EXPECT_EQ(readFile(folder_ / "SKAvrn.002"), records);
    EXPECT_EQ(readFile(folder_ / "board.png"), shot);
}

// On the French layout the US keyboard's q, w, e, r, t, y and 2 type a, z, e, r, t, y and the e
// with its acute, which the game shows and keeps in code page 437; Enter, Esc and y still work,
// and the recording replays headless to the same name in the records.
TEST_F(GameInTheWindow, TheNameIsWhatTheDesktopsKeyboardLayoutTypes) {
    useKeyboardLayout("fr");
    const pid_t game = startAtNamePrompt();
    ASSERT_GT(game, 0) << "no name prompt: " << readFile(folder_ / "probe.out.err");
    // xdotool presses the keys that type these on the layout: a is the US q's key, and so on.
    EXPECT_EQ(toWindow("windowfocus --sync type --delay 60 azerty\xC3\xA9"), 0);

    // The keys reach the game as it takes them, a screenshot at once: taken again until the
    // name is there, for a while longer than a loaded machine needs.
    const std::string name = "azerty\x82";
    std::string shown;
    for (int number = 1; number <= 60 && shown != name; ++number) {
        keys("sleep 0.25 key F12");
        const std::optional<Screen> shot = screenshot(number);
        ASSERT_TRUE(shot) << "F12 took no screenshot";
        shown = shot->text(12, 11, static_cast<int>(name.size()));
    }
    EXPECT_EQ(shown, name);

    keys("key Return");
    ASSERT_TRUE(showing(playfield)) << "Enter did not end the name";
    keys("key Escape");
    ASSERT_TRUE(showing(dialogShown)) << "no quit dialog";
    keys("key y");
    const std::optional<int> status = hosttest::waitForExit(game, kGamePatience);
    ASSERT_TRUE(status) << "the game did not end after its score board";
    EXPECT_EQ(*status, 0) << readFile(folder_ / "probe.out.err");
    const std::string records = readFile(folder_ / "SKAvrn.002");
    EXPECT_NE(records.find(name + "\r\n"), std::string::npos) << records;

    std::ofstream(folder_ / "SKAvrn.002", std::ios::binary) << lowRecords_;
    const testsupport::ProgramRun headless = testsupport::runHeadless(kSki, folder_, readFile(folder_ / "played.txt"));
    ASSERT_EQ(headless.exitStatus, 0) << headless.standardError;
    EXPECT_EQ(readFile(folder_ / "SKAvrn.002"), records) << readFile(folder_ / "played.txt");
}

}  // namespace
}  // namespace gametest
