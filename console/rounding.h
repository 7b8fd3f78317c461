// The two ways a single becomes a whole number: INT's floor and rounding to a 16-bit integer.
#pragma once

#include <cstdint>

namespace console {

// The largest whole number not above x.
float floorOf(float x);

// x to the nearest integer, an exact half to the even neighbour; a result beyond -32768..32767
// is error 6 ("Overflow").
std::int16_t roundToInteger(float x);

}  // namespace console
