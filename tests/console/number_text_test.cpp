// The number text of singles and integers, as printed and as written to text files.
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The first character of the text is the sign position: a blank for zero and above, a minus below
// zero. A missing blank therefore fails the comparison as surely as a wrong digit.
struct SingleCase {
    float value;
    const char* text;
};

class SingleText : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleText, MatchesTheTable) {
    EXPECT_EQ(console::numberText(GetParam().value), GetParam().text) << GetParam().value;
}

// These values mark where plain digits give way to the E form. 1234567 stays plain, while 10000000
// needs an eighth digit and becomes 1E+07. Below one, .0000001 still fits in seven decimals, but
// 0.001234567 would need nine and becomes 1.234567E-03. Minus zero prints like zero, with a blank
// and no minus.
INSTANTIATE_TEST_SUITE_P(
    Examples, SingleText,
    testing::Values(SingleCase{0.1f, " .1"}, SingleCase{0.05f, " .05"}, SingleCase{0.0000001f, " .0000001"},
                    SingleCase{42.3f, " 42.3"}, SingleCase{1200, " 1200"}, SingleCase{1234567, " 1234567"},
                    SingleCase{10000000, " 1E+07"}, SingleCase{12345678, " 1.234568E+07"},
                    SingleCase{0.00000001f, " 1E-08"}, SingleCase{0.001234567f, " 1.234567E-03"},
                    SingleCase{-2, "-2"}, SingleCase{2, " 2"}, SingleCase{0, " 0"}, SingleCase{-0.0f, " 0"},
                    SingleCase{-1, "-1"}));

// Exact halves in the eighth digit round up; carries may add a digit; the plain form's limits.
INSTANTIATE_TEST_SUITE_P(
    Rounding, SingleText,
    testing::Values(SingleCase{16777215, " 1.677722E+07"}, SingleCase{12345665, " 1.234567E+07"},
                    SingleCase{12345664, " 1.234566E+07"}, SingleCase{1e11f, " 1E+11"},
                    SingleCase{9999999, " 9999999"}, SingleCase{-9999999, "-9999999"},
                    SingleCase{-12.5f, "-12.5"}, SingleCase{0.7055475f, " .7055475"},
                    SingleCase{1.5e20f, " 1.5E+20"}, SingleCase{-3.0e-30f, "-3E-30"},
                    SingleCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
                    SingleCase{0.25f, " .25"}, SingleCase{100.0f / 3.0f, " 33.33333"},
                    SingleCase{123456.7f, " 123456.7"}, SingleCase{1e-7f * 12, " .0000012"},
                    SingleCase{1.25e-7f, " 1.25E-07"}));

// The step of 9973 samples both signs without running through some twenty million values. A point
// or an E in the text fails the character search.
TEST(NumberText, EveryWholeNumberBelowTenMillionIsPlain) {
    for (std::int32_t n = -9999999; n <= 9999999; n += 9973) {
        const std::string text = console::numberText(static_cast<float>(n));
        EXPECT_EQ(text.find_first_not_of("-0123456789 "), std::string::npos) << text;
        // std::stoi skips the leading blank and reads the minus, so the text can be turned back
        // into n as it stands.
        EXPECT_EQ(std::stoi(text), n);
    }
}

// Integers have no E form: 123456789 prints in full, where a single of that size would be cut to
// seven digits.
TEST(NumberText, Integers) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {{0, " 0"}, {12, " 12"}, {-3, "-3"}, {32767, " 32767"}, {-32768, "-32768"},
                 {123456789, " 123456789"}, {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(console::numberText(c.value), c.text) << c.value;
}

}  // namespace
