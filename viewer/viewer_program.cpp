// The viewer's steps, in the order of its original main program.
#include "viewer/viewer_program.h"

#include <cstdint>
#include <string>

#include "console/rounding.h"
#include "console/runtime.h"
#include "viewer/picture_decoder.h"
#include "viewer/video_writer.h"

namespace viewer {

namespace {

struct ViewerState {
    std::string pictureName;
    std::int16_t displaySelector = 0;
    std::int16_t result = 0;
};

// The command tail: leading blanks skipped, cut at a carriage return or NUL, small letters made
// capitals, blanks trimmed at both ends.
std::string pictureNameFrom(const std::string& tail) {
    std::string name;
    std::size_t at = tail.find_first_not_of(' ');
    for (; at != std::string::npos && at < tail.size(); ++at) {
        const char c = tail[at];
        if (c == '\r' || c == '\0') break;
        name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

void showPicture(console::Runtime& rt, ViewerState& v, const std::string& tail, const ViewerBuild& build) {
    rt.console.setDisplayMode(0);
    rt.console.clearScreen();
    v.pictureName = pictureNameFrom(tail);
    if (v.pictureName.empty()) {
        rt.console.clearScreen();
        rt.program.endProgram();
    }
    v.displaySelector = console::roundToInteger(std::stof(build.displaySelectorText));
    if (v.displaySelector < 1 || v.displaySelector > 5) rt.program.endProgram();

    VideoWriter writer(rt.console.machine());
    switch (v.displaySelector) {
        case 1: rt.console.setDisplayMode(13); break;
        case 2: rt.console.setDisplayMode(13); writer.set360x480Mode(); break;
        case 3: rt.console.setDisplayMode(12); break;
        case 4: rt.console.setDisplayMode(7); break;
        case 5: rt.console.setDisplayMode(9); break;
    }
    std::int16_t xScale = 256;
    std::int16_t yScale = 256;
    v.result = decodePicture(rt.files, rt.program, writer, v.pictureName,
                             static_cast<std::int16_t>(v.displaySelector - 1), 0, 0, 0, xScale, yScale);
    if (v.result != 0) {
        rt.console.setDisplayMode(0);
        rt.console.printText("Error:", false);
        rt.console.printNumber(v.result, true);
    }
    for (const char* tune : build.tune) rt.music.playMusic(tune);
    rt.console.sleepSeconds(build.pauseSeconds);
    // END: running off the end does the same, without the throw that costs a fresh process ~40 us.
}

}  // namespace

int runViewer(machine::Machine& machine, const std::string& commandTail, const ViewerBuild& build) {
    console::Runtime rt(machine, "TLVKOP");
    ViewerState v;
    // Only the decoder has a handler; an error anywhere else gets the fatal report.
    rt.program.runUnderTrap([&] { showPicture(rt, v, commandTail, build); }, {});
    return 0;  // the caller never looks at it
}

}  // namespace viewer
