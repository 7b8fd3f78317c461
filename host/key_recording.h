// SKI_RECORD: every key the session's programs receive, and the moment the player or a script
// ended the session, written as a script that replays the session exactly. Every program of the
// session appends to it through one inherited descriptor, with the machine lock held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/shared_session.h"
#include "machine/machine_state.h"

namespace host {

// Creates (or empties) the file and writes the opening comment, which names the version and
// the pace (0: a program without one). The descriptor is left open across exec, for child
// programs. Nothing on failure, with the reason in error.
std::optional<int> createKeyRecording(const std::string& path, std::uint32_t ticksPerSecond, std::string& error);

// A key the machine takes at nowClocks, as the script verb that does the same: key (pressed and
// let go), down or up.
void recordKey(HostShared& host, std::uint64_t nowClocks, std::string_view verb, machine::Key key);
// The session ended from outside (the window closed, a script's quit, an interrupt) at nowClocks.
void recordQuit(HostShared& host, std::uint64_t nowClocks);

// Closes the file; false when any of it could not be written.
bool finishKeyRecording(HostShared& host);

}  // namespace host
