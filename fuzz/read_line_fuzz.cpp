// Fuzzing readLine over any key sequence, in the text mode and the game's graphics mode, from
// any cursor position (row 25 included), until the keys (up to 400 of them) run out.
#include <string>

#include "console/console.h"
#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "host/in_process_session.h"

namespace fuzz {

namespace {

constexpr std::uint64_t kKeyGapClocks = machine::kTimerClocksPerSecond / 20;
// Room for a line past its 255 characters and for lines enough to scroll the screen many times
// over; keys beyond only repeat what these reach, at a price paid on every input.
constexpr std::size_t kMostKeys = 400;

}  // namespace

void readLine(Input input, host::HeadlessSession& pc) {
    InputBytes in(input);
    const std::uint8_t mode = in.take();
    const int row = in.take() % 25 + 1;
    const int column = in.take() % 80 + 1;
    const std::string prompt(in.take() % 90, '?');

    std::uint64_t at = 0;
    while (!in.empty() && pc.frontEnd().keys.size() < kMostKeys) {
        const std::uint8_t character = in.take();
        const std::uint8_t scanCode = in.take();
        pc.frontEnd().keys.push_back({at += kKeyGapClocks, {character, scanCode}});
    }
    console::Console con(pc.machine());
    con.setDisplayMode(mode & 1 ? 9 : 0);
    con.setCursor(row, column);
    try {
        for (;;) {
            const std::string value = con.readLine(prompt);
            require(value.size() <= 255, "a line holds at most 255 characters");
            require(value.find('\r') == std::string::npos, "Enter ends the line");
            require(con.cursorRow() >= 1 && con.cursorRow() <= 25, "the cursor row stays on the screen");
            require(con.cursorColumn() >= 1 && con.cursorColumn() <= 81, "the cursor column stays on the screen");
        }
    } catch (const machine::SessionEnded&) {
        // The keys ran out while a line was being read.
    }
}

}  // namespace fuzz
