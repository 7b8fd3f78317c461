// The scan-line writers: the port path as the adapter is programmed, and the direct path that
// stands in for it when the write pipeline is plain.
#include "viewer/scan_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "machine/vga.h"

namespace viewer {

namespace {

using namespace machine;

constexpr std::uint32_t kWindowBytes = 0x10000;
constexpr std::uint8_t kChain4 = 0x08;  // in the sequencer's memory mode

std::uint32_t rowOffset(const ScanRun& run, unsigned pixelsPerByte) {
    return (static_cast<std::uint32_t>(run.y) * run.lineBytes + run.x / pixelsPerByte) & 0xFFFF;
}

// Bit k of each of n pixels into plane byte k, the first pixel at bit `topBit`, going down.
void packPlaneBytes(const std::uint8_t* pixels, int n, int topBit, std::uint8_t (&planeBytes)[4]) {
    std::fill(std::begin(planeBytes), std::end(planeBytes), 0);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            planeBytes[k] = static_cast<std::uint8_t>(planeBytes[k] | (((pixels[i] >> k) & 1) << (topBit - i)));
        }
    }
}

std::uint8_t bitsFrom(int topBit, int n) { return static_cast<std::uint8_t>(((1u << n) - 1) << (topBit - n + 1)); }

void selectRegister(machine::VgaState& vga, std::uint16_t indexPort, std::uint8_t index) {
    machine::portWrite(vga, indexPort, index);
}

void writeFourPlanes(machine::VgaState& vga, std::uint32_t offset, const std::uint8_t (&planeBytes)[4]) {
    for (int k = 0; k < 4; ++k) {
        machine::portWrite(vga, kSequencerDataPort, static_cast<std::uint8_t>(1u << k));
        machine::videoWrite(vga, offset, planeBytes[k]);
    }
}

// A byte only partly covered by the run: the latches keep the bits it leaves alone.
void writePartByte(machine::VgaState& vga, std::uint32_t offset, const std::uint8_t (&planeBytes)[4],
                   std::uint8_t bits) {
    machine::portWrite(vga, kGraphicsDataPort, bits);
    machine::videoRead(vga, offset);
    writeFourPlanes(vga, offset, planeBytes);
}

void planar16ThroughPorts(machine::VgaState& vga, const ScanRun& run) {
    std::uint32_t offset = rowOffset(run, 8);
    selectRegister(vga, kSequencerIndexPort, kSequencerMapMask);
    selectRegister(vga, kGraphicsIndexPort, kGraphicsBitMask);
    const std::uint8_t* pixels = run.pixels;
    int left = run.count;
    std::uint8_t planeBytes[4];

    const int shift = run.x % 8;
    if (shift != 0) {
        const int n = std::min(left, 8 - shift);
        packPlaneBytes(pixels, n, 7 - shift, planeBytes);
        writePartByte(vga, offset, planeBytes, bitsFrom(7 - shift, n));
        machine::portWrite(vga, kGraphicsDataPort, 0xFF);
        pixels += n;
        left -= n;
        ++offset;
    }
    for (; left >= 8; left -= 8, pixels += 8, ++offset) {
        packPlaneBytes(pixels, 8, 7, planeBytes);
        writeFourPlanes(vga, offset, planeBytes);
    }
    if (left > 0) {
        packPlaneBytes(pixels, left, 7, planeBytes);
        writePartByte(vga, offset, planeBytes, bitsFrom(7, left));
        machine::portWrite(vga, kSequencerDataPort, 0x0F);
        machine::portWrite(vga, kGraphicsDataPort, 0xFF);
    }
}

// One plane at a time, so the map mask changes at most four times.
void planar256ThroughPorts(machine::VgaState& vga, const ScanRun& run) {
    std::uint32_t offset = rowOffset(run, 4);
    selectRegister(vga, kSequencerIndexPort, kSequencerMapMask);
    unsigned planeMask = 1u << (run.x % 4);
    const std::uint8_t* pixels = run.pixels;
    int left = run.count;
    for (int plane = 0; plane < 4 && left > 0; ++plane) {
        machine::portWrite(vga, kSequencerDataPort, static_cast<std::uint8_t>(planeMask));
        const int n = (left + 3) / 4;
        for (int j = 0; j < n; ++j) machine::videoWrite(vga, offset + j, pixels[4 * j]);
        ++pixels;
        --left;
        planeMask <<= 1;
        if (planeMask > 8) {
            planeMask = 1;
            ++offset;
        }
    }
}

void linearThroughPorts(machine::VgaState& vga, const ScanRun& run) {
    const std::uint32_t offset = static_cast<std::uint32_t>(run.y) * kLinearRowBytes + run.x;
    for (int i = 0; i < run.count; ++i) machine::videoWrite(vga, offset + i, run.pixels[i]);
}

