// The script parser: every verb, every key name, and the line numbers of malformed lines.
#include <gtest/gtest.h>

#include "host/script.h"

namespace {

using host::ScriptVerb;

// Feeds short script texts to host::parseScript and checks the events, or the error, that come
// out. Tables drive the key names, the malformed lines and the times, one script for each row; the
// other tests check longer scripts, typed text, the pace in a recording's header and the way from
// clocks to a time text and back. Times are the delicate part: an event falls on the first clock
// at or after its time, so fractions round up, and scriptTimeForClocks must give a text that
// parses back to the very clock it came from.
struct KeyCase {
    const char* name;
    // 0 for a key that types no character, such as an arrow or a function key; the scan code alone
    // tells those apart.
    int character;
    int scanCode;
};

class ScriptKeyNames : public testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeyNames, BecomeThePcCodesOfTheKey) {
    const KeyCase& c = GetParam();
    const host::Script script = host::parseScript(std::string("0 key ") + c.name + "\n");
    ASSERT_FALSE(script.error) << script.error->message;
    ASSERT_EQ(script.events.size(), 1u);
    // The reads below index keys[0], so a wrong count must end the test here.
    ASSERT_EQ(script.events[0].keys.size(), 1u);
    EXPECT_EQ(script.events[0].keys[0].character, c.character);
    EXPECT_EQ(script.events[0].keys[0].scanCode, c.scanCode);
}

// Long names match in any case of the first letter, as Enter and enter show, but for a single
// character the case counts: p and P share scan code 0x19 and differ in the character. A shifted
// sign has the code of the key it sits on, so # has the 0x04 of the 3 key. F11 and F12 do not
// follow on from F10's 0x44.
const KeyCase kKeyCases[] = {
    {"Enter", 13, 0x1C}, {"Esc", 27, 0x01},  {"Backspace", 8, 0x0E}, {"Tab", 9, 0x0F},   {"Space", 32, 0x39},
    {"Up", 0, 0x48},     {"Down", 0, 0x50},  {"Left", 0, 0x4B},      {"Right", 0, 0x4D}, {"Home", 0, 0x47},
    {"End", 0, 0x4F},    {"PgUp", 0, 0x49},  {"PgDn", 0, 0x51},      {"Ins", 0, 0x52},   {"Del", 0, 0x53},
    {"F1", 0, 0x3B},     {"F2", 0, 0x3C},    {"F3", 0, 0x3D},        {"F4", 0, 0x3E},    {"F5", 0, 0x3F},
    {"F6", 0, 0x40},     {"F7", 0, 0x41},    {"F8", 0, 0x42},        {"F9", 0, 0x43},    {"F10", 0, 0x44},
    {"F11", 0, 0x85},    {"F12", 0, 0x86},   {"enter", 13, 0x1C},    {"p", 'p', 0x19},   {"P", 'P', 0x19},
    {"7", '7', 0x08},    {"#", '#', 0x04},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptKeyNames, testing::ValuesIn(kKeyCases));

TEST(Script, ReadsEveryVerbWithItsTimeAndLine) {
    // The text mixes in what the parser has to put up with: comments, an empty line, a tab after
    // the time, a carriage return after a file name, and extra blanks around a key name.
    const host::Script script = host::parseScript(
        "# a comment\n"
        "\n"
        "0 key Esc\n"
        "250 type  Hi there \n"
        "250\tsnap shots/title.png\r\n"
        "   # an indented comment\n"
        "1000 text screen.txt\n"
        "1000 down Left\n"
        "4000 up  left \n"
        "1000000 quit\n");
    ASSERT_FALSE(script.error) << script.error->message;
    // Seven of the ten lines are events. The count also keeps the loop below inside the expected
    // table.
    ASSERT_EQ(script.events.size(), 7u);

    const struct {
        std::uint64_t atMs;
        ScriptVerb verb;
        // One blank ends the verb type and the rest is text, so "type  Hi there " gives 10 keys: a
        // blank, Hi, a blank, there and a blank.
        std::size_t keys;
        const char* file;
        int line;
    } expected[] = {
        {0, ScriptVerb::key, 1, "", 3},
        {250, ScriptVerb::type, 10, "", 4},
        {250, ScriptVerb::snap, 0, "shots/title.png", 5},
        {1000, ScriptVerb::text, 0, "screen.txt", 7},
        {1000, ScriptVerb::down, 1, "", 8},
        {4000, ScriptVerb::up, 1, "", 9},
        {1000000, ScriptVerb::quit, 0, "", 10},
    };
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.events[i].atMs, expected[i].atMs);
        EXPECT_EQ(script.events[i].verb, expected[i].verb);
        EXPECT_EQ(script.events[i].keys.size(), expected[i].keys);
        EXPECT_EQ(script.events[i].file, expected[i].file);
        EXPECT_EQ(script.events[i].line, expected[i].line);
    }
}

