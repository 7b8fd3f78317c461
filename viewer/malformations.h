// Every malformed or outsized picture the decoder meets beyond what it has always read, what it
// does with each, and why. The decoder's old fixed tables (1025 pixels a row and a string, codes
// to 4096) could be overrun by some of these; none of them may read or write outside a buffer.
#pragma once

#include <cstdint>

namespace viewer::malformation {

// Rows wider than 1025 pixels (up to the 2048-pixel scaled width) and strings longer than 1025
// pixels (a tall interlaced image of one colour builds them) occur in valid pictures: the row
// and string buffers are sized from the image, and such pictures are drawn.

// Codes after the table is full, without a clear code: an encoder may do that, and common
// decoders go on with the full table. So does this one; it adds no more entries.

// The image data runs out at the file's end, or a zero-length sub-block comes, before the end
// code: the picture ends with the rows drawn so far and counts as drawn (result 0). A code cut
// off by the end is dropped; so are the zero bytes a read past the end of the file fills in.

// A chunk read that fails ends the data at once (result 5), instead of decoding stale bytes.

// Interlaced data that goes on after the last pass has passed the image's last row has no
// place on the screen: the picture is done.

// A minimum code size above 11 would need codes wider than 12 bits: not a picture this decoder
// reads.
inline constexpr std::int16_t kResultForCodeSizeAbove11 = 2;

// Fitting (a scale of -1) to an image of width or height 0 would divide by zero, and fitting a
// tiny image can ask for a scale beyond 16 bits: both are a scale out of range (result 4).

// A literal after a clear code that is no root, or a minimum code size below the colour bits,
// makes strings the output never held: those streams are decoded by walking the prefix chains,
// exactly as the viewer always has. A chain that runs in a circle there, which would fill any
// stack, counts as a bad code (result 5).

// Image positions and sizes are unsigned 16-bit numbers, as GIF defines them.

}  // namespace viewer::malformation
