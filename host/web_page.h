// The session of the web page: one program body (the game) on a machine of its own, in the
// page's files. The page sets the environment as the desktop's user would: SKI_HEADLESS and
// SKI_SCRIPT for a scripted run, SKI_AUDIO for a recording.
#pragma once

#include <filesystem>
#include <string>

#include "host/session.h"

namespace host {

// Script, recording and snaps are relative to sessionFolder; the program's files are in the
// current folder. Returns the exit status, as runProgram does.
int runWebPage(const ProgramBody& body, const std::string& programName, const std::filesystem::path& sessionFolder);

}  // namespace host
