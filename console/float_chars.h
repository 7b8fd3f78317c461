// The two exact conversions the number text and the number reads stand on, written here so that
// every build gives the same bits (some C++ libraries lack them for floating point).
#pragma once

namespace console {

// The decimal expansion of value in scientific form with precision digits after the point
// ("1.25e+02"), correctly rounded, without a terminating NUL. Returns the end; nullptr when it
// does not fit.
char* scientificText(char* first, char* last, double value, int precision);

struct SingleRead {
    const char* end = nullptr;  // past the last character read; first when nothing was read
    bool outOfRange = false;    // too large, or a non-zero value too small for any single
};

// Reads "digits[.digits]e[+|-]digits" to the nearest single, halves to even. Without the
// exponent nothing is read; a value out of range leaves value as it was.
SingleRead readScientificSingle(const char* first, const char* last, float& value);

}  // namespace console
