// Review images: a contact sheet of every block as the game shows it, and a mock playfield.
#pragma once

#include <vector>

#include "assets/tool/blocks.h"
#include "assets/tool/pictures.h"

namespace assets {

// The 640 x 350 screen after the playfield drawing, with a run in progress and sample numbers.
Canvas mockPlayfield(const std::vector<BlockArt>& blocks, const Font& font);
// The title screen as the game draws it, with a name being typed.
Canvas mockTitle(const std::vector<BlockArt>& blocks, const Font& font);
// Every block on the colour it is drawn onto, each twice as large, labelled with its file name.
Canvas contactSheet(const std::vector<BlockArt>& blocks, const Font& font);
// Every picture at its own size, three to a row, through one shared 24-bit palette image.
void writePictureSheet(const std::string& path, const std::vector<Picture>& pictures, const Font& font);

}  // namespace assets
