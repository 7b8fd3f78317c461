// LZW decoding. The fast path copies each code's string from where it was already written in
// the output, which holds for every stream in which each string's prefix was put out just
// before it; the exact path walks the prefix chains, for the streams that break that.
#include "viewer/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {

namespace {

constexpr unsigned kMaxCodeSize = 12;
constexpr unsigned kLastEntry = 4096;   // the table holds codes 0 to 4096
constexpr unsigned kSpareEntry = 4097;  // a full table's further entries land here, unread
constexpr unsigned kEntrySlots = kSpareEntry + 1;

// No string is longer: one pixel per entry since the last clear, a root and one more.
constexpr std::size_t kLongestString = 4100;
// Strings are copied 16 bytes at a time, or 32 where they run long: a wide step costs the many
// short strings of a detailed picture more than it saves, but saves a loop turn on long ones.
constexpr std::uint32_t kNarrowStep = 16;
constexpr std::uint32_t kWideStep = 32;
constexpr std::size_t kCopySlack = kWideStep;
constexpr std::size_t kRoom = kLongestString + kCopySlack;
// The output starts with every root's pixel (code k at byte k) and two zero bytes: the
// string of a code between the pixel mask and the clear code, which no entry ever sets.
constexpr std::uint32_t kZeroPair = 256;
constexpr std::uint32_t kStreamStart = 258;
// Between two clear codes the output adds up to some 8 MB at the most; a picture of fewer pixels
// needs no more than its own.
constexpr std::size_t kLargestFirstCapacity = std::size_t{8} << 20;

// Storage that is written before it is read needs no zeroing, which would cost megabytes of
// stores on a large picture; C++20's make_unique_for_overwrite, which some libraries lack.
template <class T>
std::unique_ptr<T[]> unfilled(std::size_t count) {
    return std::unique_ptr<T[]>(new T[count]);
}

// A table entry in one word: where its string lies in the output and how long it is, for the
// fast path; its prefix code and last pixel, for the exact path. 24 bits hold where: entries
// are made only while the table has room, and until then the strings since the last clear add
// up to some 8 MB at the most.
using Entry = std::uint64_t;
constexpr int kLenShift = 24;
constexpr int kPrefixShift = 37;
constexpr int kLastPixelShift = 49;

constexpr Entry entryAt(std::size_t pos, std::uint32_t len, unsigned code = 0) {
    return pos | std::uint64_t{len} << kLenShift | std::uint64_t{code} << kPrefixShift;
}
constexpr std::uint32_t posOf(Entry e) { return static_cast<std::uint32_t>(e & 0xFFFFFF); }
constexpr std::uint32_t lenOf(Entry e) { return static_cast<std::uint32_t>(e >> kLenShift) & 0x1FFF; }
constexpr unsigned prefixOf(Entry e) { return static_cast<unsigned>(e >> kPrefixShift) & 0xFFF; }
constexpr std::uint8_t lastPixelOf(Entry e) { return static_cast<std::uint8_t>(e >> kLastPixelShift); }
constexpr Entry withLastPixel(Entry e, std::uint8_t pixel) { return e | std::uint64_t{pixel} << kLastPixelShift; }
// The entry after the string put out last (held with its own code in the prefix field): that
// string and the pixel after it.
constexpr Entry extended(Entry previous, std::uint8_t pixel) {
    return withLastPixel(previous + (std::uint64_t{1} << kLenShift), pixel);
}

// Where the next code starts: bit `pos` of a run of data bytes. Each code is loaded with one
// 8-byte read at its own position, so no code waits on the one before it but for the position.
struct BitCursor {
    const std::uint8_t* bytes = nullptr;
    std::size_t pos = 0;
    std::size_t fastEnd = 0;  // a code that starts below it has 8 bytes of the run to load
    std::size_t endBits = 0;  // the run's length in bits
};

constexpr BitCursor cursorOver(const std::uint8_t* bytes, std::size_t count, std::size_t pos) {
    return {bytes, pos, count >= 8 ? (count - 7) * 8 : 0, count * 8};
}

// The few bytes left at a run's end go ahead of the next run's first bytes, in a buffer of
// their own: a code may straddle the two runs.
constexpr std::size_t kCarriedBytes = 2;  // a code of at most 12 bits leaves no more behind
constexpr std::size_t kJoinedBytes = 16;
constexpr std::size_t kJointSize = kCarriedBytes + kJoinedBytes;

struct CodeState {
    unsigned size = 0;
    unsigned mask = 0;  // 2^size - 1: the next code after it asks for a wider code
    unsigned next = 0;
};

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

template <std::uint32_t kStep>
void copyString(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t len) {
    // The source always ends at or before dst, so only bytes past the string overlap.
    std::uint32_t done = 0;
    do {
        std::uint8_t chunk[kStep];
        std::memcpy(chunk, src + done, kStep);
        std::memcpy(dst + done, chunk, kStep);
        done += kStep;
    } while (done < len);
}

// The previous string with its first pixel after it: the code being defined. Below 16 pixels the
// pixel goes in with the string's one 16-byte store rather than as a store of its own: in a run
// of one colour the next code extends this string again, and a load that two stores cover waits
// until both have reached the cache.
template <std::uint32_t kStep>
void copyExtended(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t len, std::uint8_t pixel) {
#if defined(__SSE2__)
    if (len < 16) {
        // Byte i of the 16 from kAt + 15 - len is set only at i = len.
        static constexpr std::uint8_t kAt[31] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
        const __m128i string = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kAt + 15 - len));
        const __m128i pixels = _mm_set1_epi8(static_cast<char>(pixel));
        const __m128i joined = _mm_or_si128(_mm_andnot_si128(at, string), _mm_and_si128(at, pixels));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), joined);
        return;
    }
