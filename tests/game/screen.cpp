/*
 * Turns a picture of the game's screen into one colour number per pixel and reads text, boxes and
 * image blocks back out of it. A PNG snapshot and the machine's own frame both end in the same
 * array of 640x350 numbers, so screens from either source can be compared directly. A test can
 * also start from a black screen, paint what it expects and compare that. Text is read by
 * rebuilding the 14 rows of a cell's glyph and looking them up in a table made from the same font
 * that the painting uses.
 */
#include "tests/game/screen.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include "machine/bios_font.h"
#include "machine/scanout.h"
#include "tests/support/png_image.h"

namespace gametest {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

// Only an exact match counts, so a picture with blended or altered colours throws instead of being
// read as the nearest colour.
int colourNumberOf(testsupport::Rgb rgb) {
    for (int colour = 0; colour < 16; ++colour)
        if (testsupport::egaColour(colour) == rgb) return colour;
    throw std::runtime_error("a pixel in none of the game's 16 colours");
}

using Glyph = std::array<std::uint8_t, kCellHeight>;

// Glyph rows to character codes; where two codes look alike, the printable ASCII one wins.
const std::map<Glyph, std::uint8_t>& glyphCodes() {
    static const std::map<Glyph, std::uint8_t> codes = [] {
        std::map<Glyph, std::uint8_t> table;
        auto add = [&](int code) {
            Glyph glyph{};
            for (int row = 0; row < kCellHeight; ++row) glyph[static_cast<std::size_t>(row)] = machine::kFont8x14[code][row];
            // emplace leaves an existing entry alone, so the first code added for a shape keeps
            // it.
            table.emplace(glyph, static_cast<std::uint8_t>(code));
        };
        // Printable ASCII goes in first and so wins. The second loop offers those codes again
        // without effect and adds the rest; an empty glyph therefore reads as code 32.
        for (int code = 32; code < 127; ++code) add(code);
        for (int code = 0; code < 256; ++code) add(code);
        return table;
    }();
    return codes;
}

}  // namespace

Screen Screen::fromPng(const std::filesystem::path& png) {
    const testsupport::PngImage image = testsupport::readPng(png);
    // This must come before the copy below, which indexes an array of fixed size by the picture's
    // own pixel count.
    if (image.width != kScreenWidth || image.height != kScreenHeight)
        throw std::runtime_error(png.string() + " is not a picture of the 640x350 mode");
    Screen screen;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) screen.colours_[i] = colourNumberOf(image.pixels[i]);
    return screen;
}

Screen Screen::fromMachine(const machine::MachineState& pc) {
    machine::Frame frame;
    machine::scanOut(pc, frame);
    if (frame.width != kScreenWidth || frame.height != kScreenHeight)
        throw std::runtime_error("the machine is not in the 640x350 mode");
    Screen screen;
    std::uint32_t lastPixel = 0;
    int lastColour = -1;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint32_t p = frame.pixels[i];
        // A run of equal pixels needs just one colour search. The -1 forces a search for the first
        // pixel, which may equal the starting value of lastPixel.
        if (p != lastPixel || lastColour < 0) {
            lastPixel = p;
            lastColour = colourNumberOf({static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                         static_cast<std::uint8_t>(p >> 16)});
        }
        screen.colours_[i] = lastColour;
    }
    return screen;
}

bool Screen::boxIs(int x1, int y1, int x2, int y2, int colour) const {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (at(x, y) != colour) return false;
    return true;
}

int Screen::textColour(int row, int column) const {
    int colour = 0;
    // Cells count from 1: row 12, column 11 has its top left pixel at x = 80, y = 154.
    const int left = (column - 1) * kCellWidth, top = (row - 1) * kCellHeight;
    for (int y = top; y < top + kCellHeight; ++y) {
        for (int x = left; x < left + kCellWidth; ++x) {
            const int c = at(x, y);
            if (c == 0 || c == colour) continue;
            // A second colour that is not black settles the answer, so the rest of the cell is not
            // read.
            if (colour != 0) return -1;
            colour = c;
        }
    }
    return colour;
}

std::string Screen::text(int row, int column, int count) const {
    std::string text;
    for (int c = column; c < column + count; ++c) {
        const int colour = textColour(row, c);
        if (colour < 0) {
            text += '~';
            continue;
        }
        Glyph glyph{};
        const int left = (c - 1) * kCellWidth, top = (row - 1) * kCellHeight;
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x)
                if (at(left + x, top + y) != 0) glyph[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
        const auto found = glyphCodes().find(glyph);
        text += found == glyphCodes().end() ? '~' : static_cast<char>(found->second);
    }
    return text;
}

std::string Screen::numberAt(int row, int column) const {
    std::string number = text(row, column, 12);
    // The search starts at 1 because position 0 holds the sign or a leading blank. In " 42 " the
    // blank is found at 3 and the text is cut from 4 on, which keeps that blank.
    return number.erase(number.find(' ', 1) + 1);
}

// A block drawn with replace shows as one xor-ed onto black.
int Screen::differencesFromReplace(const Picture& block, int x, int y) const {
    return differencesFromXor(block, x, y, 0);
}

int Screen::differencesFromXor(const Picture& block, int x, int y, int under) const {
    int differences = 0;
    for (int r = 0; r < block.height; ++r)
        for (int c = 0; c < block.width; ++c) differences += at(x + c, y + r) != (block.at(c, r) ^ under);
    return differences;
}

void Screen::fill(int x1, int y1, int x2, int y2, int colour) {
    for (int y = std::max(0, y1); y <= std::min(y2, kScreenHeight - 1); ++y)
        for (int x = std::max(0, x1); x <= std::min(x2, kScreenWidth - 1); ++x) pixel(x, y) = colour;
}

// Unlike fill, this does not clip, so the block must lie wholly on the screen.
void Screen::draw(const Picture& block, int x, int y, Draw how) {
    for (int r = 0; r < block.height; ++r) {
        for (int c = 0; c < block.width; ++c) {
            int& p = pixel(x + c, y + r);
            const int b = block.at(c, r);
            p = how == Draw::replace ? b : how == Draw::xorOnto ? p ^ b : p | b;
        }
    }
}

void Screen::print(int row, int column, std::string_view text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int left = (column - 1 + static_cast<int>(i)) * kCellWidth, top = (row - 1) * kCellHeight;
        // The cast keeps codes above 127, such as 0x82, from becoming a negative index where char
        // is signed.
        const std::uint8_t* glyph = machine::kFont8x14[static_cast<std::uint8_t>(text[i])];
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x) pixel(left + x, top + y) = (glyph[y] & (0x80 >> x)) != 0 ? colour : 0;
    }
}

int Screen::differencesIn(const Screen& other, int x1, int y1, int x2, int y2) const {
    int differences = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) differences += at(x, y) != other.at(x, y);
    return differences;
}

}  // namespace gametest