// Write mode 0 with no rotation, no logical operation and no set/reset: a written byte reaches
// each enabled plane as it is, through the bit mask.
bool plainWritePipeline(const machine::VgaState& vga) {
    return (vga.graphics[kGraphicsMode] & 3) == 0 && vga.graphics[kGraphicsRotate] == 0 &&
           (vga.graphics[kGraphicsEnableSetReset] & 0x0F) == 0;
}

bool chained(const machine::VgaState& vga) { return (vga.sequencer[kSequencerMemoryMode] & kChain4) != 0; }

// Byte a of a run whose bytes go to the planes in turn lives in plane a mod 4, byte a div 4:
// chain-4 addressing, and the unchained 256-colour row alike.
void spreadOverPlanes(machine::VgaState& vga, std::uint32_t a, const std::uint8_t* pixels, std::uint32_t count) {
    std::uint32_t i = 0;
    for (; i < count && ((a + i) & 3) != 0; ++i) vga.planes[(a + i) & 3][(a + i) >> 2] = pixels[i];
#if defined(__SSE2__)
    // 32 pixels at a time: three rounds of byte interleaving sort them into the four planes.
    for (; i + 32 <= count; i += 32) {
        const std::uint32_t q = (a + i) >> 2;
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + 16));
        const __m128i t0 = _mm_unpacklo_epi8(first, second);
        const __m128i t1 = _mm_unpackhi_epi8(first, second);
        const __m128i u0 = _mm_unpacklo_epi8(t0, t1);
        const __m128i u1 = _mm_unpackhi_epi8(t0, t1);
        const __m128i planes01 = _mm_unpacklo_epi8(u0, u1);
        const __m128i planes23 = _mm_unpackhi_epi8(u0, u1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&vga.planes[0][q]), planes01);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&vga.planes[1][q]), _mm_unpackhi_epi64(planes01, planes01));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&vga.planes[2][q]), planes23);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&vga.planes[3][q]), _mm_unpackhi_epi64(planes23, planes23));
    }
#endif
    for (; i < count; ++i) vga.planes[(a + i) & 3][(a + i) >> 2] = pixels[i];
}

bool linearIntoPlanes(machine::VgaState& vga, const ScanRun& run) {
    const std::uint32_t offset = static_cast<std::uint32_t>(run.y) * kLinearRowBytes + run.x;
    if (!chained(vga) || (vga.sequencer[kSequencerMapMask] & 0x0F) != 0x0F || vga.graphics[kGraphicsBitMask] != 0xFF ||
        offset + run.count > kWindowBytes) {
        return false;
    }
    spreadOverPlanes(vga, offset, run.pixels, run.count);
    return true;
}

bool planar256IntoPlanes(machine::VgaState& vga, const ScanRun& run) {
    const std::uint32_t offset = rowOffset(run, 4);
    const unsigned firstPlane = run.x % 4;
    if (chained(vga) || vga.graphics[kGraphicsBitMask] != 0xFF ||
        offset + (firstPlane + run.count + 3) / 4 > kWindowBytes) {
        return false;
    }
    spreadOverPlanes(vga, offset * 4 + firstPlane, run.pixels, run.count);
    vga.sequencerIndex = kSequencerMapMask;
    const unsigned lastPlane = (firstPlane + std::min<unsigned>(run.count, 4) - 1) % 4;
    vga.sequencer[kSequencerMapMask] = static_cast<std::uint8_t>(1u << lastPlane);
    return true;
}

// Bit k of eight pixels, the first in bit 7: each pixel's bit gathered by one multiplication.
std::uint8_t planeByteOf8(std::uint64_t eightPixels, int k) {
    const std::uint64_t bits = (eightPixels >> k) & 0x0101010101010101ULL;
    return static_cast<std::uint8_t>((bits * 0x8040201008040201ULL) >> 56);
}

// Up to 8 pixels, the first in the low byte.
std::uint64_t loadPixels(const std::uint8_t* pixels, int n) {
    std::uint64_t v = 0;
    std::memcpy(&v, pixels, static_cast<std::size_t>(n));
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

void putPlaneBytes(machine::VgaState& vga, std::uint32_t offset, std::uint64_t eightPixels) {
    vga.planes[0][offset] = planeByteOf8(eightPixels, 0);
    vga.planes[1][offset] = planeByteOf8(eightPixels, 1);
    vga.planes[2][offset] = planeByteOf8(eightPixels, 2);
    vga.planes[3][offset] = planeByteOf8(eightPixels, 3);
}

#if defined(__SSE2__)
// Bit k of 16 pixels, the first of each group of 8 in bit 7 of its byte, makes two plane bytes
// at once: the top bits of the 16 bytes. With each group of 8 pixels in reverse order (words
// reversed, then the two bytes of each word in each other's place) and shifted up by 4, bit 3
// is on top of each byte; each byte doubled brings the next plane's bit up, with no shift per
// plane. The byte exchange and the shift by 4 are done at once: the word times 2^12 puts the
// low byte's bits 0-3 on top of the high byte, the high half of that product the high byte's
// bits 0-3 on top of the low byte (the bits left below them never reach the top).
__m128i plane3OnTop(__m128i pixels) {
    const __m128i words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0x1B), 0x1B);
    const __m128i by4096 = _mm_set1_epi16(0x1000);
    return _mm_or_si128(_mm_mullo_epi16(words, by4096), _mm_mulhi_epu16(words, by4096));
}

