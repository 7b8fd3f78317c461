// A picture viewer program: one build, made by the settings FROST_VIEWER_TUNE (0 for none, 1 or
// 2), FROST_VIEWER_PAUSE_SECONDS and FROST_VIEWER_DISPLAY_SELECTOR.
#include "host/session.h"
#include "viewer/viewer_program.h"

int main(int argc, char** argv) {
    static constexpr viewer::ViewerBuild kBuild{viewer::tuneNumbered(FROST_VIEWER_TUNE), FROST_VIEWER_PAUSE_SECONDS,
                                                FROST_VIEWER_DISPLAY_SELECTOR};
    return host::runProgram(argc, argv, [](machine::Machine& machine, const std::string& tail) {
        return viewer::runViewer(machine, tail, kBuild);
    });
}
