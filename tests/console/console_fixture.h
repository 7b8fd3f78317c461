// A console on a headless session of its own, whose front end types the keys a test schedules
// and notes the empty polls and bells it sees, and helpers that read the screen back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "host/in_process_session.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

namespace consoletest {

inline constexpr std::uint64_t kSecondClocks = machine::kTimerClocksPerSecond;

class ConsoleTest : public testing::Test {
protected:
    ConsoleTest() {
        frontEnd.onWait = [this](const host::Wait& wait) {
            if (wait.wake == machine::WakeOn::emptyPoll) ++emptyPolls;
            if (wait.pc.timer.bellEndsAtClocks != bellSeenAtClocks) ++bellsRung;
            bellSeenAtClocks = wait.pc.timer.bellEndsAtClocks;
        };
    }

    host::HeadlessSession session;
    machine::MachineState& pc = session.pc();
    host::InProcessFrontEnd& frontEnd = session.frontEnd();
    machine::Machine& machine = session.machine();
    console::Console con{machine};
    int emptyPolls = 0;
    int bellsRung = 0;  // seen at the waits that follow them
    std::uint64_t bellSeenAtClocks = 0;

    // Keys typed one after another, a tenth of a second apart, from the given time on.
    void typeLater(std::string_view text, std::uint64_t fromClocks = kSecondClocks / 10) {
        std::uint64_t at = std::max(fromClocks, frontEnd.keys.empty() ? 0 : frontEnd.keys.back().atClocks);
        for (const char c : text) {
            at += kSecondClocks / 10;
            frontEnd.keys.push_back({at, {static_cast<std::uint8_t>(c), 0}});
        }
    }
    void typeLater(machine::Key key, std::uint64_t atClocks) { frontEnd.keys.push_back({atClocks, key}); }

    // The characters of a row of the text screen, trailing blanks dropped.
    std::string textRow(int row) const {
        std::string text;
        for (const machine::TextCell& cell : pc.bios.text[row - 1]) text += static_cast<char>(cell.character);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

// The four planes of display memory, kept to compare with later.
inline std::unique_ptr<machine::MachineState> planesOf(const machine::MachineState& pc) {
    auto copy = std::make_unique<machine::MachineState>();
    std::memcpy(copy->vga.planes, pc.vga.planes, sizeof pc.vga.planes);
    return copy;
}

inline bool samePlanes(const machine::MachineState& a, const machine::MachineState& b) {
    return std::memcmp(a.vga.planes, b.vga.planes, sizeof a.vga.planes) == 0;
}

// Colour of a pixel of a 16-colour planar mode with the given bytes per plane row.
inline int pixelAt(const machine::MachineState& pc, int x, int y, int bytesPerRow = 80) {
    const int offset = y * bytesPerRow + x / 8;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) colour |= ((pc.vga.planes[plane][offset] >> (7 - x % 8)) & 1) << plane;
    return colour;
}

// A block in its byte layout, from one colour number per pixel, row by row.
inline std::vector<std::uint8_t> blockBytes(int width, int height, const std::vector<int>& colours) {
    const int bytes = (width + 7) / 8;
    std::vector<std::uint8_t> block{static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                    static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
    for (int r = 0; r < height; ++r) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int b = 0; b < bytes; ++b) {
                std::uint8_t value = 0;
                for (int bit = 0; bit < 8 && b * 8 + bit < width; ++bit) {
                    const int colour = colours[static_cast<std::size_t>(r * width + b * 8 + bit)];
                    value = static_cast<std::uint8_t>(value | ((colour >> plane) & 1) << (7 - bit));
                }
                block.push_back(value);
            }
        }
    }
    return block;
}

}  // namespace consoletest
