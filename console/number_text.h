// The one text form of a number, as the screen and the text files show it.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// A sign position (blank or minus) and then the digits: at most seven significant ones, in plain
// form or, when that would be too long, as d.ddddddE+xx. Printing adds a blank after it.
std::string numberText(float value);
std::string numberText(std::int32_t value);

}  // namespace console
