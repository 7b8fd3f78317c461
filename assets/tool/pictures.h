// The viewer's pictures: 320 x 200, up to 256 colours, painted by code at build time.
#pragma once

#include <string>
#include <vector>

#include "assets/tool/blocks.h"
#include "assets/tool/data_files.h"

namespace assets {

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200;

struct Picture {
    std::string fileName;
    Canvas pixels;
    std::vector<Rgb> colours;  // the global colour table, 256 entries
};

std::vector<Picture> buildPictures(const ArtSources& sources);

}  // namespace assets
