// LZW decoding. The fast path copies each code's string from where it was already written in
// the output, which holds for every stream in which each string's prefix was put out just
// before it; the exact path walks the prefix chains, for the streams that break that.
#include "viewer/lzw.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace viewer {

namespace {

constexpr unsigned kMaxCodeSize = 12;
constexpr unsigned kLastEntry = 4096;   // the table holds codes 0 to 4096
constexpr unsigned kSpareEntry = 4097;  // a full table's further entries land here, unread
constexpr unsigned kEntrySlots = kSpareEntry + 1;
constexpr unsigned kNeverWiden = ~0u;

// No string is longer: one pixel per entry since the last clear, a root and one more.
constexpr std::size_t kLongestString = 4100;
constexpr std::size_t kCopySlack = 16;  // strings are copied 16 bytes at a time
// The output starts with every root's pixel (code k at byte k) and two zero bytes: the
// string of a code between the pixel mask and the clear code, which no entry ever sets.
constexpr std::uint32_t kZeroPair = 256;
constexpr std::uint32_t kStreamStart = 258;
constexpr std::size_t kInputBytes = 16384;
constexpr std::size_t kFirstCapacity = 65536;

struct Entry {
    std::uint32_t pos = 0;
    std::uint32_t len = 0;
};

void copyString(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t len) {
    // The source always ends at or before dst, so only bytes past the string overlap.
    std::uint32_t done = 0;
    do {
        std::uint8_t chunk[16];
        std::memcpy(chunk, src + done, 16);
        std::memcpy(dst + done, chunk, 16);
        done += 16;
    } while (done < len);
}

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

class LzwDecoder {
public:
    LzwDecoder(const LzwSetup& setup, LzwInput& input, LzwRows& rows);
    LzwEnd run();

private:
    bool readCode(unsigned& code);
    bool refillSlowly();
    void resetCodes();
    void widenCodes();
    void addEntry(std::uint8_t firstPixel);
    bool tableFull() const { return next_ == kSpareEntry; }

    LzwEnd runFast();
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

    unsigned codeSize_ = 0;
    unsigned codeMask_ = 0;
    unsigned threshold_ = 0;
    unsigned next_ = 0;
    unsigned prevCode_ = 0;
    std::uint32_t prevPos_ = kStreamStart - 1;  // as if code 0 had just been put out
    std::uint32_t prevLen_ = 1;
    std::uint8_t firstPixel_ = 0;  // the exact path's record of the previous string's first pixel
    bool exact_ = false;

    std::uint64_t bits_ = 0;
    unsigned bitCount_ = 0;
    const std::uint8_t* in_ = nullptr;
    const std::uint8_t* inEnd_ = nullptr;
    std::unique_ptr<std::uint8_t[]> inputBuffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kInputBytes);

    std::unique_ptr<std::uint8_t[]> stream_;
    std::size_t capacity_ = 0;
    std::size_t out_ = kStreamStart;
    std::size_t rowStart_ = kStreamStart;
    std::size_t checkpoint_ = 0;

    std::unique_ptr<Entry[]> entries_ = std::make_unique<Entry[]>(kEntrySlots);
    std::unique_ptr<std::uint16_t[]> prefix_ = std::make_unique<std::uint16_t[]>(kEntrySlots);
    std::unique_ptr<std::uint8_t[]> suffix_ = std::make_unique<std::uint8_t[]>(kEntrySlots);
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

    capacity_ = std::max(kFirstCapacity, kStreamStart + 2 * (width_ + kLongestString + kCopySlack));
    stream_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
    for (unsigned k = 0; k < 256; ++k) stream_[k] = static_cast<std::uint8_t>(k);
    stream_[kZeroPair] = stream_[kZeroPair + 1] = 0;
    for (unsigned code = 0; code < clearCode_; ++code) {
        entries_[code] = code <= pixelMask_ ? Entry{code, 1} : Entry{kZeroPair, 2};
    }
    makeRoom();
}

void LzwDecoder::resetCodes() {
    codeSize_ = resetCodeSize_;
    codeMask_ = (1u << codeSize_) - 1;
    threshold_ = 1u << codeSize_;
    next_ = firstFree_;
    if (codeSize_ >= kMaxCodeSize) threshold_ = kNeverWiden;
}

void LzwDecoder::widenCodes() {
    if (codeSize_ < kMaxCodeSize) {
        ++codeSize_;
        codeMask_ = codeMask_ * 2 + 1;
        threshold_ *= 2;
    }
    if (codeSize_ >= kMaxCodeSize) threshold_ = kNeverWiden;
}

void LzwDecoder::addEntry(std::uint8_t firstPixel) {
    entries_[next_] = {prevPos_, prevLen_ + 1};
    prefix_[next_] = static_cast<std::uint16_t>(prevCode_);
    suffix_[next_] = firstPixel;
    // A full table stays as it is: an encoder may go on without a clear code.
    if (next_ <= kLastEntry) {
        ++next_;
        if (next_ >= threshold_) widenCodes();
    }
}

// Codes are packed least significant bit first.
bool LzwDecoder::readCode(unsigned& code) {
    if (bitCount_ < codeSize_) {
        if (inEnd_ - in_ >= 8) {
            // The byte that is only partly taken is taken again, whole, next time.
            bits_ |= load64(in_) << bitCount_;
            in_ += (63 - bitCount_) >> 3;
            bitCount_ |= 56;
        } else if (!refillSlowly()) {
            return false;
        }
    }
    code = static_cast<unsigned>(bits_) & codeMask_;
    bits_ >>= codeSize_;
    bitCount_ -= codeSize_;
    return true;
}

