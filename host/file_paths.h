// File names as the host joins and splits them, on plain strings: the programs start without
// the C++ library's filesystem and the locale and stream code that comes with it.
#pragma once

#include <string>

namespace host {

// The name in the folder, as a shell would take it from there: an absolute name stands alone.
std::string joinedPath(const std::string& folder, const std::string& name);

// What follows the last slash; empty when the name ends in one.
std::string lastComponent(const std::string& name);

// The current folder; empty when it cannot be told.
std::string currentFolder();

// The running program's own file, as the kernel knows it; empty, with the reason in error, when
// it cannot be told.
std::string runningProgram(std::string& error);

}  // namespace host
