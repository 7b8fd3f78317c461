// The picture viewer's program body: shows the picture named on its command tail, plays its
// build's tune, pauses, and gives the screen back as it found it.
#pragma once

#include <string>

#include "machine/machine.h"
#include "viewer/viewer_builds.h"

namespace viewer {

// Returns the exit status, which the game never looks at.
int runViewer(machine::Machine& machine, const std::string& commandTail, const ViewerBuild& build);

}  // namespace viewer