__m128i loadPixels16(const std::uint8_t* pixels) {
    return plane3OnTop(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
}

std::uint32_t planeBytesOf(__m128i bits) { return static_cast<std::uint32_t>(_mm_movemask_epi8(bits)); }

// 128 pixels: sixteen bytes of each plane in one store, with no mask extraction. Pixel n's bit k
// goes to bit 7 - n % 8 of byte n / 8 of plane k, a move of bits that is done by swapping where
// parts of n and k sit in the position of the bit:
// - Two pixels to a byte, pixel n + 4 below pixel n, from 8 loads into 4 registers: bit k of
//   pixel n is now in register (n6 n5), byte (n4 n3 n1 n0), bit (~n2 k1 k0).
// - Three rounds of byte interleaving and one of double words between register pairs (they only
//   move bytes) bring it to register (n1 n0), byte (n6 n5 n4 n3).
// - Two exchanges between register pairs trade the register number for the colour bits: register
//   (~k1 ~k0), bit (~n2 ~n1 ~n0).
__m128i twoPixelsABytes(const std::uint8_t* pixels) {
    const __m128 first = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
    const __m128 second = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16)));
    const __m128i upper = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i lower = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i colourBits = _mm_set1_epi8(0x0F);
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(upper, colourBits), 4), _mm_and_si128(lower, colourBits));
}

void interleaveBytes(__m128i& a, __m128i& b) {
    const __m128i low = _mm_unpacklo_epi8(a, b);
    b = _mm_unpackhi_epi8(a, b);
    a = low;
}

void interleaveDoubleWords(__m128i& a, __m128i& b) {
    const __m128i low = _mm_unpacklo_epi32(a, b);
    b = _mm_unpackhi_epi32(a, b);
    a = low;
}

// The bits of a under `mask` change places with the bits of b `shift` places above them.
template <int shift>
void exchangeBits(__m128i& a, __m128i& b, std::uint8_t mask) {
    const __m128i t = _mm_and_si128(_mm_xor_si128(a, _mm_srli_epi16(b, shift)), _mm_set1_epi8(static_cast<char>(mask)));
    a = _mm_xor_si128(a, t);
    b = _mm_xor_si128(b, _mm_slli_epi16(t, shift));
}

void putPlaneBytes128(machine::VgaState& vga, std::uint32_t offset, const std::uint8_t* pixels) {
    __m128i r0 = twoPixelsABytes(pixels);
    __m128i r1 = twoPixelsABytes(pixels + 32);
    __m128i r2 = twoPixelsABytes(pixels + 64);
    __m128i r3 = twoPixelsABytes(pixels + 96);
    interleaveBytes(r0, r2);
    interleaveBytes(r1, r3);
    interleaveBytes(r0, r2);
    interleaveBytes(r1, r3);
    interleaveBytes(r0, r2);
    interleaveBytes(r1, r3);
    interleaveDoubleWords(r0, r1);
    interleaveDoubleWords(r2, r3);
    exchangeBits<2>(r0, r2, 0x33);
    exchangeBits<2>(r1, r3, 0x33);
    exchangeBits<1>(r0, r1, 0x55);
    exchangeBits<1>(r2, r3, 0x55);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&vga.planes[3][offset]), r0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&vga.planes[2][offset]), r1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&vga.planes[1][offset]), r2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&vga.planes[0][offset]), r3);
}

