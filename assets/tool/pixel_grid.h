// Reads the art sources: pixel grids written as text, one character a pixel, through a legend.
#pragma once

#include <map>
#include <string>

#include "assets/tool/canvas.h"

namespace assets {

inline constexpr std::uint8_t kTransparent = 255;  // legend value "-": leaves what is underneath

// The legend maps each grid character to a colour number 0..15, or to kTransparent.
using Legend = std::map<char, std::uint8_t>;

// legend text: lines "<char> <colour>" or "<char> -", then anything; "# " starts a comment line.
Legend parseLegend(const std::string& text);

// grids text: sections "sprite <name>" followed by rows of equal length, ended by a blank line
// or the next section. Lines starting with "# " are comments. Throws std::runtime_error naming
// the line on an unknown character, a ragged row or a repeated name.
std::map<std::string, Canvas> parseGrids(const std::string& text, const Legend& legend);

std::string readTextFile(const std::string& path);

}  // namespace assets
