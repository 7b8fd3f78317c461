// Display memory as the processor sees it at A000h: the map mask, chain-4, the write modes with
// their bit mask and latches, and the two read modes.
#include "machine/vga.h"

namespace machine {

namespace {

constexpr std::uint8_t kChain4Bit = 0x08;

// The order matches bits 3-4 of the rotate register, which planeResult casts to this type.
enum class LogicalOperation { replace, bitAnd, bitOr, bitXor };

struct PlaneAddress {
    std::uint32_t byte = 0;
    std::uint8_t planeMask = 0;  // which planes the access may touch
    int readPlane = -1;          // the plane a chained read returns; -1 when unchained
};

// When chained, the low two address bits pick the plane: offset 5 goes to byte 1 of plane 1, and a
// write still needs that plane's map mask bit.
PlaneAddress resolve(const VgaState& vga, std::uint32_t offset) {
    const std::uint32_t a = offset & 0xFFFF;
    const std::uint8_t mapMask = vga.sequencer[kSequencerMapMask] & 0x0F;
    if (vga.sequencer[kSequencerMemoryMode] & kChain4Bit) {
        const int plane = static_cast<int>(a & 3);
        return {a >> 2, static_cast<std::uint8_t>(mapMask & (1u << plane)), plane};
    }
    return {a, mapMask, -1};
}

std::uint8_t allOrNothing(unsigned bit) { return bit ? 0xFF : 0x00; }

std::uint8_t combine(std::uint8_t data, std::uint8_t latch, LogicalOperation operation) {
    switch (operation) {
    case LogicalOperation::bitAnd: return data & latch;
    case LogicalOperation::bitOr: return data | latch;
    case LogicalOperation::bitXor: return data ^ latch;
    case LogicalOperation::replace: break;
    }
    return data;
}

std::uint8_t planeResult(const VgaState& vga, int plane, std::uint8_t value) {
    const std::uint8_t latch = vga.latches[plane];
    const int rotation = vga.graphics[kGraphicsRotate] & 7;
    const auto operation = static_cast<LogicalOperation>((vga.graphics[kGraphicsRotate] >> 3) & 3);
    // A rotation to the right: 01h by 1 gives 80h. With a rotation of 0 the left shift moves the
    // value past bit 7, and the cast drops it.
    const auto rotated = static_cast<std::uint8_t>((value >> rotation) | (value << (8 - rotation)));
    const unsigned setResetBit = (vga.graphics[kGraphicsSetReset] >> plane) & 1;
    std::uint8_t bitMask = vga.graphics[kGraphicsBitMask];
    std::uint8_t data = 0;

    switch (vga.graphics[kGraphicsMode] & 3) {
    case 0:
        data = ((vga.graphics[kGraphicsEnableSetReset] >> plane) & 1) ? allOrNothing(setResetBit) : rotated;
        break;
    case 1:
        // The latch goes back unaltered, past the logical operation and the bit mask, so one read
        // and one write copy a byte in all enabled planes.
        return latch;
    case 2:
        // The low four bits of the value are a colour: 5 gives FFh in planes 0 and 2 and 00h in
        // the others.
        data = allOrNothing((value >> plane) & 1);
        break;
    default:
        data = allOrNothing(setResetBit);
        // Here the processor's byte narrows the bit mask, while the colour comes from set/reset
        // whatever its enable bits say.
        bitMask &= rotated;
        break;
    }
    data = combine(data, latch, operation);
    // Bits outside the mask come from the latch, not from memory, so a program must first read the
    // byte it wants to preserve. Data FFh, mask 0Fh and latch 80h give 8Fh.
    return static_cast<std::uint8_t>((data & bitMask) | (latch & ~bitMask));
}

}  // namespace

void videoWrite(VgaState& vga, std::uint32_t offset, std::uint8_t value) {
    const PlaneAddress address = resolve(vga, offset);
    for (int plane = 0; plane < 4; ++plane) {
        if (address.planeMask & (1u << plane)) vga.planes[plane][address.byte] = planeResult(vga, plane, value);
    }
}

std::uint8_t videoRead(VgaState& vga, std::uint32_t offset) {
    const PlaneAddress address = resolve(vga, offset);
    // All four latches load even when one plane answers the read, as a later write may draw on
    // each of them.
    for (int plane = 0; plane < 4; ++plane) vga.latches[plane] = vga.planes[plane][address.byte];

    // A chained read takes its plane from the address, ahead of both the read map and colour
    // compare.
    if (address.readPlane >= 0) return vga.latches[address.readPlane];
    if (!(vga.graphics[kGraphicsMode] & 0x08)) return vga.latches[vga.graphics[kGraphicsReadMap] & 3];

    // Colour compare: a bit is set where every plane that counts matches the compare colour.
    std::uint8_t differs = 0;
    for (int plane = 0; plane < 4; ++plane) {
        if (!((vga.graphics[kGraphicsColourDontCare] >> plane) & 1)) continue;
        // The compare bit is widened to eight pixels: with the bit set, a latch of F0h differs in
        // 0Fh.
        differs |= vga.latches[plane] ^ allOrNothing((vga.graphics[kGraphicsColourCompare] >> plane) & 1);
    }
    // If no plane counts, nothing differs and the read returns FFh.
    return static_cast<std::uint8_t>(~differs);
}

}  // namespace machine
