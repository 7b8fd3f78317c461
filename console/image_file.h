// Loading an image file (a 7-byte header, then its data) into a block storage.
#pragma once

#include <string_view>

#include "console/image_block.h"

namespace console {

// Copies the file's L data bytes (L from header bytes 5-6) into the storage from the element's
// first byte on; the marker and the segment and offset words are not looked at.
// Errors, each naming the file: 53 for a missing file; 54 for a file shorter than its header or
// its L bytes, raised after the bytes it did hold are in the storage; 5 for an element outside
// the storage, and for data that would run past the storage's end: what fits is copied, the
// rest is not. The storage remembers the file for the errors of drawing its block.
void loadImageFile(std::string_view fileName, BlockStorage& storage, int elementIndex);

}  // namespace console
