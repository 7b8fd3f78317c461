// Writers of the data files and review images.
#include "assets/tool/data_files.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "console/number_text.h"

namespace assets {

// Turns canvases and records into bytes and writes them to disk. A block goes through encodeBlock
// for its planar layout, and imageFile can put the file header in front of such data; writeBytes
// stores finished bytes as they are. GIF and PNG output take a canvas with a colour table and
// leave the encoding to giflib and libpng. Failures that are detected surface as exceptions, and a
// file already begun may then be left incomplete.
const std::array<Rgb, 16> kEgaColours = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255}, {255, 85, 85}, {255, 85, 255}, {255, 255, 85},
    {255, 255, 255},
}};

// Each row takes four plane rows of whole bytes, so a block 10 pixels wide needs 2 bytes per plane
// and 8 per row; with the 4 size bytes, a 10 x 1 block encodes to 12 bytes.
Bytes encodeBlock(const Canvas& block) {
    if (block.width <= 0 || block.height <= 0 || block.width > 0xFFFF || block.height > 0xFFFF)
        throw std::runtime_error("a block needs a width and a height of 1 to 65535");
    const int planeRowBytes = (block.width + 7) / 8;
    Bytes out = {std::uint8_t(block.width), std::uint8_t(block.width >> 8), std::uint8_t(block.height),
                 std::uint8_t(block.height >> 8)};
    for (int y = 0; y < block.height; ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int b = 0; b < planeRowBytes; ++b) {
                std::uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit;
                    // Columns past the width stay 0 as padding. Only the low four bits of a colour
                    // are stored: colour 6 (binary 0110) sets its bit in planes 1 and 2.
                    if (x < block.width && (block.at(x, y) >> plane & 1)) byte |= std::uint8_t(0x80 >> bit);
                }
                out.push_back(byte);
            }
    return out;
}

Bytes imageFile(const Bytes& data) {
    // The header keeps the length in two bytes, so a larger size would be cut off silently.
    if (data.size() > 0xFFFF) throw std::runtime_error("an image file holds at most 65535 bytes");
    // Segment and offset are what a save from display memory would have named; the loader ignores them.
    Bytes out(7 + data.size());
    // Words are stored low byte first: segment 0xA000 becomes 00 A0, and a length of 300 becomes
    // 2C 01.
    const std::uint8_t header[7] = {0xFD, 0x00, 0xA0, 0x00, 0x00, std::uint8_t(data.size()), std::uint8_t(data.size() >> 8)};
    std::copy(header, header + 7, out.begin());
    std::copy(data.begin(), data.end(), out.begin() + 7);
    return out;
}

// The lines carry no keys, so a reader can tell them apart only by position. Note that the level's
// name comes before its number, the reverse of the other two pairs.
std::string recordsFileText(const Records& records) {
    auto numberLine = [](float v) { return console::numberText(v) + " \r\n"; };
    auto stringLine = [](const std::string& s) { return s + "\r\n"; };
    return numberLine(records.highScore) + stringLine(records.highScoreName) + numberLine(records.longestTime) +
           stringLine(records.longestTimeName) + stringLine(records.highLevelName) + numberLine(records.highLevel);
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeGif(const std::string& path, const Canvas& picture, const std::vector<Rgb>& colours) {
    if (colours.size() > 256) throw std::runtime_error("a picture has at most 256 colours");
    // Made anew as every other data file is (0666 less the umask): giflib's own open makes it
    // 0600, and a file left from such a build would keep that.
    std::remove(path.c_str());
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(descriptor, &error);
    // Without a GIF handle the descriptor still belongs to this function and must be closed here;
    // once the open succeeds, EGifCloseFile closes it.
    if (!gif) {
        close(descriptor);
        throw std::runtime_error("cannot create " + path + ": " + GifErrorString(error));
    }
    // All 256 entries exist even when fewer colours are given, so every pixel value has an entry;
    // the unused ones are black.
    std::vector<GifColorType> table(256, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i) table[i] = {colours[i][0], colours[i][1], colours[i][2]};
    ColorMapObject* map = GifMakeMapObject(256, table.data());
    // No extension block is ever written, so giflib keeps the GIF87a signature the viewer asks for.
    bool ok = map && EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
    // EGifPutLine wants a writable buffer, so each row is copied out of the const picture.
    std::vector<GifPixelType> row(std::size_t(picture.width));
    for (int y = 0; ok && y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) row[std::size_t(x)] = picture.at(x, y);
        ok = EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
    }
    // giflib made its own copy of the map for the screen descriptor, so this one is freed here,
    // whether or not the writing succeeded.
    GifFreeMapObject(map);
    // The close comes first in the condition so that it also runs after a failed write; testing ok
    // first would skip it and leak the handle.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok) throw std::runtime_error("cannot write " + path);
}

void writePng(const std::string& path, const Canvas& picture, const std::vector<Rgb>& colours) {
    std::vector<Rgb> rgb;
    rgb.reserve(picture.pixels.size());
    // A pixel without an entry in colours throws std::out_of_range here, before the file is
    // opened, so an existing picture stays untouched.
    for (std::uint8_t p : picture.pixels) rgb.push_back(colours.at(p));
    writePngRgb(path, picture.width, picture.height, rgb);
}

void writePngRgb(const std::string& path, int width, int height, const std::vector<Rgb>& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, which then frees its structures and
    // closes the file before throwing. The jump runs no destructors, so keep C++ objects that own
    // something out of the code below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // An Rgb is three adjacent bytes, just the RGB row layout libpng reads, so rows are passed
    // without copying. pixels must hold width * height entries.
    for (int y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + std::size_t(y) * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace assets
