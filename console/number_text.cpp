// The number text of singles and integers.
#include "console/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "console/float_chars.h"

namespace console {

namespace {

constexpr int kSignificantDigits = 7;
constexpr std::int32_t kTenToTheSeventh = 10000000;

// The decimal expansion of a single, rounded to seven significant digits with a half rounding up.
struct Rounded {
    std::int32_t digits = 0;  // D: 1 to 7 digits, no trailing zeros
    int count = 0;            // n: the number of digits of D
    int beforePoint = 0;      // k: digits before the decimal point; |v| = D * 10^(k - n)
};

void appendDigits(std::string& text, std::int64_t magnitude) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    text.append(digits, end);
}

Rounded roundToSeven(float magnitude) {
    // Every single has an exact decimal expansion of at most 113 significant digits; asking for
    // all of them means nothing is rounded before we round, so a 5 in the eighth place is a true
    // half or more (printf would round an exact half to even: 12345665 must give 1234567, not 1234566).
    char text[160];
    const char* end = scientificText(text, text + sizeof text, static_cast<double>(magnitude), 112);
    const char* exponent = text;
    while (exponent < end && *exponent != 'e') ++exponent;
    int powerOfTen = 0;
    std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), end, powerOfTen);

    // text is "d.ddd...e+xx": the first digit, then the point, then the rest.
    std::int32_t digits = text[0] - '0';
    for (int i = 2; i <= kSignificantDigits; ++i) digits = digits * 10 + (text[i] - '0');
    if (text[kSignificantDigits + 1] >= '5') ++digits;
    Rounded rounded{digits, kSignificantDigits, powerOfTen + 1};
    if (rounded.digits == kTenToTheSeventh) {  // 9999999.5 carried into an eighth digit
        rounded.digits /= 10;
        ++rounded.beforePoint;
    }
    while (rounded.digits % 10 == 0) {
        rounded.digits /= 10;
        --rounded.count;
    }
    return rounded;
}

}  // namespace

std::string numberText(float value) {
    std::string text(1, value < 0 ? '-' : ' ');
    if (value == 0) return text + '0';
    if (!std::isfinite(value)) return text + (std::isinf(value) ? "inf" : "nan");  // no arithmetic of the programs makes one

    const Rounded r = roundToSeven(std::fabs(value));
    const std::string digits = std::to_string(r.digits);
    const int exponent = r.beforePoint - r.count;
    if (std::abs(exponent) <= kSignificantDigits && r.beforePoint <= kSignificantDigits) {
        if (r.beforePoint <= 0) {
            text += '.';
            text.append(static_cast<std::size_t>(-r.beforePoint), '0');
            text += digits;
        } else if (r.beforePoint < r.count) {
            text.append(digits, 0, static_cast<std::size_t>(r.beforePoint));
            text += '.';
            text.append(digits, static_cast<std::size_t>(r.beforePoint));
        } else {
            text += digits;
            text.append(static_cast<std::size_t>(r.beforePoint - r.count), '0');
        }
        return text;
    }

    text += digits[0];
    if (r.count > 1) {
        text += '.';
        text.append(digits, 1);
    }
    const int shown = r.beforePoint - 1;
    text += shown < 0 ? "E-" : "E+";
    if (std::abs(shown) < 10) text += '0';
    appendDigits(text, std::abs(shown));
    return text;
}

std::string numberText(std::int32_t value) {
    std::string text(1, value < 0 ? '-' : ' ');
    appendDigits(text, std::abs(static_cast<std::int64_t>(value)));
    return text;
}

}  // namespace console
