// One final block with the fixed Huffman codes. Matches are found through a hash of the next
// three bytes and a chain of earlier places with the same hash, searched a bounded number of
// steps, so the screens' long runs and repeated rows shrink to a few bytes each.
#include "host/deflate.h"

#include <array>

namespace host {

namespace {

// Compression walks the data once from front to back, and at each place either writes the byte
// itself or a reference to an equal stretch up to 32768 bytes back. The search compares real
// bytes, as the hash only proposes places. Both kinds of output go through one BitWriter, which
// packs codes of uneven length into bytes, and a checksum of the plain data closes the stream. The
// CRC at the end stands apart and keeps no state between calls.
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr unsigned kHashBits = 15;
constexpr int kChainSteps = 64;
constexpr std::uint32_t kNoPlace = 0xFFFFFFFFu;

// Each slot covers the lengths from its base up to the next one, and the extra bits say which.
// Length 20 falls in slot 12, base 19, with the value 1 in 2 extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                      33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Extra bits and header fields go least significant bit first.
    void bits(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t value, unsigned length) {
        for (unsigned i = length; i-- > 0;) bit((value >> i) & 1);
    }
    // Pads a part-filled byte with zero bits and does nothing when no bits wait. Called from
    // outside in mid-stream it would put padding between codes, so only the end of the block may
    // do so.
    void flush() {
        if (used_ != 0) out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

private:
    void bit(std::uint32_t b) {
        current_ = static_cast<std::uint8_t>(current_ | (b << used_));
        if (++used_ == 8) flush();
    }

    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    unsigned used_ = 0;
};

// Symbols below 256 are plain bytes, 256 ends the block and those above are length slots. For
// example, 65 becomes 0x71 in 8 bits, 200 becomes 0x1C8 in 9 and 256 becomes seven zero bits.
void literalOrLength(BitWriter& w, unsigned symbol) {
    if (symbol < 144) w.code(0x30 + symbol, 8);
    else if (symbol < 256) w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.code(symbol - 256, 7);
    else w.code(0xC0 + symbol - 280, 8);
}

// Finds the last base not above the value, which must be at least the first base.
template <std::size_t N>
unsigned slotOf(const std::array<std::uint16_t, N>& bases, std::size_t value) {
    unsigned slot = 0;
    while (slot + 1 < N && bases[slot + 1] <= value) ++slot;
    return slot;
}

// Takes lengths from 3 to 258 and distances from 1 to 32768. Distance 100 is slot 13, base 97,
// with the value 3 in 5 extra bits.
void match(BitWriter& w, std::size_t length, std::size_t distance) {
    const unsigned l = slotOf(kLengthBase, length);
    literalOrLength(w, 257 + l);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    const unsigned d = slotOf(kDistanceBase, distance);
    w.code(d, 5);
    w.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// Reads three bytes, so at + 2 must lie inside the data. The product wraps at 32 bits and its top
// 15 bits pick the slot.
std::uint32_t hashAt(std::span<const std::uint8_t> data, std::size_t at) {
    const std::uint32_t three = data[at] | data[at + 1] << 8 | data[at + 2] << 16;
    return (three * 2654435761u) >> (32 - kHashBits);
}

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : data) {
        // Reducing after each byte keeps both sums far from overflow. Empty data gives 1.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

}  // namespace

// Empty input still gives a whole stream: the two header bytes, 03 00 for a block holding only its
// end, and the checksum 00 00 00 01.
std::vector<std::uint8_t> zlibCompress(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out{0x78, 0x01};  // deflate, 32 KB window, no dictionary
    BitWriter w(out);
    w.bits(1, 1);  // the final block
    w.bits(1, 2);  // fixed codes

    // head holds the newest place for each hash, and previous, a ring over the window, the next
    // older place with the same hash.
    std::vector<std::uint32_t> head(std::size_t{1} << kHashBits, kNoPlace);
    std::vector<std::uint32_t> previous(kWindow, kNoPlace);
    const auto remember = [&](std::size_t at) {
        // The last two places have no three bytes left to hash.
        if (at + kMinMatch > data.size()) return;
        const std::uint32_t h = hashAt(data, at);
        previous[at % kWindow] = head[h];
        head[h] = static_cast<std::uint32_t>(at);
    };

    for (std::size_t at = 0; at < data.size();) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (at + kMinMatch <= data.size()) {
            const std::size_t longest = std::min(kMaxMatch, data.size() - at);
            std::uint32_t candidate = head[hashAt(data, at)];
            // The place itself is remembered only after its search, so a candidate lies before it
            // and the distance is at least 1.
            for (int step = 0; step < kChainSteps && candidate != kNoPlace && at - candidate <= kWindow; ++step) {
                // The comparison may run past the current place into the bytes being matched. That
                // is how a long run becomes one byte and then matches at distance 1.
                std::size_t length = 0;
                while (length < longest && data[candidate + length] == data[at + length]) ++length;
                // Only a longer match replaces the best, so among equals the nearest wins, which
                // needs no more extra bits.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = at - candidate;
                    if (length == longest) break;
                }
                const std::uint32_t earlier = previous[candidate % kWindow];
                // Links must lead strictly backwards, so the walk cannot circle.
                if (earlier == kNoPlace || earlier >= candidate) break;
                candidate = earlier;
            }
        }
        // Two places can share a hash and agree in fewer than three bytes, for which there is no
        // length code.
        if (bestLength >= kMinMatch) {
            match(w, bestLength, bestDistance);
            // Places inside the match are remembered too, so that later matches can start there.
            for (std::size_t i = 0; i < bestLength; ++i) remember(at + i);
            at += bestLength;
        } else {
            literalOrLength(w, data[at]);
            remember(at);
            ++at;
        }
    }
    literalOrLength(w, 256);
    // The checksum must start on a whole byte, most significant byte first, so the last bits are
    // padded out before it is added.
    w.flush();
    const std::uint32_t check = adler32(data);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(check >> shift));
    return out;
}

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data) {
    static constexpr std::array<std::uint32_t, 256> kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Eight shifts carry one byte value through the reflected polynomial, so the loop over
            // the data needs one lookup per byte.
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    // This undoes the inversion at the end of an earlier call, so feeding two pieces in turn gives
    // the same result as feeding them joined.
    crc = ~crc;
    for (std::uint8_t byte : data) crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace host