TEST(Script, TypeKeepsEveryBlankToTheEndOfTheLine) {
    const host::Script script = host::parseScript("5 type a  \n");
    ASSERT_FALSE(script.error);
    ASSERT_EQ(script.events.at(0).keys.size(), 3u);
    EXPECT_EQ(script.events[0].keys[2].character, ' ');
}

TEST(Script, TypedTextBecomesOneKeyPerCharacterWithShiftAndCodePageCharactersWithout) {
    // é as code page 437 has it, with no scan code, as a key name gives it.
    const host::Script script = host::parseScript("5 type  aB!\xC3\xA9\n");
    ASSERT_FALSE(script.error) << script.error->message;
    const std::vector<machine::Key>& keys = script.events.at(0).keys;
    // Shift does not show in the scan code: B has the code of b, and ! that of the 1 key. The two
    // UTF-8 bytes of the last character make one key.
    const machine::Key expected[] = {{' ', 0x39}, {'a', 0x1E}, {'B', 0x30}, {'!', 0x02}, {0x82, 0}};
    ASSERT_EQ(keys.size(), std::size(expected));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].character, expected[i].character) << i;
        EXPECT_EQ(keys[i].scanCode, expected[i].scanCode) << i;
    }
}

struct MalformedCase {
    const char* text;
    // Where parsing has to stop, counted from 1 over all lines, comments and empty ones too.
    int line;
    const char* complaint;  // a word the message must hold
};

class MalformedScripts : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedScripts, StopAtTheLineWithTheReason) {
    const MalformedCase& c = GetParam();
    const host::Script script = host::parseScript(c.text);
    ASSERT_TRUE(script.error) << c.text;
    EXPECT_EQ(script.error->line, c.line);
    EXPECT_NE(script.error->message.find(c.complaint), std::string::npos) << script.error->message;
    EXPECT_TRUE(script.events.empty());
}

// A time is plain digits, at most 12 before the point and 6 after it; 13 and 7 are refused here.
// Times compare as numbers, not by the digits of their fraction: 5.25 comes before 5.5 although 25
// is more than 5. The blank that ends those two complaints pins the printed time, so 7.000100 must
// appear as 7.0001 without its last zeros.
const MalformedCase kMalformedCases[] = {
    {"0 key a\nsoon key b\n", 2, "milliseconds"},
    {"-5 key a\n", 1, "milliseconds"},
    {"1. key a\n", 1, "milliseconds"},
    {".5 key a\n", 1, "milliseconds"},
    {"1.2.3 key a\n", 1, "milliseconds"},
    {"1.1234567 key a\n", 1, "milliseconds"},
    {"1,5 key a\n", 1, "milliseconds"},
    {"1e3 key a\n", 1, "milliseconds"},
    {"+1 key a\n", 1, "milliseconds"},
    {"1.-5 key a\n", 1, "milliseconds"},
    {"5.5 key a\n5.25 key b\n", 2, "the time 5.25 comes before the time 5.5 "},
    {"7.000100 key a\n7.00001 key b\n", 2, "the time 7.00001 comes before the time 7.0001 "},
    {"1234567890123 key a\n", 1, "milliseconds"},
    {"100 key a\n\n# fine\n99 key b\n", 4, "before"},
    {"0 jump\n", 1, "jump"},
    {"0 Key a\n", 1, "Key"},
    {"10\n", 1, "verb"},
    {"0 key\n", 1, "key name"},
    {"0 down\n", 1, "down needs a key name"},
    {"0 up Shift\n", 1, "Shift"},
    {"0 key Escape\n", 1, "Escape"},
    {"0 key F13\n", 1, "F13"},
    {"0 key ab\n", 1, "ab"},
    {"0 type\n", 1, "text"},
    {"0 type 5 \xE2\x82\xAC\n", 1, "code page 437"},
    {"0 type caf\xC3\n", 1, "code page 437"},
    {"0 type a\tb\n", 1, "code page 437"},
    {"0 snap\n", 1, "file"},
    {"0 text   \n", 1, "file"},
    {"0 quit now\n", 1, "quit"},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedScripts, testing::ValuesIn(kMalformedCases));

struct TimeCase {
    const char* time;
    // The time in ms times 1193.18, rounded up: 1.5 ms is 1789.77 clocks, so 1790. Leading zeros
    // do not make a number octal: 000012 is 12 ms, or 14319. In the longest time, millionths of a
    // ms times the clock rate would overflow 64 bits.
    std::uint64_t clocks;  // the first clock at or after the time
};

class ScriptTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(ScriptTimes, FallOnTheFirstClockAtOrAfterThem) {
    const host::Script script = host::parseScript(std::string(GetParam().time) + " key a\n");
    ASSERT_FALSE(script.error) << script.error->message;
    EXPECT_EQ(host::eventClocks(script.events.at(0)), GetParam().clocks);
}

// A clock is 1000 / 1193180 ms, just under 0.000838101 ms.
const TimeCase kTimeCases[] = {
    {"0", 0},
    {"3", 3580},
    {"000012", 14319},
    {"12.000000", 14319},
    {"1.5", 1790},
    {"1000.3", 1193538},
    {"2500.25", 2983249},
    {"0.000838", 1},
    {"0.000839", 2},
    {"1000.000001", 1193181},
    {"999999999999.999999", 1193180000000000},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptTimes, testing::ValuesIn(kTimeCases));

TEST(Script, EveryClockHasATimeTextThatFallsOnIt) {
    // Every residue of a clock within a millisecond, and clocks far into a long session.
    std::vector<std::uint64_t> clocks;
    // The step of 7 shares no factor with the clocks in a second, so the three seconds are sampled
    // at ever different places within it.
    for (std::uint64_t c = 0; c < 3 * machine::kTimerClocksPerSecond; c += 7) clocks.push_back(c);
    for (std::uint64_t c = 0; c < 3000; ++c) clocks.push_back(machine::kTimerClocksPerSecond * 86400 * 30 + c);
    for (const std::uint64_t c : clocks) {
        const std::string time = host::scriptTimeForClocks(c);
        const host::Script script = host::parseScript(time + " quit\n");
        ASSERT_FALSE(script.error) << time;
        ASSERT_EQ(host::eventClocks(script.events.at(0)), c) << time;
        const std::size_t point = time.find('.');
        // Four decimals are always enough: a clock covers about 0.00084 ms, so some multiple of
        // 0.0001 ms falls within it.
        ASSERT_TRUE(point == std::string::npos || time.size() - point - 1 <= 4) << time << ": longer than it needs";
    }
    // Whole milliseconds stay whole; the clock just before one needs its fraction.
    EXPECT_EQ(host::scriptTimeForClocks(1194), "1");
    EXPECT_EQ(host::scriptTimeForClocks(1193180), "1000");
    // Clock 1193 covers the times after 0.99901 ms up to 0.99985 ms. 0.999 would still fall on
    // clock 1192, so three decimals do not do, and 0.9998 is the last that fits with four.
    EXPECT_EQ(host::scriptTimeForClocks(1193), "0.9998");
}

TEST(Script, ARecordingsOpeningCommentGivesItsPace) {
    const struct {
        std::string text;
        std::uint32_t pace;
    } cases[] = {
        {host::recordingHeader("3.3.0", 20) + "\n0 key a\n", 20},
        {"# my best run\n" + host::recordingHeader("3.3.0", 1000) + "\n", 1000},
        {host::recordingHeader("3.3.0", 0) + "\n0 key a\n", 0},
        {"0 key a\n" + host::recordingHeader("3.3.0", 20) + "\n", 0},  // only before the first event
        {"# Frostvelline 3.3.0 recording, twenty ticks a second\n", 0},
        {"# Frostvelline 3.3.0 recording, 20 ticks a minute\n", 0},
        {"# frostvelline 3.3.0 recording, 20 ticks a second\n", 0},
    };
    for (const auto& c : cases) {
        const host::Script script = host::parseScript(c.text);
        // A header that does not match is still a comment, so it gives pace 0 and no error.
        ASSERT_FALSE(script.error) << c.text;
        EXPECT_EQ(script.recordedPace, c.pace) << c.text;
    }
    EXPECT_EQ(host::recordingHeader("3.3.0", 20), "# Frostvelline 3.3.0 recording, 20 ticks a second");
}

TEST(Script, EventsFallOnTheFirstClockOfTheirMillisecond) {
    const struct {
        std::uint64_t ms;
        std::uint64_t clocks;
    } cases[] = {{0, 0}, {1, 1194}, {1000, 1193180}, {2500, 2982950}, {3, 3580}};
    for (const auto& c : cases) {
        host::ScriptEvent event;
        // Only the whole milliseconds are set; the event's other fields keep their defaults. 1 ms
        // is 1193.18 clocks and so falls on 1194, while 1000 ms is exactly 1193180.
        event.atMs = c.ms;
        EXPECT_EQ(host::eventClocks(event), c.clocks) << c.ms;
    }
}

}  // namespace
