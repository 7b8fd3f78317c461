// Code points below 10000h only are written: code page 437 has none above.
#include "host/utf8.h"

namespace host {

// Converts between UTF-8 and code points, one sequence at a time. Decoding never fails: what does
// not form a whole sequence adds no point, and reading goes on after it.
std::vector<std::uint32_t> codePointsOf(std::string_view utf8) {
    std::vector<std::uint32_t> points;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = byteAt(at);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0) {
            ++at;
            continue;
        }
        // The mask keeps the lead byte's payload: for C3 A9 it is 0x1F, leaving 3, and the loop
        // makes 3 << 6 | 0x29 = E9h.
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        std::size_t taken = 1;
        while (taken < static_cast<std::size_t>(length) && at + taken < utf8.size() && (byteAt(at + taken) & 0xC0) == 0x80)
            point = point << 6 | (byteAt(at + taken++) & 0x3F);
        if (taken == static_cast<std::size_t>(length)) points.push_back(point);
        // The byte that broke a sequence is not counted in taken, so it is read next as a lead.
        at += taken;
    }
    return points;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace host
