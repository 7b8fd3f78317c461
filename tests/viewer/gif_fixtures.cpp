// giflib as the reference encoder and decoder, and the hand-made builder.
#include "tests/viewer/gif_fixtures.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

namespace viewertest {

namespace {

// Makes GIF bytes in two ways and reads them back through giflib. encodeWithGiflib turns a Picture
// into a regular file, while GifBuilder writes its fields out unchecked, with LZW data that a
// CodeStream can supply. The giflib callbacks reach their string or reader through UserData, so
// that object must outlive the open handle. An empty palette means greyRamp on both paths.
int appendToString(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::string*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

struct MemoryReader {
    const std::string* bytes = nullptr;
    std::size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* target, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    // at never passes the size, so the subtraction cannot wrap. With 4 bytes left and 10 asked
    // for, 4 are copied, and the short count tells giflib that the data has ended.
    const std::size_t n = std::min(static_cast<std::size_t>(length), reader->bytes->size() - reader->at);
    std::memcpy(target, reader->bytes->data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

void appendWord(std::string& out, unsigned value) {
    // GIF stores words low byte first: 320, 0x0140, becomes 0x40 then 0x01.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<int> fileRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    if (!interlaced) {
        for (int r = 0; r < height; ++r) order.push_back(r);
        return order;
    }
    // The four interlace passes. For a height of 10 they give 0 8, then 4, then 2 6, then 1 3 5 7
    // 9.
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int r = kStart[pass]; r < height; r += kStep[pass]) order.push_back(r);
    }
    return order;
}

std::vector<std::uint8_t> greyRamp(int bits) {
    const int colours = 1 << bits;
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < colours; ++i) {
        // Two bits give 0, 85, 170 and 255. A single colour is set apart because the divisor would
        // be 0.
        const auto level = static_cast<std::uint8_t>(colours == 1 ? 0 : i * 255 / (colours - 1));
        palette.insert(palette.end(), {level, level, level});
    }
    return palette;
}

Picture flatPicture(int width, int height, int bits, std::uint8_t colour) {
    Picture p{width, height, bits, false, {}, {}};
    p.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return p;
}

Picture noisePicture(int width, int height, int bits, std::uint32_t seed) {
    Picture p{width, height, bits, false, {}, {}};
    std::mt19937 random(seed);
    p.pixels.resize(static_cast<std::size_t>(width) * height);
    // The raw generator output is masked, not passed through a distribution, whose results may
    // differ between standard libraries; a seed thus gives the same picture everywhere.
    for (std::uint8_t& pixel : p.pixels) pixel = static_cast<std::uint8_t>(random() & ((1u << bits) - 1));
    return p;
}

std::string encodeWithGiflib(const Picture& picture) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToString, &error);
    if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
    // This must come before the screen descriptor, because giflib writes the signature along with
    // it.
    EGifSetGifVersion(gif, false);

    const std::vector<std::uint8_t> palette = picture.palette.empty() ? greyRamp(picture.bits) : picture.palette;
    // The table always has 2^bits entries, so a palette given by the test must hold at least three
    // bytes for each: 48 for 4 bits.
    std::vector<GifColorType> colours(static_cast<std::size_t>(1) << picture.bits);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, picture.bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, picture.interlaced, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(picture.width));
    // giflib only records the interlace flag and writes lines as they come, so the rows must be
    // handed over in file order.
    for (const int r : fileRowOrder(picture.height, picture.interlaced)) {
        if (!ok) break;
        const auto first = picture.pixels.begin() + static_cast<std::ptrdiff_t>(r) * picture.width;
        // EGifPutLine takes a writable line, so it gets a copy and the picture stays as it was.
        std::copy_n(first, picture.width, row.begin());
        ok = EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
    }
    // The close stands first in the condition so that it runs, and frees the handle, even after an
    // earlier failure.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("giflib could not encode the picture");
    return out;
}

std::vector<std::uint8_t> decodeWithGiflib(const std::string& gif, int& width, int& height) {
    MemoryReader reader{&gif, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readFromMemory, &error);
    if (file == nullptr) return {};
    std::vector<std::uint8_t> pixels;
    if (DGifSlurp(file) == GIF_OK && file->ImageCount > 0) {
        const SavedImage& image = file->SavedImages[0];
        width = image.ImageDesc.Width;
        height = image.ImageDesc.Height;
        // The raster belongs to file, so it is copied out before the close. On failure width and
        // height keep the caller's values.
        pixels.assign(image.RasterBits, image.RasterBits + static_cast<std::size_t>(width) * height);
    }
    DGifCloseFile(file, &error);
    return pixels;
}

