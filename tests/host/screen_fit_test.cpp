// Where the picture sits in the window, and how it is enlarged before smoothing.
#include <gtest/gtest.h>

#include "host/screen_fit.h"

namespace {

TEST(ScreenFit, TheLargestFourByThreeBoxIsCentred) {
    const struct {
        int width, height;
        host::ScreenBox box;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},       // exactly 4:3
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: pillar-boxed
        {800, 1000, {0, 200, 800, 600}},    // tall: letter-boxed
        {641, 480, {0, 0, 640, 480}},       // a pixel too wide: the odd one stays at the right
    };
    for (const auto& c : cases) EXPECT_EQ(host::fourByThreeBox(c.width, c.height), c.box) << c.width << "x" << c.height;
}

TEST(ScreenFit, CrispFactorsAreWholeAndPerAxisSoEgaPixelsStayEven) {
    const struct {
        int frameWidth, frameHeight;
        host::ScreenBox box;
        host::CrispScale scale;
    } cases[] = {
        {640, 350, {240, 0, 1440, 1080}, {2, 3}},
        {320, 200, {240, 0, 1440, 1080}, {4, 5}},
        {720, 400, {0, 0, 640, 480}, {1, 1}},  // smaller than the frame: smoothing alone shrinks it
        {640, 480, {0, 0, 2880, 2160}, {4, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(host::crispScale(c.frameWidth, c.frameHeight, c.box), c.scale);
}

}  // namespace
