// The steps every kind of session takes, the desktop's and the web page's: the environment's
// switches, the script, the body run with the machine held, and the end of the session.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/script.h"
#include "host/session.h"
#include "host/shared_session.h"

namespace host {

// Set and neither empty nor "0".
bool isSet(const char* name);
bool hasValue(const char* name);

// The script of SKI_REPLAY or SKI_SCRIPT (relative to startFolder); nothing, after a message,
// when the script is missing or malformed, or when both name one.
std::optional<Script> loadScript(const std::string& programName, const std::string& startFolder);

// Runs the body with the machine lock held, as the running program always holds it; returns its
// status, or the session's when the session ended under it.
int runBody(const SharedSession& session, machine::FrontEnd& frontEnd, const ProgramBody& body,
            const std::string& commandTail, const std::string& programName);

// The first program's end: the text screen to standard output, the recordings finished, and
// status made 1 when a snap or a recording failed.
void finishSession(const SharedSession& session, const std::string& programName, int& status);

}  // namespace host
