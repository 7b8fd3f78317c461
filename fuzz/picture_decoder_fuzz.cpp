// Fuzzing the picture decoder: any file bytes in every layout (and one outside them), both
// kinds of holdPalette, fitted, 1:1 and any other scales, offsets anywhere.
#include <algorithm>
#include <cstring>

#include "console/files.h"
#include "console/run_time_error.h"
#include "console/runtime.h"
#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "host/in_process_session.h"
#include "machine/bios.h"
#include "viewer/picture_decoder.h"
#include "viewer/video_writer.h"

namespace fuzz {

namespace {

struct LayoutFacts {
    std::uint8_t biosMode = 0;
    int mostColours = 0;
    // True where the colours are held in the DAC, false where they are held in the attribute
    // registers; paletteIsBlack reads one or the other by it.
    bool colourRegisters = false;
};

// The display mode the viewer sets for each layout, its colour limit and its palette kind.
constexpr LayoutFacts kLayouts[] = {
    {machine::kBios320x200x256, 256, true}, {machine::kBios320x200x256, 256, true},
    {machine::kBios640x480x16, 16, true},   {machine::kBios320x200x16, 16, false},
    {machine::kBios640x350x16, 16, false},
};
constexpr int kLayoutChoices = 6;  // the last one is a layout number outside 0 to 4

// The low two bits of the choice pick the scale. Only the last case takes more input, two bytes,
// so the choice also decides where the fields after it begin.
std::int16_t chosenScale(InputBytes& in, int choice) {
    switch (choice % 4) {
        case 0: return 256;
        case 1: return -1;
        case 2: return 512;
        default: return in.takeInt16();
    }
}

// The colour count of a file whose header the decoder must accept before it comes to the
// colour table, or 0 when it never gets there.
int colourTableEntries(std::span<const std::uint8_t> file, int layout) {
    if (file.size() < 13 || std::memcmp(file.data(), "GIF87a", 6) != 0) return 0;
    const std::uint8_t flags = file[10];
    if ((flags & 0x80) == 0 || file[12] != 0 || layout > 4) return 0;
    // The low three bits give the table's size: 3 makes 1 << 4, 16 colours, which every layout
    // takes; 7 makes 256, which only layouts 0 and 1 take.
    const int colours = 1 << ((flags & 7) + 1);
    return colours <= kLayouts[layout].mostColours ? colours : 0;
}

bool paletteIsBlack(const machine::MachineState& pc, int layout, int entries) {
    for (int i = 0; i < entries; ++i) {
        if (kLayouts[layout].colourRegisters) {
            if (pc.vga.dac[i][0] != 0 || pc.vga.dac[i][1] != 0 || pc.vga.dac[i][2] != 0) return false;
        } else if (pc.vga.attribute[i] != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void pictureDecoder(Input input, host::HeadlessSession& pc) {
    InputBytes in(input);
    const std::uint8_t settings = in.take();
    const int layoutChoice = settings % kLayoutChoices;
    // A settings byte of 10 gives layout 4 and holdPalette 1. Bit 7, read below for the name,
    // counts in these divisions too: 128 gives layout 2, holdPalette 0 and a name without its dot.
    const auto holdPalette = static_cast<std::int16_t>(settings / kLayoutChoices % 3);
    const bool nameWithoutDot = (settings & 0x80) != 0;
    const std::uint8_t scales = in.take();
    std::int16_t xScale = chosenScale(in, scales);
    std::int16_t yScale = chosenScale(in, scales >> 2);
    const std::int16_t xScaleGiven = xScale;
    const std::int16_t yScaleGiven = yScale;
    const std::uint8_t placing = in.take();
    // Bytes are taken only for an offset whose bit is set, horizontal first: placing 3 followed by
    // F6 FF 04 00 gives -10 and 4.
    const std::int16_t xOffset = placing & 1 ? in.takeInt16() : 0;
    const std::int16_t yOffset = placing & 2 ? in.takeInt16() : 0;
    const std::span<const std::uint8_t> file = in.rest();
    writeFile("PICTURE.GIF", file);

    viewer::VideoWriter writer(pc.machine());
    // Choice 5 reaches the decoder as layout -7, but the machine still needs a real display mode,
    // so it gets layout 0's.
    const int layout = layoutChoice < 5 ? layoutChoice : 0;
    // Has to come before anything is drawn: setBack leaves the planes as the last run left them
    // and counts on this mode set to clear them.
    machine::biosSetMode(pc.pc(), kLayouts[layout].biosMode);
    if (layoutChoice == 1) writer.set360x480Mode();
    console::Runtime rt(pc.machine(), "TLVKOP");
    console::FileTable& files = rt.files;
    std::string name = nameWithoutDot ? "PICTURE" : "PICTURE.GIF";
    const std::int16_t layoutNumber = layoutChoice < 5 ? static_cast<std::int16_t>(layoutChoice) : std::int16_t{-7};

    std::int16_t result = -1;
    try {
        result = viewer::decodePicture(files, rt.program, writer, name, layoutNumber, holdPalette, xOffset, yOffset,
                                       xScale, yScale);
    } catch (const console::RunTimeError&) {
        require(false, "no run-time error of a picture file reaches the viewer");
    }
    require(result >= 0 && result <= 5, "the result is an error number 0 to 5");
    require(name == "PICTURE.GIF", "a name gains .GIF only when it has no dot");
    require(xScaleGiven == -1 || xScale == xScaleGiven, "a given horizontal scale is not changed");
    require(yScaleGiven == -1 || yScale == yScaleGiven, "a given vertical scale is not changed");
    require(files.freeFileNumber() == 1, "the picture file is closed on every path");
    const int entries = colourTableEntries(file, layoutChoice);
    // With holdPalette 2 the palette must be black whatever the result, with 1 only after a
    // failure. Entries above 0 also mean a choice of 0 to 4, which paletteIsBlack needs for its
    // index into kLayouts.
    if (entries > 0 && (holdPalette > 1 || (holdPalette == 1 && result != 0)))
        require(paletteIsBlack(pc.pc(), layoutChoice, entries), "a held palette stays black");
}

}  // namespace fuzz
