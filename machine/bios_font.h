// The character generator's two fonts of code page 437, made from Debian's console fonts when
// the project is built: 8x14 for the EGA graphics modes, 8x16 for the VGA text mode.
#pragma once

#include <cstdint>

namespace machine {

extern const std::uint8_t kFont8x14[256][14];  // bit 7 of each byte is the leftmost pixel
extern const std::uint8_t kFont8x16[256][16];

// The character a code page 437 code shows; 0 for code 00h.
char32_t cp437ToUnicode(std::uint8_t code);

}  // namespace machine
