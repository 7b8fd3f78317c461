// The byte layouts the game and its viewer read: image blocks, image files, the records file,
// and the GIF87a pictures; plus PNG for the review sheets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/tool/canvas.h"

namespace assets {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

// The sixteen colours of the game's screen, as the default palette of its 16-colour mode shows them.
extern const std::array<Rgb, 16> kEgaColours;

// Width and height words, then each row as four plane rows (plane 0 first), bit 7 leftmost.
Bytes encodeBlock(const Canvas& block);
// The 7-byte header (marker 0xFD, segment, offset, length) followed by the data.
Bytes imageFile(const Bytes& data);

struct Records {
    float highScore = 0;
    std::string highScoreName;
    float longestTime = 0;
    std::string longestTimeName;
    std::string highLevelName;
    float highLevel = 0;
};
// The six lines: number lines (the game's number text and a blank) and string lines, each ended by CR LF.
std::string recordsFileText(const Records& records);

void writeBytes(const std::string& path, const Bytes& bytes);
// A GIF87a file: one 8-bit image with a global colour table of 256 entries, nothing else.
void writeGif(const std::string& path, const Canvas& picture, const std::vector<Rgb>& colours);
void writePng(const std::string& path, const Canvas& picture, const std::vector<Rgb>& colours);
void writePngRgb(const std::string& path, int width, int height, const std::vector<Rgb>& pixels);

}  // namespace assets
