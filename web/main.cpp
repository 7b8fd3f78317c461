// The web page's module: the game and its four viewers linked together, so that the game's
// command interpreter finds each viewer among the programs linked in.
#include "console/child_programs.h"
#include "game/game.h"
#include "host/web_page.h"
#include "viewer/viewer_builds.h"
#include "viewer/viewer_program.h"

namespace {

int ski(machine::Machine& machine, const std::string&) {
    game::Pace pace;
    game::configurePace(pace);  // nothing sets SKI_TICK_RATE in a page: the game's own pace
    return game::runSki(machine, pace);
}

template <std::size_t N>
int viewerBuild(machine::Machine& machine, const std::string& commandTail) {
    return viewer::runViewer(machine, commandTail, viewer::kViewerBuilds[N].build);
}

}  // namespace

namespace console {

const LinkedProgram kLinkedPrograms[] = {
    {"ski", ski},
    {viewer::kViewerBuilds[0].name, viewerBuild<0>},
    {viewer::kViewerBuilds[1].name, viewerBuild<1>},
    {viewer::kViewerBuilds[2].name, viewerBuild<2>},
    {viewer::kViewerBuilds[3].name, viewerBuild<3>},
};
const std::size_t kLinkedProgramCount = std::size(kLinkedPrograms);

static_assert(std::size(viewer::kViewerBuilds) == 4);

}  // namespace console

// The page has put the game's files into the current folder and the script, if any, into the
// session folder.
int main() { return host::runWebPage(ski, "ski", "/session"); }
