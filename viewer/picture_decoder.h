// The picture decoder: the first image of a GIF87a file onto the display the caller has set up.
#pragma once

#include <cstdint>
#include <string>

#include "console/files.h"
#include "console/program_control.h"
#include "viewer/video_writer.h"

namespace viewer {

// The error numbers the viewer prints.
enum class DecodeResult : std::int16_t {
    drawn = 0,           // also when decoding stopped at the screen's bottom
    cannotOpen = 1,
    notReadable = 2,     // not GIF87a, a reserved byte set, a block neither image nor extension, a local colour table
    tooManyColours = 3,  // for the layout
    notVisible = 4,      // scale out of range, or nothing of the image on the screen
    badData = 5,         // a code above the next free code, or a failed chunk read
};

// layout 0 to 4: 320x200x256 linear, 360x480x256 planar, 640x480x16, 320x200x16 and 640x350x16
// (the last two with the EGA palette). holdPalette: 0 loads the colours when they are read;
// otherwise the palette is black while drawing and, for exactly 1, the colours come after a
// good decode. fileName gains ".GIF" when it has no dot; a scale of -1 is fitted and written
// back. The opens and the image data reads run under the program's error trap, which the
// decoder arms for each of them and disarms after; errors elsewhere reach the caller.
std::int16_t decodePicture(console::FileTable& files, console::ProgramControl& program, VideoWriter& writer,
                           std::string& fileName, std::int16_t layout, std::int16_t holdPalette, std::int16_t xOffset,
                           std::int16_t yOffset, std::int16_t& xScale, std::int16_t& yScale);

}  // namespace viewer
