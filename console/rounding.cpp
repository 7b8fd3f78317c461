// Floor and round-half-to-even of singles.
#include "console/rounding.h"

#include <cmath>

#include "console/run_time_error.h"

namespace console {

float floorOf(float x) { return std::floor(x); }

std::int16_t roundToInteger(float x) {
    // The default rounding mode of the floating-point unit is to nearest, halves to even. rint,
    // not nearbyint: the same number, and the compiler makes it in place, so the programs need
    // no maths library to start.
    const float rounded = std::rint(x);
    if (!(rounded >= -32768.0f && rounded <= 32767.0f)) raiseError(ErrorNumber::overflow);  // NaN fails too
    return static_cast<std::int16_t>(rounded);
}

}  // namespace console
