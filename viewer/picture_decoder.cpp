// decodePicture: the name rule, the two opens, the header, the colour table, the blocks and the
// image descriptor, then the image data through the LZW step onto the screen.
#include "viewer/picture_decoder.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "viewer/decoder_trap.h"
#include "viewer/image_data.h"
#include "viewer/image_rows.h"
#include "viewer/lzw.h"
#include "viewer/malformations.h"

namespace viewer {

namespace {

struct DisplayLayout {
    ScanWriterKind kind = ScanWriterKind::linear;
    std::uint16_t lineBytes = 0;  // 0: the linear writer, which has its own
    ScreenSize screen;
    bool colourRegisters = true;  // otherwise the EGA palette registers
    int mostColours = 0;
};

constexpr DisplayLayout kLayouts[] = {
    {ScanWriterKind::linear, 0, {320, 200}, true, 256},
    {ScanWriterKind::planar256, 90, {360, 480}, true, 256},
    {ScanWriterKind::planar16, 80, {640, 480}, true, 16},
    {ScanWriterKind::planar16, 40, {320, 200}, false, 16},
    {ScanWriterKind::planar16, 80, {640, 350}, false, 16},
};

constexpr char kSignature[] = "GIF87a";
constexpr std::uint8_t kImageBlock = ',';
constexpr std::uint8_t kExtensionBlock = '!';
constexpr std::uint8_t kGlobalColourTable = 0x80;
constexpr std::uint8_t kLocalColourTable = 0x80;
constexpr std::uint8_t kInterlaced = 0x40;

// The header reads go without the trap: past the end of the file they give zero bytes.
class PictureReads {
public:
    PictureReads(console::FileTable& files, int number) : files_(files), number_(number) {}

    std::uint8_t byte() {
        std::uint8_t value = 0;
        files_.readBytes(number_, value);
        return value;
    }
    std::uint16_t word() {
        std::int16_t value = 0;
        files_.readBytes(number_, value);
        return static_cast<std::uint16_t>(value);
    }
    void bytes(std::span<std::uint8_t> target) { files_.readBytes(number_, target); }

private:
    console::FileTable& files_;
    const int number_;
};

struct Request {
    std::int16_t layout = 0;
    std::int16_t holdPalette = 0;
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t& xScale;
    std::int16_t& yScale;
};

void skipExtension(PictureReads& reads) {
    reads.byte();  // the label: every kind is skipped alike
    std::array<std::uint8_t, 255> discarded;
    for (std::uint8_t length = reads.byte(); length != 0; length = reads.byte()) {
        reads.bytes(std::span(discarded).first(length));
    }
}

DecodeResult decodeOpenPicture(console::FileTable& files, console::ProgramControl& program, int number,
                               VideoWriter& writer, const Request& request) {
    PictureReads reads(files, number);
    std::string signature(6, '\0');
    files.readBytes(number, signature);
    if (signature != kSignature) return DecodeResult::notReadable;

    reads.word();  // the logical screen's width and height are not used
    reads.word();
    const std::uint8_t screenFlags = reads.byte();
    reads.byte();  // background colour
    if (reads.byte() != 0) return DecodeResult::notReadable;
    const int pixelBits = (screenFlags & 7) + 1;
    const int colours = 1 << pixelBits;
    const bool globalTable = (screenFlags & kGlobalColourTable) != 0;

    const bool knownLayout = request.layout >= 0 && request.layout < static_cast<int>(std::size(kLayouts));
    const DisplayLayout display = knownLayout ? kLayouts[request.layout] : DisplayLayout{};
    if (knownLayout) {
        writer.selectScanWriter(display.kind);
        if (display.lineBytes != 0) writer.setLineBytes(display.lineBytes);
    }
    if (display.mostColours < colours) return DecodeResult::tooManyColours;

    std::vector<std::uint8_t> palette;
    if (globalTable) {
        palette.assign(static_cast<std::size_t>(3 * colours), 0);
        // 640x480 in 16 colours would show colour 6 and 8 to 15 in the mode's own colours.
        if (display.kind == ScanWriterKind::planar16 && display.colourRegisters) writer.showColourRegistersStraight();
        if (request.holdPalette != 0) writer.loadPalette(palette, colours, display.colourRegisters);
        reads.bytes(palette);
        if (request.holdPalette == 0) writer.loadPalette(palette, colours, display.colourRegisters);
    }

    for (std::uint8_t block = reads.byte(); block != kImageBlock; block = reads.byte()) {
        if (block != kExtensionBlock) return DecodeResult::notReadable;
        skipExtension(reads);
    }

    ImageBox image;
    image.left = reads.word();
    image.top = reads.word();
    image.width = reads.word();
    image.height = reads.word();
    const std::optional<ImagePlacement> placement =
        placeImage(image, display.screen, request.xOffset, request.yOffset, request.xScale, request.yScale);
    if (!placement) return DecodeResult::notVisible;

    const std::uint8_t imageFlags = reads.byte();
    if (imageFlags & kLocalColourTable) return DecodeResult::notReadable;
    const std::uint8_t minimumCodeSize = reads.byte();
    if (minimumCodeSize > kLargestMinimumCodeSize) {
        return static_cast<DecodeResult>(malformation::kResultForCodeSizeAbove11);
    }

    ImageData data(files, program, number);
    ImageRows rows(writer, *placement, (imageFlags & kInterlaced) != 0);
    const LzwEnd end = decodeLzw({minimumCodeSize, pixelBits, image.width, image.height}, data, rows);
    if (end == LzwEnd::badCode || data.readFailed()) return DecodeResult::badData;
    if (request.holdPalette == 1 && globalTable) writer.loadPalette(palette, colours, display.colourRegisters);
    return DecodeResult::drawn;
}

}  // namespace

std::int16_t decodePicture(console::FileTable& files, console::ProgramControl& program, VideoWriter& writer,
                           std::string& fileName, std::int16_t layout, std::int16_t holdPalette, std::int16_t xOffset,
                           std::int16_t yOffset, std::int16_t& xScale, std::int16_t& yScale) {
    if (fileName.find('.') == std::string::npos) fileName += ".GIF";

    // An input open would find a missing file and create nothing, where the binary open that
    // the reads need would create it: one open does both.
    bool readFailed = false;
    const int number = files.freeFileNumber();
    if (!underDecoderTrap(program, readFailed, [&] { files.openExistingBinary(fileName, number); })) {
        files.closeFile(number);
        return static_cast<std::int16_t>(DecodeResult::cannotOpen);
    }

    const DecodeResult result =
        decodeOpenPicture(files, program, number, writer, {layout, holdPalette, xOffset, yOffset, xScale, yScale});
    files.closeFile(number);
    return static_cast<std::int16_t>(result);
}

}  // namespace viewer
