// Where the picture goes in a window of any size: the largest 4:3 box, letter- or pillar-boxed,
// and the whole-number enlargement that keeps pixels crisp before the last smooth step.
#pragma once

namespace host {

struct ScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenBox&) const = default;
};

// The largest 4:3 box centred in an area of the given size.
ScreenBox fourByThreeBox(int areaWidth, int areaHeight);

struct CrispScale {
    int x = 1;
    int y = 1;
    bool operator==(const CrispScale&) const = default;
};

// The largest whole factors (at least 1) by which a frame fits into the box on each axis.
CrispScale crispScale(int frameWidth, int frameHeight, const ScreenBox& box);

}  // namespace host
