// 8-bit RGB rows, unfiltered, in one IDAT chunk compressed by our own deflate, so that a snap
// has the same bytes wherever the machine ran.
#include "host/png_file.h"

#include <cstdint>
#include <vector>

#include "host/deflate.h"
#include "host/small_file.h"

namespace host {

namespace {

void putWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& body) {
    putWord(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putWord(out, crc32(0, std::span(out).subspan(typeAt)));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const machine::Frame& frame) {
    const auto width = static_cast<std::size_t>(frame.width);
    std::vector<std::uint8_t> rows;
    rows.reserve(frame.pixels.size() * 3 + static_cast<std::size_t>(frame.height));
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        if (i % width == 0) rows.push_back(0);  // each row without a filter
        const std::uint32_t pixel = frame.pixels[i];
        rows.push_back(static_cast<std::uint8_t>(pixel));
        rows.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rows.push_back(static_cast<std::uint8_t>(pixel >> 16));
    }
    std::vector<std::uint8_t> header;
    putWord(header, static_cast<std::uint32_t>(frame.width));
    putWord(header, static_cast<std::uint32_t>(frame.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibCompress(rows));
    putChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, const machine::Frame& frame, std::string& error) {
    const std::vector<std::uint8_t> png = encodePng(frame);
    return writeWholeFile(path, {reinterpret_cast<const char*>(png.data()), png.size()}, error);
}

}  // namespace host
