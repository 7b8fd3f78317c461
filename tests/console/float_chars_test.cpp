// Our own exact conversions against the C++ library's on this machine: the web build has only
// ours, so the two must agree to the character and to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "console/float_chars.h"

namespace {

// Each conversion is wrapped twice, once over the library and once over ours, with the same
// arguments and result type, so a test only has to compare the two. The 400 characters are ample
// for the longest request, 112 decimals.
std::string libraryScientific(double value, int precision) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
    return std::string(text, result.ptr);
}

std::string ourScientific(double value, int precision) {
    char text[400];
    char* end = console::scientificText(text, text + sizeof text, value, precision);
    // A null end means the text did not fit. It becomes a string the library never writes, so the
    // comparison fails instead of reading through a null pointer.
    return end == nullptr ? std::string("(does not fit)") : std::string(text, static_cast<std::size_t>(end - text));
}

struct Read {
    float value;
    bool outOfRange;
    std::size_t used;
};

Read libraryRead(const std::string& text) {
    // The library leaves the value alone when a read fails. Starting both readers at -1 shows
    // whether ours does the same or stores something.
    float value = -1.0f;
    // With the scientific format alone an exponent is required, so "12" is no number here and uses
    // no characters. Such a failure shows in the used count, while the flag reports only the
    // range.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
    return {value, result.ec == std::errc::result_out_of_range, static_cast<std::size_t>(result.ptr - text.data())};
}

Read ourRead(const std::string& text) {
    float value = -1.0f;
    const console::SingleRead read = console::readScientificSingle(text.data(), text.data() + text.size(), value);
    return {value, read.outOfRange, static_cast<std::size_t>(read.end - text.data())};
}

void expectSameRead(const std::string& text) {
    const Read library = libraryRead(text);
    const Read ours = ourRead(text);
    // Comparing bits rather than values also tells 0 from -0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ours.value), std::bit_cast<std::uint32_t>(library.value)) << text;
    EXPECT_EQ(ours.outOfRange, library.outOfRange) << text;
    EXPECT_EQ(ours.used, library.used) << text;
}

TEST(FloatChars, ExactExpansionOfSinglesAsTheLibraryWritesIt) {
    const float cases[] = {
        1.0f, 0.1f, 1.0f / 3, 12345665.0f, 9999999.5f, 0.5f, 1e-7f, 123.456f,
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(), std::nextafter(1.0f, 2.0f), 16777216.0f, 3e-39f,
    };
    // No single has more than 112 significant digits, so precision 112 shows the exact value,
    // while the smaller ones test rounding. 12345665 at 6 decimals is an exact tie: 1.2345665 goes
    // to the even 1.234566.
    for (float value : cases)
        for (int precision : {0, 6, 7, 20, 112})
            EXPECT_EQ(ourScientific(value, precision), libraryScientific(value, precision)) << value << " " << precision;
}

TEST(FloatChars, ExactExpansionOverASweepOfBitPatterns) {
    // Every 65521st positive finite single: all exponents, many mantissas.
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 65521) {
        // Widening a single to double is exact, so both sides expand the same number. The loop
        // stops below 0x7F800000, the pattern of infinity.
        const double value = std::bit_cast<float>(bits);
        ASSERT_EQ(ourScientific(value, 112), libraryScientific(value, 112)) << std::hex << bits;
    }
}

TEST(FloatChars, TooSmallABufferIsRefused) {
    char text[8];
    // 1.5 with 112 decimals takes 118 characters, far more than 8.
    EXPECT_EQ(console::scientificText(text, text + sizeof text, 1.5, 112), nullptr);
}

TEST(FloatChars, ReadsRoundAndReportRangesAsTheLibraryDoes) {
    // Besides rounding, the list covers cut-off exponents, missing digits, trailing characters and
    // exponents far out of range. 16777217 lies midway between 16777216 and 16777218 and goes to
    // the first, the even one; 16777219 goes up to 16777220.
    const char* cases[] = {
        "1e0", "15e-1", "0e999", "0e-999", "00000e5", "1e-45", "7e-46", "8e-46", "1e-46",
        // just below and just above half the smallest single
        "7006492321624085e-61", "7006492321624087e-61",
        "1e-40", "1e-38", "1175494e-44", "3402823e32", "3402824e32",
        // the largest single's rounding boundary: below it and on it
        "340282356779733661637539395458142568447e0", "340282356779733661637539395458142568448e0",
        "1e39", "123456789012345678901234567890e-20", "16777217e0", "16777219e0", "33554435e-1",
        "1.5e+3", "2.5E-2", "7e", "7e+", "12x", "12", ".e5", "1.e5", "9e-1000000", "9e1000000",
    };
    for (const char* text : cases) expectSameRead(text);
}

TEST(FloatChars, ReadsOfHalfwayDecimalsOverASweep) {
    // The decimal halfway between two neighbouring singles tests the rounding to even.
    for (std::uint32_t bits = 1; bits < 0x7F7FFFFFu; bits += 1000003) {
        const double low = std::bit_cast<float>(bits);
        const double high = std::bit_cast<float>(bits + 1);
        char text[200];
        std::snprintf(text, sizeof text, "%.120e", (low + high) / 2);  // exact: no rounding before ours
        expectSameRead(text);
        // Nine significant digits are enough to identify a single, so this read must come back to
        // low itself.
        std::snprintf(text, sizeof text, "%.8e", low);
        expectSameRead(text);
    }
}

}  // namespace