#endif
    copyString<kStep>(dst, src, len);
    dst[len] = pixel;
}

// Past the mask the codes grow a bit wider, up to 12 bits. A full table stays as it is: an
// encoder may go on without a clear code.
void widenCodes(CodeState& c) {
    if (c.size < kMaxCodeSize) {
        ++c.size;
        c.mask = c.mask * 2 + 1;
    } else {
        c.next = std::min(c.next, kSpareEntry);
    }
}

[[gnu::always_inline]] inline void countEntry(CodeState& c) {
    if (++c.next > c.mask) [[unlikely]] widenCodes(c);
}

// Codes are packed least significant bit first.
[[gnu::always_inline]] inline unsigned takeFast(BitCursor& cur, unsigned size, unsigned mask) {
    const auto code = static_cast<unsigned>(load64(cur.bytes + (cur.pos >> 3)) >> (cur.pos & 7)) & mask;
    cur.pos += size;
    return code;
}

class LzwDecoder {
public:
    LzwDecoder(const LzwSetup& setup, LzwInput& input, LzwRows& rows);
    LzwEnd run();

private:
    bool takeCode(unsigned& code);
    struct Taken {
        BitCursor cursor;
        unsigned code = 0;
        bool ok = false;  // false: the data ended first
    };
    // Near a run's end. More data only when the bits left fall short of the code: a chunk read
    // past the end code could fail a picture that is whole. By value, so that the fast loop's
    // cursor stays in registers.
    Taken takeSlow(BitCursor cur, unsigned size, unsigned mask);
    void resetCodes();
    // A literal after a clear may be a code no entry was made for yet; walked, it reads as
    // the empty entry a table cleared at the start would hold.
    void coverLiteral(unsigned literal);
    bool tableFull() const { return codes_.next == kSpareEntry; }

    // Nothing when the strings' length asks for the other step.
    template <std::uint32_t kStep>
    std::optional<LzwEnd> runFast();
    bool stringsRunLong() const;
    std::optional<LzwEnd> restartAfterClear();
    LzwEnd runExact();
    LzwEnd afterBadCode();

    bool emitted();  // after each code: rows out, room for the next; true to stop
    void makeRoom();
    void moveRowTo(std::size_t to);
    std::size_t referencedEnd() const;

    LzwInput& input_;
    LzwRows& rows_;
    const std::size_t width_;
    const unsigned pixelMask_;
    const unsigned clearCode_;
    const unsigned endCode_;
    const unsigned firstFree_;
    const unsigned resetCodeSize_;

    BitCursor cursor_;
    std::uint8_t joint_[kJointSize];
    const std::uint8_t* resumeRun_ = nullptr;  // the run the joint's last bytes began, if it goes on
    std::size_t resumeSize_ = 0;
    std::size_t carried_ = 0;  // bytes ahead of it in the joint

    CodeState codes_;
    // The string put out last, with its code: at first as if code 0 had just been put out.
    Entry prevString_ = entryAt(kStreamStart - 1, 1);
    std::uint8_t firstPixel_ = 0;  // the previous string's first pixel
    bool exact_ = false;
    unsigned madeUpTo_ = 0;  // entries below it have been made, or set empty, since the start