bool LzwDecoder::refillSlowly() {
    while (bitCount_ <= 56) {
        if (in_ == inEnd_) {
            const std::size_t got = input_.readData({inputBuffer_.get(), kInputBytes});
            if (got == 0) break;
            in_ = inputBuffer_.get();
            inEnd_ = in_ + got;
        }
        bits_ |= static_cast<std::uint64_t>(*in_++) << bitCount_;
        bitCount_ += 8;
    }
    return bitCount_ >= codeSize_;
}

void LzwDecoder::moveRowTo(std::size_t to) {
    const std::size_t partial = out_ - rowStart_;
    std::memmove(stream_.get() + to, stream_.get() + rowStart_, partial);
    rowStart_ = to;
    out_ = to + partial;
    checkpoint_ = std::min(rowStart_ + width_, capacity_ - kLongestString - kCopySlack);
}

std::size_t LzwDecoder::referencedEnd() const {
    if (exact_) return kStreamStart;
    if (!tableFull()) return out_;
    const Entry& last = entries_[kLastEntry];
    return std::size_t{last.pos} + last.len;
}

void LzwDecoder::makeRoom() {
    if (capacity_ - out_ < kLongestString + kCopySlack) {
        // Output that is drawn and that no entry refers to can be written over.
        const std::size_t referenced = referencedEnd();
        if (rowStart_ > referenced) moveRowTo(referenced);
    }
    if (capacity_ - out_ < kLongestString + kCopySlack) {
        const std::size_t bigger = std::max(2 * capacity_, out_ + kLongestString + kCopySlack);
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(bigger);
        std::memcpy(grown.get(), stream_.get(), out_);
        stream_ = std::move(grown);
        capacity_ = bigger;
    }
    checkpoint_ = std::min(rowStart_ + width_, capacity_ - kLongestString - kCopySlack);
}

bool LzwDecoder::emitted() {
    while (out_ - rowStart_ >= width_) {
        if (rows_.putRow({stream_.get() + rowStart_, width_})) return true;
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

LzwEnd LzwDecoder::runFast() {
    for (;;) {
        unsigned code = 0;
        if (!readCode(code)) return LzwEnd::dataEnded;
        std::uint8_t* dst = stream_.get() + out_;
        if (code < next_ && code - clearCode_ >= 2) {
            const Entry e = entries_[code];
            copyString(dst, stream_.get() + e.pos, e.len);
            addEntry(dst[0]);
            prevPos_ = static_cast<std::uint32_t>(out_);
            prevLen_ = e.len;
            prevCode_ = code;
            out_ += e.len;
        } else if (code == clearCode_) {
            resetCodes();
            unsigned literal = 0;
            if (!readCode(literal)) return LzwEnd::dataEnded;
            moveRowTo(kStreamStart);
            dst = stream_.get() + out_;
            dst[0] = static_cast<std::uint8_t>(literal & pixelMask_);
            firstPixel_ = dst[0];
            prevPos_ = static_cast<std::uint32_t>(out_);
            prevLen_ = 1;
            prevCode_ = literal;
            ++out_;
            if (literal == endCode_) return emitted() ? LzwEnd::stopped : LzwEnd::endCode;
            // A literal that is no root stands for a chain the output never held.
            if (literal > pixelMask_) {
                exact_ = true;
                return emitted() ? LzwEnd::stopped : runExact();
            }
        } else if (code == endCode_) {
            return LzwEnd::endCode;
        } else {
            // The string of the previous code and its own first pixel: the code being defined.
            const bool bad = code > next_;
            const std::uint8_t first = stream_[prevPos_];
            copyString(dst, stream_.get() + prevPos_, prevLen_);
            dst[prevLen_] = first;
            addEntry(first);
            prevPos_ = static_cast<std::uint32_t>(out_);
            prevLen_ += 1;
            prevCode_ = code;
            out_ += prevLen_;
            if (bad) return afterBadCode();
        }
        if (out_ >= checkpoint_ && emitted()) return LzwEnd::stopped;
    }
}

LzwEnd LzwDecoder::runExact() {
    std::uint8_t stack[kLongestString];
    for (;;) {
        unsigned code = 0;
        if (!readCode(code)) return LzwEnd::dataEnded;
        if (code == clearCode_) {
            resetCodes();
            unsigned literal = 0;
            if (!readCode(literal)) return LzwEnd::dataEnded;
            firstPixel_ = static_cast<std::uint8_t>(literal & pixelMask_);
            prevCode_ = literal;
            stream_[out_++] = firstPixel_;
            if (emitted()) return LzwEnd::stopped;
            if (literal == endCode_) return LzwEnd::endCode;
            continue;
        }
        if (code == endCode_) return LzwEnd::endCode;

        const unsigned incoming = code;
        const bool bad = code > next_;
        std::size_t len = 0;
        if (code >= next_) {
            stack[len++] = firstPixel_;
            code = prevCode_;
        }
        while (code > pixelMask_) {
            if (len == kLongestString - 1) return LzwEnd::badCode;  // a chain that loops
            stack[len++] = suffix_[code];
            code = prefix_[code];
        }
        firstPixel_ = static_cast<std::uint8_t>(code & pixelMask_);
        stack[len++] = firstPixel_;
        std::reverse_copy(stack, stack + len, stream_.get() + out_);
        out_ += len;
        addEntry(firstPixel_);
        prevCode_ = incoming;
        if (bad) return afterBadCode();
        if (emitted()) return LzwEnd::stopped;
    }
}

LzwEnd LzwDecoder::run() { return exact_ ? runExact() : runFast(); }

}  // namespace

LzwEnd decodeLzw(const LzwSetup& setup, LzwInput& input, LzwRows& rows) {
    LzwDecoder decoder(setup, input, rows);
    return decoder.run();
}

}  // namespace viewer
