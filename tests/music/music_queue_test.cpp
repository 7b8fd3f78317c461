// Music strings: the note queue entries each string makes, the commands refused, the state
// that lasts from string to string, and the 192-byte queue.
#include <string>
#include <vector>

#include "music_fixture.h"
#include "tests/support/run_time_errors.h"

namespace {

using testsupport::errorNumberOf;
using musictest::Entry;
using musictest::gap;
using musictest::note;
using musictest::rest;

class MusicQueueTest : public musictest::MusicTest {
protected:
    // The string as the first of a program, played in the background so that its entries stay
    // in the queue to be read.
    std::vector<Entry> entriesOf(const std::string& text) {
        console::MusicPlayer program{machine};
        program.playMusic("MB");
        program.playMusic(text);
        EXPECT_EQ(pc.session.nowClocks, 0u) << text;
        return queued();
    }
};

// Divisors 1193180 / f of the tones used below.
constexpr int kC0 = 18356;  // 65 Hz
constexpr int kC3 = 2281;   // 523 Hz
constexpr int kC4 = 1139;   // 1047 Hz
constexpr int kCSharp4 = 1075;  // 1109 Hz
constexpr int kGSharp4 = 718;   // 1661 Hz
constexpr int kC6 = 285;    // 4186 Hz
constexpr int kB6 = 150;    // 7902 Hz
constexpr int kA2 = 2711;   // 440 Hz

TEST_F(MusicQueueTest, EachStringQueuesItsEntries) {
    const struct {
        std::string text;
        std::vector<Entry> entries;
    } cases[] = {
        // A quarter note at tempo 120: 175 units of tone, 25 of silence; 299 ticks in all.
        {"C", {note(262, kC4), gap(37)}},
        {"C#", {note(262, kCSharp4), gap(37)}},
        {"C+", {note(262, kCSharp4), gap(37)}},
        {"D-", {note(262, kCSharp4), gap(37)}},
        {"A-", {note(262, kGSharp4), gap(37)}},
        {"G#", {note(262, kGSharp4), gap(37)}},
        {"C0", {note(262, kC4), gap(37)}},
        {"C8", {note(130, kC4), gap(18)}},
        {"C8.", {note(196, kC4), gap(27)}},   // 150 units
        {"C8..", {note(229, kC4), gap(31)}},  // 175 units
        {"L8C4C", {note(262, kC4), gap(37), note(130, kC4), gap(18)}},
        {"L16C", {note(64, kC4), gap(9)}},
        {"O2A", {note(262, kA2), gap(37)}},
        {"<C", {note(262, kC3), gap(37)}},
        {"O0<C", {note(262, kC0), gap(37)}},
        {"O6>C", {note(262, kC6), gap(37)}},
        {"O6B", {note(262, kB6), gap(37)}},
        {"T32C", {note(984, kC4), gap(139)}},
        {"T255L64C", {note(6, kC4)}},  // 5 units: the gap of 0 is not queued
        {"MLC", {note(300, kC4)}},
        {"MSC", {note(225, kC4), gap(75)}},
        {"MSCMNC", {note(225, kC4), gap(75), note(262, kC4), gap(37)}},
        {"P4", {rest(300)}},
        {"P4.", {rest(450)}},
        {"P8CP0C", {rest(150), note(262, kC4), gap(37), note(262, kC4), gap(37)}},
        {"P0.", {}},
        {"N0", {rest(300)}},
        {"N1", {note(262, kC0), gap(37)}},
        {"N49", {note(262, kC4), gap(37)}},
        {"N84", {note(262, kB6), gap(37)}},
        {"L8N37.", {note(196, kC3), gap(27)}},
        {"O2N49A", {note(262, kC4), gap(37), note(262, kA2), gap(37)}},  // N leaves the octave as it was
        // Letters in either case; blanks and tabs anywhere, also inside a number.
        {"c8.", {note(196, kC4), gap(27)}},
        {" c \t# ", {note(262, kCSharp4), gap(37)}},
        {"l 1 6 c", {note(64, kC4), gap(9)}},
        {"o2 a", {note(262, kA2), gap(37)}},
        {"ml c", {note(300, kC4)}},
        // Numbers: four digits, a fifth only at the very end, and a ";" after them.
        {"L0016C", {note(64, kC4), gap(9)}},
        {"L16;C", {note(64, kC4), gap(9)}},
        {"C00008", {note(130, kC4), gap(18)}},
        {"C8 ;C", {note(130, kC4), gap(18), note(262, kC4), gap(37)}},
    };
    for (const auto& c : cases) EXPECT_EQ(entriesOf(c.text), c.entries) << c.text;
}

TEST_F(MusicQueueTest, RefusedCommandsAreError5) {
    const char* refused[] = {
        "B#", "B+", "E#", "C-", "F-",             // sharps and flats that leave the octave
        "L0", "L65", "T31", "O7", "N85", "P65",   // numbers out of range
        "C65", "L", "O", "N", "P", "T",           // a length too long, numbers missing
        "X", "H", "M", "MX", ";", "C;", ".",      // not commands
        "L00008C", "C123456",                     // five digits with more to follow
    };
    for (const char* text : refused) EXPECT_EQ(errorNumberOf([&] { music.playMusic(text); }), 5) << text;

    const char* accepted[] = {"T32", "T255", "L1", "L64", "O0", "O6", "N84", "P64", "C64", "O0<", "O6>", "MLMNMSMBMF"};
    for (const char* text : accepted) EXPECT_EQ(errorNumberOf([&] { music.playMusic(text); }), 0) << text;
}

TEST_F(MusicQueueTest, SettingsLastFromStringToStringButNotPastTheProgram) {
    music.playMusic("MB");
    music.playMusic("<");
    music.playMusic("ML");
    music.playMusic("L8");
    music.playMusic("T240");
    music.playMusic("C");
    EXPECT_EQ(queued(), (std::vector<Entry>{note(75, kC3)}));  // 50 units, legato

    // A program started afterwards finds the defaults and an empty queue.
    console::MusicPlayer nextProgram{machine};
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(machine::musicEngineRunning(pc.music));
    nextProgram.playMusic("MBC");
    EXPECT_EQ(queued(), (std::vector<Entry>{note(262, kC4), gap(37)}));
}

TEST_F(MusicQueueTest, ThirtyEightEntriesFitAndAFullQueueStartsTheEngineAndWaits) {
    std::string legato38 = "MBML";
    legato38.append(38, 'C');
    music.playMusic(legato38);
    EXPECT_EQ(pc.session.nowClocks, 0u);
    EXPECT_EQ(pc.music.bytesHeld, 190);

    // The 39th waits for the first tick, which takes the first note out.
    music.playMusic("D");
    EXPECT_EQ(pc.session.nowClocks, musictest::kTickClocks);
    EXPECT_EQ(pc.music.bytesHeld, 190);
    EXPECT_EQ(queued().back(), note(300, 1015));  // D4 at 1175 Hz

    // A note and its gap: the gap waits for the note before it to end, 300 ticks later.
    machine::stopMusicEngine(pc);
    std::string normal19 = "MBMN";
    normal19.append(19, 'C');
    music.playMusic(normal19);
    EXPECT_EQ(pc.music.bytesHeld, 190);
    const std::uint64_t before = pc.session.nowClocks;
    music.playMusic("C");
    EXPECT_EQ(pc.session.nowClocks - before, 263 * musictest::kTickClocks);
    EXPECT_EQ(pc.music.bytesHeld, 190);
}

TEST(EntryTicks, AreOneAndAHalfTimesTheDurationCappedAt65535) {
    const struct {
        std::uint32_t duration;
        std::uint16_t ticks;
    } cases[] = {{0, 0}, {1, 1}, {25, 37}, {175, 262}, {43689, 65533}, {43690, 65535}, {43691, 65535}, {65535, 65535}};
    for (const auto& c : cases) EXPECT_EQ(console::entryTicks(c.duration), c.ticks) << c.duration;
}

}  // namespace