    // The table and the output in one block, the output right after the table: the fast loop
    // finds both from one pointer and has a register more for its own state.
    std::unique_ptr<Entry[]> storage_;
    Entry* entries_ = nullptr;
    std::uint8_t* stream_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t out_ = kStreamStart;
    std::size_t rowStart_ = kStreamStart;
    std::size_t checkpoint_ = 0;

    void allocate(std::size_t capacity);
};

LzwDecoder::LzwDecoder(const LzwSetup& setup, LzwInput& input, LzwRows& rows)
    : input_(input),
      rows_(rows),
      width_(setup.rowWidth),
      pixelMask_((1u << setup.pixelBits) - 1),
      clearCode_(1u << setup.minimumCodeSize),
      endCode_(clearCode_ + 1),
      firstFree_(clearCode_ + 2),
      resetCodeSize_(static_cast<unsigned>(setup.minimumCodeSize) + 1) {
    resetCodes();
    // Codes at or above the clear code cannot be roots here, so every root fits the fast path.
    exact_ = pixelMask_ >= clearCode_;

    // A picture's pixels and one string past them, up to a size that grows when it must.
    const std::size_t picture = kStreamStart + width_ * setup.rows + kRoom;
    capacity_ = std::max(std::min(kLargestFirstCapacity, picture), kStreamStart + 2 * (width_ + kRoom));
    allocate(capacity_);
    for (unsigned k = 0; k < 256; ++k) stream_[k] = static_cast<std::uint8_t>(k);
    stream_[kZeroPair] = stream_[kZeroPair + 1] = 0;
    // The clear and the end code have no string: the fast path knows them by that. Only they and
    // the roots are set at the start: no other entry is read before it is made, so the pages of
    // the rest are touched only if the picture needs them.
    for (unsigned code = 0; code < firstFree_; ++code) {
        const bool root = code <= pixelMask_;
        entries_[code] = code >= clearCode_ ? 0 : root ? entryAt(code, 1) : entryAt(kZeroPair, 2);
    }
    madeUpTo_ = firstFree_;
    makeRoom();
}

void LzwDecoder::allocate(std::size_t capacity) {
    storage_ = unfilled<Entry>(kEntrySlots + (capacity + sizeof(Entry) - 1) / sizeof(Entry));
    entries_ = storage_.get();
    stream_ = reinterpret_cast<std::uint8_t*>(storage_.get() + kEntrySlots);
}

void LzwDecoder::resetCodes() {
    madeUpTo_ = std::max(madeUpTo_, codes_.next);
    codes_.size = resetCodeSize_;
    codes_.mask = (1u << codes_.size) - 1;
    codes_.next = firstFree_;
}

bool LzwDecoder::takeCode(unsigned& code) {
    if (cursor_.pos < cursor_.fastEnd) {
        code = takeFast(cursor_, codes_.size, codes_.mask);
        return true;
    }
    const Taken taken = takeSlow(cursor_, codes_.size, codes_.mask);
    cursor_ = taken.cursor;
    code = taken.code;
    return taken.ok;
}

LzwDecoder::Taken LzwDecoder::takeSlow(BitCursor cur, unsigned size, unsigned mask) {
    for (;;) {
        if (cur.pos < cur.fastEnd) {
            const unsigned code = takeFast(cur, size, mask);
            return {cur, code, true};
        }
        if (resumeRun_ != nullptr && cur.pos >= carried_ * 8) {
            // Past the carried bytes the joint holds the run's own first bytes: on in the run.
            cur = cursorOver(resumeRun_, resumeSize_, cur.pos - carried_ * 8);
            resumeRun_ = nullptr;
            continue;
        }
        if (cur.pos + size <= cur.endBits) {
            const std::size_t first = cur.pos >> 3;
            const std::size_t last = (cur.pos + size - 1) >> 3;
            std::uint32_t v = 0;
            for (std::size_t i = first; i <= last; ++i) v |= std::uint32_t{cur.bytes[i]} << (8 * (i - first));
            const unsigned code = (v >> (cur.pos & 7)) & mask;
            cur.pos += size;
            return {cur, code, true};
        }
        // Carried before the next run is asked for, which may be read over this one. The run
        // left may be the joint itself.
        const std::size_t from = cur.pos >> 3;
        carried_ = cur.endBits / 8 - from;
        if (carried_ > 0) std::memmove(joint_, cur.bytes + from, carried_);
        cur = cursorOver(joint_, carried_, cur.pos & 7);
        const std::span<const std::uint8_t> data = input_.nextData();
        if (data.empty()) return {cur, 0, false};
        const std::size_t joined = std::min(data.size(), kJoinedBytes);
        std::memcpy(joint_ + carried_, data.data(), joined);
        resumeRun_ = joined < data.size() ? data.data() : nullptr;
        resumeSize_ = data.size();
        cur = cursorOver(joint_, carried_ + joined, cur.pos & 7);
    }
}

