// A monitor of the time showed every mode on the same 4:3 glass, so 640x350 and 320x200 alike
// are stretched to fill it.
#include "host/screen_fit.h"

#include <algorithm>

namespace host {

ScreenBox fourByThreeBox(int areaWidth, int areaHeight) {
    ScreenBox box;
    if (areaWidth * 3 > areaHeight * 4) {
        box.height = areaHeight;
        box.width = areaHeight * 4 / 3;
    } else {
        box.width = areaWidth;
        box.height = areaWidth * 3 / 4;
    }
    box.x = (areaWidth - box.width) / 2;
    box.y = (areaHeight - box.height) / 2;
    return box;
}

CrispScale crispScale(int frameWidth, int frameHeight, const ScreenBox& box) {
    if (frameWidth <= 0 || frameHeight <= 0) return {};
    return {std::max(1, box.width / frameWidth), std::max(1, box.height / frameHeight)};
}

}  // namespace host
