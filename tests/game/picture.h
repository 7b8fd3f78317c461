// One of the game's image blocks as colour numbers, row by row, read from its image file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace gametest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<int> colours;
    int at(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};

Picture loadPicture(const std::filesystem::path& imageFile);

}  // namespace gametest
