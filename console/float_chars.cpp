// Both conversions go through the C library's, which rounds correctly in the C locale the
// programs run in; what they accept and how they report ranges is kept to the narrow form above.
#include "console/float_chars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace console {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* at, const char* last, bool& nonZero) {
    for (; at < last && isDigit(*at); ++at) nonZero = nonZero || *at != '0';
    return at;
}

}  // namespace

char* scientificText(char* first, char* last, double value, int precision) {
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.*e", precision, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text || length > last - first) return nullptr;
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return first + length;
}

SingleRead readScientificSingle(const char* first, const char* last, float& value) {
    bool nonZero = false;
    const char* at = skipDigits(first, last, nonZero);
    bool anyDigit = at != first;
    if (at < last && *at == '.') {
        const char* fraction = at + 1;
        at = skipDigits(fraction, last, nonZero);
        anyDigit = anyDigit || at != fraction;
    }
    if (!anyDigit || at == last || (*at != 'e' && *at != 'E')) return {first, false};
    const char* sign = at + 1;
    const char* digits = sign < last && (*sign == '+' || *sign == '-') ? sign + 1 : sign;
    bool ignored = false;
    at = skipDigits(digits, last, ignored);
    if (at == digits) return {first, false};
    const std::string text(first, at);
    const float read = std::strtof(text.c_str(), nullptr);
    if (std::isinf(read) || (read == 0.0f && nonZero)) return {at, true};
    value = read;
    return {at, false};
}

}  // namespace console