void LzwDecoder::moveRowTo(std::size_t to) {
    const std::size_t partial = out_ - rowStart_;
    std::memmove(stream_ + to, stream_ + rowStart_, partial);
    rowStart_ = to;
    out_ = to + partial;
    checkpoint_ = std::min(rowStart_ + width_, capacity_ - kRoom);
}

std::size_t LzwDecoder::referencedEnd() const {
    if (exact_) return kStreamStart;
    if (!tableFull()) return out_;
    const Entry last = entries_[kLastEntry];
    return std::size_t{posOf(last)} + lenOf(last);
}

void LzwDecoder::makeRoom() {
    if (capacity_ - out_ < kRoom) {
        // Output that is drawn and that no entry refers to can be written over.
        const std::size_t referenced = referencedEnd();
        if (rowStart_ > referenced) moveRowTo(referenced);
    }
    if (capacity_ - out_ < kRoom) {
        // Between two clear codes the strings add up to some 8 MB at the most.
        const std::size_t bigger = std::max(2 * capacity_, out_ + kRoom);
        const std::unique_ptr<Entry[]> old = std::move(storage_);
        const std::uint8_t* const oldStream = stream_;
        allocate(bigger);
        std::memcpy(entries_, old.get(), kEntrySlots * sizeof(Entry));
        std::memcpy(stream_, oldStream, out_);
        capacity_ = bigger;
    }
    checkpoint_ = std::min(rowStart_ + width_, capacity_ - kRoom);
}

bool LzwDecoder::emitted() {
    while (out_ - rowStart_ >= width_) {
        if (rows_.putRow({stream_ + rowStart_, width_})) return true;
        rowStart_ += width_;
    }
    makeRoom();
    return false;
}

// The rows the bad code completed are still drawn; the picture ends with it either way.
LzwEnd LzwDecoder::afterBadCode() {
    emitted();
    return LzwEnd::badCode;
}

void LzwDecoder::coverLiteral(unsigned literal) {
    madeUpTo_ = std::max(madeUpTo_, codes_.next);
    for (; madeUpTo_ <= literal; ++madeUpTo_) entries_[madeUpTo_] = 0;
}

// The table as new, and the literal pixel that follows the clear code. Nothing when the fast
// path goes on.
std::optional<LzwEnd> LzwDecoder::restartAfterClear() {
    resetCodes();
    unsigned literal = 0;
    if (!takeCode(literal)) return LzwEnd::dataEnded;
    coverLiteral(literal);
    moveRowTo(kStreamStart);
    firstPixel_ = static_cast<std::uint8_t>(literal & pixelMask_);
    stream_[out_] = firstPixel_;
    prevString_ = entryAt(out_, 1, literal);
    ++out_;
    if (literal == endCode_) return emitted() ? LzwEnd::stopped : LzwEnd::endCode;
    // A literal that is no root stands for a chain the output never held.
    if (literal > pixelMask_) {
        exact_ = true;
        return emitted() ? LzwEnd::stopped : runExact();
    }
    if (out_ >= checkpoint_ && emitted()) return LzwEnd::stopped;
    return std::nullopt;
}

// Judged on the output held per entry made since the last clear, once there are enough entries
// (once a full table's output has been moved back, it counts short; the step may then change
// at every row, which costs little).
bool LzwDecoder::stringsRunLong() const {
    constexpr unsigned kEnoughEntries = 512;
    constexpr std::size_t kLongString = 16;
    const unsigned entries = codes_.next - firstFree_;
    return entries >= kEnoughEntries && out_ - kStreamStart >= kLongString * entries;
}

LzwEnd LzwDecoder::run() {
    if (exact_) return runExact();
    for (bool wide = false;; wide = !wide) {
        if (const std::optional<LzwEnd> end = wide ? runFast<kWideStep>() : runFast<kNarrowStep>()) return *end;
    }
}