// 64 pixels the same way in two registers: bit k of pixel n starts in register n5, byte
// (n4 n3 n1 n0), bit (~n2 k1 k0). Three rounds of byte interleaving bring register n1, byte
// (n0 n5 n4 n3); the first exchange puts ~k1 in the register number, interleaving the halves
// takes n0 there for the second. Each half register is then a plane: register ~k0, half ~k1.
void putPlaneBytes64(machine::VgaState& vga, std::uint32_t offset, const std::uint8_t* pixels) {
    __m128i r0 = twoPixelsABytes(pixels);
    __m128i r1 = twoPixelsABytes(pixels + 32);
    interleaveBytes(r0, r1);
    interleaveBytes(r0, r1);
    interleaveBytes(r0, r1);
    exchangeBits<2>(r0, r1, 0x33);
    const __m128i low = _mm_unpacklo_epi64(r0, r1);
    r1 = _mm_unpackhi_epi64(r0, r1);
    r0 = low;
    exchangeBits<1>(r0, r1, 0x55);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&vga.planes[3][offset]), r0);
    _mm_storeh_pd(reinterpret_cast<double*>(&vga.planes[1][offset]), _mm_castsi128_pd(r0));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&vga.planes[2][offset]), r1);
    _mm_storeh_pd(reinterpret_cast<double*>(&vga.planes[0][offset]), _mm_castsi128_pd(r1));
}

void putPlaneBytes16(machine::VgaState& vga, std::uint32_t offset, const std::uint8_t* pixels) {
    __m128i bits = loadPixels16(pixels);
    for (int k = 3; k >= 0; --k) {
        const auto planeBytes = static_cast<std::uint16_t>(planeBytesOf(bits));
        std::memcpy(&vga.planes[k][offset], &planeBytes, sizeof planeBytes);
        bits = _mm_add_epi8(bits, bits);
    }
}
#endif

// n pixels (1 to 8) into the byte at offset from bit `topBit` down; the other bits stay.
void mergeIntoByte(machine::VgaState& vga, std::uint32_t offset, const std::uint8_t* pixels, int n, int topBit) {
    const std::uint8_t bits = bitsFrom(topBit, n);
    const std::uint64_t v = loadPixels(pixels, n);
    for (int k = 0; k < 4; ++k) {
        const auto planeByte = static_cast<std::uint8_t>(planeByteOf8(v, k) >> (7 - topBit));
        std::uint8_t& target = vga.planes[k][offset];
        target = static_cast<std::uint8_t>((planeByte & bits) | (target & ~bits));
    }
}

void loadLatches(machine::VgaState& vga, std::uint32_t offset) {
    for (int k = 0; k < 4; ++k) vga.latches[k] = vga.planes[k][offset];
}

bool planar16IntoPlanes(machine::VgaState& vga, const ScanRun& run) {
    std::uint32_t offset = rowOffset(run, 8);
    const int shift = run.x % 8;
    if (chained(vga) || vga.graphics[kGraphicsBitMask] != 0xFF || offset + (shift + run.count + 7) / 8 > kWindowBytes) {
        return false;
    }
    const std::uint8_t* pixels = run.pixels;
    int left = run.count;
    std::uint8_t finalMapMask = 0x08;
    if (shift != 0) {
        const int n = std::min(left, 8 - shift);
        loadLatches(vga, offset);
        mergeIntoByte(vga, offset, pixels, n, 7 - shift);
        pixels += n;
        left -= n;
        ++offset;
    }
#if defined(__SSE2__)
    for (; left >= 128; left -= 128, pixels += 128, offset += 16) putPlaneBytes128(vga, offset, pixels);
    if (left >= 64) {
        putPlaneBytes64(vga, offset, pixels);
        left -= 64;
        pixels += 64;
        offset += 8;
    }
    for (; left >= 16; left -= 16, pixels += 16, offset += 2) putPlaneBytes16(vga, offset, pixels);
#endif
    for (; left >= 8; left -= 8, pixels += 8, ++offset) putPlaneBytes(vga, offset, loadPixels(pixels, 8));
    if (left > 0) {
        loadLatches(vga, offset);
        mergeIntoByte(vga, offset, pixels, left, 7);
        finalMapMask = 0x0F;
    }
    vga.sequencerIndex = kSequencerMapMask;
    vga.sequencer[kSequencerMapMask] = finalMapMask;
    vga.graphicsIndex = kGraphicsBitMask;
    return true;
}

}  // namespace

void putScanLineThroughPorts(machine::VgaState& vga, const ScanRun& run) {
    if (run.count == 0) return;
    switch (run.kind) {
    case ScanWriterKind::linear: linearThroughPorts(vga, run); break;
    case ScanWriterKind::planar256: planar256ThroughPorts(vga, run); break;
    case ScanWriterKind::planar16: planar16ThroughPorts(vga, run); break;
    }
}

bool putScanLineIntoPlanes(machine::VgaState& vga, const ScanRun& run) {
    if (run.count == 0) return true;
    if (!plainWritePipeline(vga)) return false;
    switch (run.kind) {
    case ScanWriterKind::linear: return linearIntoPlanes(vga, run);
    case ScanWriterKind::planar256: return planar256IntoPlanes(vga, run);
    case ScanWriterKind::planar16: return planar16IntoPlanes(vga, run);
    }
    return false;
}

}  // namespace viewer
