// What the game's records file must always be: six lines ending in CR LF, the first, third
// and sixth number lines, the others any text.
#pragma once

#include <string>

namespace reliability {

bool isWholeRecordsFile(const std::string& bytes);

}  // namespace reliability
