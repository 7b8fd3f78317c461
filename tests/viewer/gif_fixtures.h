// Pictures for the decoder tests: GIF87a files written by giflib, giflib's own decoding of a
// file, and a small hand-made builder for streams no encoder writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewertest {

struct Picture {
    int width = 0;
    int height = 0;
    int bits = 8;  // colour table of 2^bits entries
    bool interlaced = false;
    std::vector<std::uint8_t> pixels;   // row by row, top row first
    std::vector<std::uint8_t> palette;  // 3 * 2^bits bytes; empty: a grey ramp
};

// A picture of one colour, or of pixels from a seeded generator below 2^bits.
Picture flatPicture(int width, int height, int bits, std::uint8_t colour);
Picture noisePicture(int width, int height, int bits, std::uint32_t seed);

// The image rows in the order the file holds them.
std::vector<int> fileRowOrder(int height, bool interlaced);

// GIF87a bytes as giflib encodes the picture (global colour table, image at 0, 0).
std::string encodeWithGiflib(const Picture& picture);

// The first image's pixels as giflib decodes them, interlace undone; empty if giflib fails.
std::vector<std::uint8_t> decodeWithGiflib(const std::string& gif, int& width, int& height);

// LZW codes packed least significant bit first. The width follows the table as an encoder
// grows it: every code but the first after a clear adds an entry.
class CodeStream {
public:
    explicit CodeStream(int minimumCodeSize);
    CodeStream& clear();
    CodeStream& code(unsigned value);
    CodeStream& end();
    // A code at a width of the test's choosing, the table untouched.
    CodeStream& raw(unsigned value, int width);
    // Each pixel as a literal, with clear codes often enough that the width never grows.
    CodeStream& literals(const std::vector<std::uint8_t>& pixels);
    // The packed bytes, a last partly filled one included.
    std::vector<std::uint8_t> bytes() const;
    int width() const { return width_; }
    unsigned nextCode() const { return next_; }

private:
    void put(unsigned value, int width);

    int minimumCodeSize_;
    int width_;
    unsigned next_;
    bool afterClear_ = true;
    std::vector<std::uint8_t> bytes_;
    std::uint32_t pending_ = 0;
    int pendingBits_ = 0;
};

// A GIF file put together part by part.
struct GifBuilder {
    std::string signature = "GIF87a";
    int bits = 8;
    bool globalTable = true;
    std::uint8_t reserved = 0;
    std::vector<std::uint8_t> palette;  // empty: a grey ramp
    std::vector<std::string> blocksBefore;  // raw blocks between the colour table and the image
    std::uint16_t left = 0, top = 0, width = 0, height = 0;
    std::uint8_t imageFlags = 0;
    std::uint8_t minimumCodeSize = 8;
    std::vector<std::uint8_t> data;  // the LZW bytes, cut into sub-blocks
    int subBlockBytes = 255;
    bool terminated = true;  // a zero-length sub-block after the data, and the trailer

    std::string build() const;
};

std::vector<std::uint8_t> greyRamp(int bits);

// An extension block: introducer, label, the payload in sub-blocks, terminator.
std::string extensionBlock(std::uint8_t label, const std::string& payload);

}  // namespace viewertest
