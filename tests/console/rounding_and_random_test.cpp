// INT's floor, rounding to 16-bit integers with halves to even, and the random sequence.
#include <gtest/gtest.h>

#include <limits>

#include "console_fixture.h"
#include "console/rounding.h"
#include "tests/support/run_time_errors.h"

namespace {

// Negative values show that this is a floor and not a cut: -2.5 gives -3, and -0.5 gives -1.
// 0.9999999f must stay 0, so nothing may be rounded up first.
TEST(FloorOf, GoesDownToTheWholeNumber) {
    const struct {
        float x, floor;
    } cases[] = {{-2.5f, -3}, {2.5f, 2}, {-0.5f, -1}, {0, 0}, {13.5f, 13}, {-3, -3}, {0.9999999f, 0}};
    for (const auto& c : cases) EXPECT_EQ(console::floorOf(c.x), c.floor) << c.x;
}

// 2.4999998f and 2.5000002f are the singles next to 2.5, so just the exact half may go to the even
// side. -32768.5 is accepted because it rounds to -32768, which still fits.
TEST(RoundToInteger, HalvesGoToTheEvenNeighbour) {
    const struct {
        float x;
        int rounded;
    } cases[] = {{0.5f, 0},        {1.5f, 2},         {2.5f, 2},        {3.5f, 4},       {-2.5f, -2},
                 {-0.5f, 0},       {2.4999998f, 2},   {2.5000002f, 3},  {-1.7f, -2},     {32767.4f, 32767},
                 {-32768.5f, -32768}, {205, 205}};
    for (const auto& c : cases) EXPECT_EQ(console::roundToInteger(c.x), c.rounded) << c.x;
}

TEST(RoundToInteger, BeyondSixteenBitsIsOverflow) {
    for (const float x : {32767.5f, -32768.6f, 40000.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(testsupport::errorNumberOf([x] { console::roundToInteger(x); }), 6) << x;
    }
}

using RandomTest = consoletest::ConsoleTest;

TEST_F(RandomTest, TheSequenceFromTheStartingSeed) {
    // The values carry seven decimals, so the tolerance is half a unit of the last one.
    const float expected[] = {0.7055475f, 0.5334240f, 0.5795186f, 0.2895625f, 0.3019480f};
    for (const float value : expected) EXPECT_NEAR(con.nextRandom(), value, 5e-8f);
}

}  // namespace