CodeStream::CodeStream(int minimumCodeSize)
    : minimumCodeSize_(minimumCodeSize), width_(minimumCodeSize + 1), next_((1u << minimumCodeSize) + 2) {}

void CodeStream::put(unsigned value, int width) {
    // Fewer than 8 bits are pending on entry, so a code of up to 12 bits fits easily. Bits of
    // value above width would spill into the next code. From empty, 256 at width 9 emits 0x00 and
    // leaves a single 1 bit pending.
    pending_ |= value << pendingBits_;
    pendingBits_ += width;
    while (pendingBits_ >= 8) {
        bytes_.push_back(static_cast<std::uint8_t>(pending_ & 0xFF));
        pending_ >>= 8;
        pendingBits_ -= 8;
    }
}

CodeStream& CodeStream::clear() {
    // The clear code itself still goes out at the old width; only the codes after it use the reset
    // one.
    put(1u << minimumCodeSize_, width_);
    width_ = minimumCodeSize_ + 1;
    next_ = (1u << minimumCodeSize_) + 2;
    afterClear_ = true;
    return *this;
}

CodeStream& CodeStream::code(unsigned value) {
    put(value, width_);
    if (afterClear_) {
        afterClear_ = false;
    } else if (next_ < 4096) {
        ++next_;
        // With a minimum code size of 8, next_ starts at 258 and the first code adds nothing, so
        // the 255th code brings it to 512 and the 256th is written with 10 bits. At 4096 the table
        // is full and the width stays 12 until a clear.
        if (next_ == (1u << width_) && width_ < 12) ++width_;
    }
    return *this;
}

CodeStream& CodeStream::end() {
    put((1u << minimumCodeSize_) + 1, width_);
    return *this;
}

std::vector<std::uint8_t> CodeStream::bytes() const {
    std::vector<std::uint8_t> all = bytes_;
    // The pending bits are padded with zeros in the copy only, so more codes can still be added
    // afterwards.
    if (pendingBits_ > 0) all.push_back(static_cast<std::uint8_t>(pending_ & 0xFF));
    return all;
}

CodeStream& CodeStream::raw(unsigned value, int width) {
    put(value, width);
    return *this;
}

CodeStream& CodeStream::literals(const std::vector<std::uint8_t>& pixels) {
    // For a minimum code size of 8 this is 254 codes, which bring next_ to 511, one short of
    // widening. The size must be at least 2, since 1 would make this divisor 0.
    const std::size_t perClear = (1u << minimumCodeSize_) - 2;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % perClear == 0) clear();
        code(pixels[i]);
    }
    return *this;
}

std::string extensionBlock(std::uint8_t label, const std::string& payload) {
    std::string block{'!', static_cast<char>(label)};
    // A payload of 300 bytes becomes sub-blocks of 255 and 45; an empty one leaves just the
    // terminator.
    for (std::size_t at = 0; at < payload.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, payload.size() - at);
        block += static_cast<char>(n);
        block += payload.substr(at, n);
    }
    block += '\0';
    return block;
}

std::string GifBuilder::build() const {
    std::string out = signature;
    appendWord(out, width);
    appendWord(out, height);
    // The low three bits hold the table size as bits - 1, so 8 bits with a global table give 0x87.
    out += static_cast<char>((globalTable ? 0x80 : 0) | ((bits - 1) & 7));
    out += '\0';
    out += static_cast<char>(reserved);
    if (globalTable) {
        const std::vector<std::uint8_t> table = palette.empty() ? greyRamp(bits) : palette;
        out.append(table.begin(), table.end());
    }
    for (const std::string& block : blocksBefore) out += block;
    out += ',';
    appendWord(out, left);
    appendWord(out, top);
    // The image repeats the screen's size, so a nonzero left or top pushes part of it past the
    // screen's edge.
    appendWord(out, width);
    appendWord(out, height);
    out += static_cast<char>(imageFlags);
    out += static_cast<char>(minimumCodeSize);
    // subBlockBytes must lie between 1 and 255: at 0 the loop would not advance, and a larger
    // count does not fit the length byte.
    for (std::size_t at = 0; at < data.size(); at += static_cast<std::size_t>(subBlockBytes)) {
        const std::size_t n = std::min(static_cast<std::size_t>(subBlockBytes), data.size() - at);
        out += static_cast<char>(n);
        out.append(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    // The length is given because the leading zero byte would otherwise end the literal at once.
    if (terminated) out += std::string("\0;", 2);
    return out;
}

}  // namespace viewertest
