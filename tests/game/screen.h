// The game's 640x350 screen as colour numbers, from a snapshot or straight from the machine, with
// the text of its 8x14 cells and the image blocks of the game folder to compare against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_state.h"
#include "tests/game/picture.h"

namespace gametest {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;

enum class Draw { replace, xorOnto, orOnto };

class Screen {
public:
    // All black; a test paints on it the picture it expects.
    Screen() = default;

    // Throws std::runtime_error for a snapshot that is not 640x350 in the game's 16 colours.
    static Screen fromPng(const std::filesystem::path& png);
    // What the monitor shows of the machine now (the 640x350 mode only).
    static Screen fromMachine(const machine::MachineState& pc);

    int at(int x, int y) const { return colours_[static_cast<std::size_t>(y * kScreenWidth + x)]; }
    // True when every pixel of the box, both corners included, has the colour.
    bool boxIs(int x1, int y1, int x2, int y2, int colour) const;

    // count cells from row, column (both from 1) as code page 437 bytes: a blank for an empty
    // cell, '~' for a cell that is no glyph of the font in one colour on black.
    std::string text(int row, int column, int count) const;
    // The colour of a cell's glyph pixels; 0 for an empty cell, -1 for several.
    int textColour(int row, int column) const;
    // The number text and its blank from a status cell on: as a number line holds it.
    std::string numberAt(int row, int column) const;

    // The number of pixels of the box at (x, y) that differ from the block drawn there with
    // replace, or with xor over a box of one colour.
    int differencesFromReplace(const Picture& block, int x, int y) const;
    int differencesFromXor(const Picture& block, int x, int y, int under) const;

    // Painting the expected picture, as the drawing steps the game must take: a box (corners
    // included, clipped to the screen), a block, and text in the 8x14 cells, glyph on black.
    void fill(int x1, int y1, int x2, int y2, int colour);
    void draw(const Picture& block, int x, int y, Draw how);
    void print(int row, int column, std::string_view text, int colour);

    // Pixels of the box, corners included, that differ from the other screen.
    int differencesIn(const Screen& other, int x1, int y1, int x2, int y2) const;

    bool operator==(const Screen&) const = default;

private:
    int& pixel(int x, int y) { return colours_[static_cast<std::size_t>(y * kScreenWidth + x)]; }

    std::vector<int> colours_ = std::vector<int>(static_cast<std::size_t>(kScreenWidth * kScreenHeight), 0);
};

}  // namespace gametest
