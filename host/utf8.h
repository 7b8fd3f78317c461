// UTF-8, as the desktop's text input brings characters and as scripts and text dumps write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The code points of the text; a malformed byte stands for nothing.
std::vector<std::uint32_t> codePointsOf(std::string_view utf8);

void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace host