template <std::uint32_t kStep>
std::optional<LzwEnd> LzwDecoder::runFast() {
    // The state of the loop lives in locals: the pixel stores could alias members.
    BitCursor cur = cursor_;
    CodeState c = codes_;
    Entry prevString = prevString_;
    std::uint8_t prevFirst = firstPixel_;
    std::uint8_t* base = stream_;
    std::uint8_t* out = base + out_;
    std::uint8_t* checkpoint = base + checkpoint_;
    // The table lies just before the output.
    const auto entryOf = [&base](unsigned code) -> Entry& {
        return reinterpret_cast<Entry*>(base)[static_cast<std::ptrdiff_t>(code) - kEntrySlots];
    };

    const auto park = [&] {
        cursor_ = cur;
        codes_ = c;
        prevString_ = prevString;
        firstPixel_ = prevFirst;
        out_ = static_cast<std::size_t>(out - base);
    };
    const auto unpark = [&] {
        cur = cursor_;
        c = codes_;
        prevString = prevString_;
        prevFirst = firstPixel_;
        base = stream_;
        out = base + out_;
        checkpoint = base + checkpoint_;
    };

    for (;;) {
        unsigned code = 0;
        if (cur.pos < cur.fastEnd) [[likely]] {
            code = takeFast(cur, c.size, c.mask);
        } else {
            const Taken taken = takeSlow(cur, c.size, c.mask);
            cur = taken.cursor;
            code = taken.code;
            if (!taken.ok) {
                park();
                return LzwEnd::dataEnded;
            }
        }
        if (code < c.next) [[likely]] {
            const Entry e = entryOf(code);
            const std::uint32_t len = lenOf(e);
            if (len == 0) [[unlikely]] {
                park();
                if (code == clearCode_) {
                    if (const std::optional<LzwEnd> end = restartAfterClear()) return *end;
                    unpark();
                    continue;
                }
                return LzwEnd::endCode;
            }
            const std::uint8_t* const string = base + posOf(e);
            const std::uint8_t first = *string;
            copyString<kStep>(out, string, len);
            entryOf(c.next) = extended(prevString, first);
            prevString = entryAt(static_cast<std::size_t>(out - base), len, code);
            prevFirst = first;
            out += len;
            countEntry(c);
        } else {
            // The string of the previous code and its own first pixel: the code being defined.
            const bool bad = code > c.next;
            const std::uint32_t len = lenOf(prevString);
            copyExtended<kStep>(out, base + posOf(prevString), len, prevFirst);
            entryOf(c.next) = extended(prevString, prevFirst);
            prevString = entryAt(static_cast<std::size_t>(out - base), len + 1, code);
            out += len + 1;
            countEntry(c);
            if (bad) {
                park();
                return afterBadCode();
            }
        }
        if (out >= checkpoint) [[unlikely]] {
            park();
            if (emitted()) return LzwEnd::stopped;
            if (stringsRunLong() != (kStep == kWideStep)) return std::nullopt;
            unpark();
        }
    }
}

LzwEnd LzwDecoder::runExact() {
    std::uint8_t stack[kLongestString];
    unsigned prevCode = prefixOf(prevString_);
    for (;;) {
        unsigned code = 0;
        if (!takeCode(code)) return LzwEnd::dataEnded;
        if (code == clearCode_) {
            resetCodes();
            unsigned literal = 0;
            if (!takeCode(literal)) return LzwEnd::dataEnded;
            coverLiteral(literal);
            firstPixel_ = static_cast<std::uint8_t>(literal & pixelMask_);
            prevCode = literal;
            stream_[out_++] = firstPixel_;
            if (emitted()) return LzwEnd::stopped;
            if (literal == endCode_) return LzwEnd::endCode;
            continue;
        }
        if (code == endCode_) return LzwEnd::endCode;

        const unsigned incoming = code;
        const bool bad = code > codes_.next;
        std::size_t len = 0;
        if (code >= codes_.next) {
            stack[len++] = firstPixel_;
            code = prevCode;
        }
        while (code > pixelMask_) {
            if (len == kLongestString - 1) return LzwEnd::badCode;  // a chain that loops
            stack[len++] = lastPixelOf(entries_[code]);
            code = prefixOf(entries_[code]);
        }
        firstPixel_ = static_cast<std::uint8_t>(code & pixelMask_);
        stack[len++] = firstPixel_;
        std::reverse_copy(stack, stack + len, stream_ + out_);
        out_ += len;
        entries_[codes_.next] = withLastPixel(entryAt(0, 0, prevCode), firstPixel_);
        countEntry(codes_);
        prevCode = incoming;
        if (bad) return afterBadCode();
        if (emitted()) return LzwEnd::stopped;
    }
}

}  // namespace

LzwEnd decodeLzw(const LzwSetup& setup, LzwInput& input, LzwRows& rows) {
    LzwDecoder decoder(setup, input, rows);
    return decoder.run();
}

}  // namespace viewer
