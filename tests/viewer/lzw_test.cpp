// The LZW step: hand-made code streams with their pixels written out, and random streams,
// malformed ones included, against a plain transcription of the viewer's decoding loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/viewer/gif_fixtures.h"
#include "viewer/lzw.h"

namespace {

using viewer::LzwEnd;
using viewertest::CodeStream;

// Hands the data over in pieces of the given sizes, in turn.
class PiecewiseInput : public viewer::LzwInput {
public:
    PiecewiseInput(std::vector<std::uint8_t> bytes, std::vector<std::size_t> pieces = {4096})
        : bytes_(std::move(bytes)), pieces_(std::move(pieces)) {}
    std::span<const std::uint8_t> nextData() override {
        const std::size_t n = std::min(bytes_.size() - at_, pieces_[turn_++ % pieces_.size()]);
        // The last piece is held only until now: whatever is still read of it reads as junk.
        std::fill(piece_.begin(), piece_.end(), 0xA5);
        // A piece of its own each time, so that nothing may be read past it.
        piece_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return piece_;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> pieces_;
    std::vector<std::uint8_t> piece_;
    std::size_t at_ = 0;
    std::size_t turn_ = 0;
};

class CollectedRows : public viewer::LzwRows {
public:
    explicit CollectedRows(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    bool putRow(std::span<const std::uint8_t> row) override {
        pixels.insert(pixels.end(), row.begin(), row.end());
        return ++rows >= stopAfter_;
    }
    std::vector<std::uint8_t> pixels;
    std::size_t rows = 0;

private:
    std::size_t stopAfter_;
};

struct Decoded {
    std::vector<std::uint8_t> pixels;  // complete rows only
    LzwEnd end = LzwEnd::endCode;
};

Decoded decode(const std::vector<std::uint8_t>& data, int minimumCodeSize, int pixelBits, std::size_t width,
               std::vector<std::size_t> pieces = {4096}) {
    PiecewiseInput input(data, std::move(pieces));
    CollectedRows rows;
    const LzwEnd end = viewer::decodeLzw({minimumCodeSize, pixelBits, width}, input, rows);
    return {rows.pixels, end};
}

// The viewer's loop step by step: every string walked back through the prefix table onto a
// stack. Its one addition: a walk longer than any chain without a loop ends as a bad code.
Decoded decodeByTheBook(const std::vector<std::uint8_t>& data, int m, int bits, std::size_t width) {
    const unsigned pixelMask = (1u << bits) - 1, clear = 1u << m, end = clear + 1;
    unsigned codeSize = m + 1, next = clear + 2, threshold = 1u << codeSize;
    std::vector<unsigned> prefix(4097, 0), suffix(4097, 0);
    unsigned prev = 0, first = 0;
    std::size_t bitPos = 0;
    std::vector<std::uint8_t> out;
    auto finish = [&](LzwEnd how) {
        out.resize(out.size() / width * width);
        return Decoded{out, how};
    };
    auto read = [&](unsigned& code) {
        if (bitPos + codeSize > data.size() * 8) return false;
        code = 0;
        for (unsigned i = 0; i < codeSize; ++i, ++bitPos) code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1u) << i;
        return true;
    };
    for (;;) {
        unsigned code = 0;
        if (!read(code)) return finish(LzwEnd::dataEnded);
        if (code == end) return finish(LzwEnd::endCode);
        if (code == clear) {
            codeSize = m + 1, next = clear + 2, threshold = 1u << codeSize;
            if (!read(code)) return finish(LzwEnd::dataEnded);
            prev = code;
            first = code & pixelMask;
            out.push_back(static_cast<std::uint8_t>(first));
            if (code == end) return finish(LzwEnd::endCode);
            continue;
        }
        const unsigned incoming = code;
        const bool bad = code > next;
        std::vector<unsigned> stack;
        if (code >= next) {
            stack.push_back(first);
            code = prev;
        }
        while (code > pixelMask) {
            if (stack.size() > 4098) return finish(LzwEnd::badCode);
            stack.push_back(suffix[code]);
            code = prefix[code];
        }
        first = code & pixelMask;
        stack.push_back(first);
        for (auto p = stack.rbegin(); p != stack.rend(); ++p) out.push_back(static_cast<std::uint8_t>(*p));
        if (next <= 4096) {
            prefix[next] = prev;
            suffix[next] = first;
            ++next;
            if (next >= threshold && codeSize < 12) {
                ++codeSize;
                threshold *= 2;
            }
        }
        prev = incoming;
        if (bad) return finish(LzwEnd::badCode);
    }
}

struct CraftedCase {
    const char* what;
    int m;
    int bits;
    std::size_t width;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> pixels;
    LzwEnd end;
};

TEST(LzwTest, CraftedStreamsGiveTheirPixels) {
    const CraftedCase cases[] = {
        {"a code defined by its own use, read one bit wider", 2, 2, 4,
         CodeStream(2).clear().code(0).code(1).code(6).code(8).code(2).end().bytes(), {0, 1, 0, 1, 0, 1, 0, 2},
         LzwEnd::endCode},
        {"a code above the next free code: its step still puts pixels", 2, 2, 7,
         CodeStream(2).clear().code(0).code(1).code(6).code(10).code(0).end().bytes(), {0, 1, 0, 1, 0, 1, 0},
         LzwEnd::badCode},
        {"no clear code first: the first code already makes an entry after code 0", 2, 2, 3,
         CodeStream(2).raw(1, 3).raw(6, 3).raw(5, 4).bytes(), {1, 0, 1}, LzwEnd::endCode},
        {"a clear right after a clear is put as a pixel, and its string is walked", 2, 2, 5,
         CodeStream(2).clear().raw(4, 3).raw(1, 3).raw(6, 3).raw(5, 4).bytes(), {0, 1, 0, 0, 1}, LzwEnd::endCode},
        {"an end code just after a clear is put before it ends", 2, 2, 1,
         CodeStream(2).clear().raw(5, 3).raw(0, 3).bytes(), {1}, LzwEnd::endCode},
        {"a code between the colours and the clear code is two zero pixels", 2, 1, 3,
         CodeStream(2).clear().code(1).code(2).end().bytes(), {1, 0, 0}, LzwEnd::endCode},
        {"with fewer code bits than colour bits, low table codes are pixels", 2, 3, 3,
         CodeStream(2).clear().code(3).code(2).code(6).end().bytes(), {3, 2, 6}, LzwEnd::endCode},
        {"data that ends without an end code keeps its whole rows", 3, 3, 2,
         CodeStream(3).clear().code(1).code(2).code(3).bytes(), {1, 2}, LzwEnd::dataEnded},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.data, c.m, c.bits, c.width);
        EXPECT_EQ(d.pixels, c.pixels);
        EXPECT_EQ(d.end, c.end);
        const Decoded book = decodeByTheBook(c.data, c.m, c.bits, c.width);
        EXPECT_EQ(book.pixels, c.pixels) << "the transcription agrees";
    }
}

// Each further read of the image data may fail; none may come once the end code is held.
TEST(LzwTest, AsksForNoDataOnceTheEndCodeIsHeld) {
    class OnePiece : public viewer::LzwInput {
    public:
        explicit OnePiece(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
        std::span<const std::uint8_t> nextData() override {
            if (handed_) {
                ++askedAgain;
                return {};
            }
            handed_ = true;
            return bytes_;
        }
        int askedAgain = 0;

    private:
        std::vector<std::uint8_t> bytes_;
        bool handed_ = false;
    };
    for (const int m : {2, 5, 8}) {
        for (std::size_t pixels = 1; pixels <= 24; ++pixels) {
            OnePiece input(CodeStream(m).literals(std::vector<std::uint8_t>(pixels, 1)).end().bytes());
            CollectedRows rows;
            EXPECT_EQ(viewer::decodeLzw({m, m, pixels}, input, rows), LzwEnd::endCode) << m << " " << pixels;
            EXPECT_EQ(input.askedAgain, 0) << "minimum code size " << m << ", " << pixels << " pixels";
        }
    }
}

TEST(LzwTest, StopsAsSoonAsTheRowsSaySo) {
    const std::vector<std::uint8_t> data = CodeStream(4).literals(std::vector<std::uint8_t>(100, 7)).end().bytes();
    PiecewiseInput input(data);
    CollectedRows rows(3);
    EXPECT_EQ(viewer::decodeLzw({4, 4, 10}, input, rows), LzwEnd::stopped);
    EXPECT_EQ(rows.rows, 3u);
}

// After a few pixels, every code is defined by its own use: strings one pixel longer each time
// up to the full table; then the stream goes on without a clear code.
TEST(LzwTest, StringsAsLongAsTheTableAndCodesAfterItIsFull) {
    CodeStream codes(2);
    codes.clear();
    for (const unsigned pixel : {0, 1, 2, 3, 1, 0, 3, 2}) codes.code(pixel);
    codes.code(codes.nextCode() - 1);
    while (codes.nextCode() < 4096) codes.code(codes.nextCode());
    std::vector<unsigned> after{4095, 3, 100, 4095, 2000};
    for (const unsigned c : after) codes.code(c);
    codes.end();
    const std::size_t width = 2047;
    const Decoded d = decode(codes.bytes(), 2, 2, width);
    const Decoded book = decodeByTheBook(codes.bytes(), 2, 2, width);
    EXPECT_EQ(d.end, LzwEnd::endCode);
    ASSERT_EQ(d.pixels.size(), book.pixels.size());
    EXPECT_GT(d.pixels.size(), 4000u * 4000u / 2);
    EXPECT_TRUE(d.pixels == book.pixels);
}

// Long strings, then short ones, then long ones again, without a clear: the copy step follows the
// strings' length both ways, and codes defined by their own use come at every length.
TEST(LzwTest, StringsThatTurnLongThenShortThenLongAgain) {
    std::mt19937 random(7);
    CodeStream codes(8);
    codes.clear().code(5);
    for (int i = 0; i < 200; ++i) codes.code(codes.nextCode());
    const auto mixed = [&](unsigned longOnes, unsigned ownUse) {
        const unsigned pick = random() % 100;
        codes.code(pick < longOnes ? 258 + random() % 200 : pick < longOnes + ownUse ? codes.nextCode() : random() % 256);
    };
    while (codes.nextCode() < 800) mixed(60, 20);
    while (codes.nextCode() < 4096) mixed(0, 10);
    for (int i = 0; i < 3000; ++i) mixed(100, 0);
    codes.end();
    for (const std::size_t width : {std::size_t{13}, std::size_t{320}}) {
        SCOPED_TRACE(testing::Message() << "rows of " << width);
        const Decoded d = decode(codes.bytes(), 8, 8, width, {1 + width % 7, 255});
        const Decoded book = decodeByTheBook(codes.bytes(), 8, 8, width);
        EXPECT_EQ(d.end, LzwEnd::endCode);
        ASSERT_EQ(d.pixels.size(), book.pixels.size());
        EXPECT_TRUE(d.pixels == book.pixels);
    }
}

// Once the table is full, a stream can go on for far longer than the output is held: drawn rows
// make room, on both paths.
TEST(LzwTest, AFullTableGoesOnPastTheOutputHeld) {
    struct Case {
        int m;
        int bits;
    };
    for (const Case c : {Case{8, 8}, Case{4, 8}}) {
        SCOPED_TRACE(testing::Message() << "code size " << c.m << ", bits " << c.bits);
        std::mt19937 random(99);
        CodeStream codes(c.m);
        codes.clear().code(random() % (1u << c.m));
        while (codes.nextCode() < 4096) codes.code(random() % (1u << c.m));
        const unsigned clear = 1u << c.m;
        for (int i = 0; i < 150000; ++i) {
            const unsigned code = random() % 4096;
            codes.code(code == clear || code == clear + 1 ? 0 : code);
        }
        codes.end();
        const Decoded d = decode(codes.bytes(), c.m, c.bits, 7);
        const Decoded book = decodeByTheBook(codes.bytes(), c.m, c.bits, 7);
        EXPECT_EQ(d.end, LzwEnd::endCode);
        ASSERT_GT(d.pixels.size(), 4u * 65536) << "several times the first output buffer";
        EXPECT_TRUE(d.pixels == book.pixels);
    }
}

// Mostly valid codes, with every kind of oddity now and then; each stream is cut into pieces
// of odd sizes on the way in.
std::vector<std::uint8_t> randomStream(std::mt19937& random, int m, int bits) {
    CodeStream codes(m);
    const unsigned clear = 1u << m;
    const unsigned pixelMask = (1u << bits) - 1;
    const int length = 1 + static_cast<int>(random() % 6000);
    auto chance = [&](unsigned perMille) { return random() % 1000 < perMille; };
    const bool rareClears = chance(300);
    const bool oddLiterals = chance(200) && pixelMask + 1 < 2 * clear;
    const int badAt = chance(200) ? static_cast<int>(random() % static_cast<unsigned>(length)) : -1;
    // A root right after each clear, unless the stream is one with odd literals.
    auto clearWithLiteral = [&] {
        codes.clear().code(random() % std::min(pixelMask + 1, clear));
    };
    if (!chance(100)) clearWithLiteral();
    for (int i = 0; i < length; ++i) {
        const unsigned next = codes.nextCode();
        if (i == badAt && next + 1 < (1u << codes.width())) {
            codes.code(next + 1 + random() % ((1u << codes.width()) - next - 1));
        } else if (chance(rareClears ? 0 : 3)) {
            clearWithLiteral();
        } else if (oddLiterals && chance(5)) {
            codes.clear().code(pixelMask + 1 + random() % (2 * clear - pixelMask - 1));
        } else if (chance(80) && next < 4096) {
            codes.code(next);
        } else {
            // Recent codes make long strings; low ones are pixels.
            unsigned c = chance(500) ? next - 1 - random() % std::min(next, 50u) : random() % next;
            if (c == clear || c == clear + 1) c = random() % clear;
            codes.code(c);
        }
    }
    if (!chance(200)) codes.end();
    return codes.bytes();
}

TEST(LzwTest, RandomStreamsDecodeAsTheLoopDoes) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 200; ++trial) {
        const int m = 2 + static_cast<int>(random() % 7);
        const int bits = 1 + static_cast<int>(random() % 8);
        const std::size_t width = 1 + random() % 40;
        const std::vector<std::uint8_t> data = randomStream(random, m, bits);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": code size " << m << ", bits " << bits);
        const Decoded book = decodeByTheBook(data, m, bits, width);
        const Decoded d = decode(data, m, bits, width, {1 + random() % 7, 1 + random() % 300});
        ASSERT_EQ(d.end, book.end);
        ASSERT_EQ(d.pixels.size(), book.pixels.size());
        ASSERT_TRUE(d.pixels == book.pixels);
    }
}

}  // namespace
