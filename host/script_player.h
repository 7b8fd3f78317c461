// Carries out a script's events on the machine, and hands typed keys to the keyboard queue.
#pragma once

#include <filesystem>

#include "host/script.h"
#include "host/shared_session.h"
#include "machine/machine.h"

namespace host {

// A key typed while the queue is full is dropped with a short beep, as the BIOS does. Either
// way it goes into the session's key recording, so that a replay beeps too.
void deliverKey(machine::Machine& machine, HostShared& host, machine::Key key);

// Snap and text files are relative to startFolder. A file that cannot be written is reported
// on standard error and counted in the session's script failures; the run goes on.
void applyScriptEvent(const ScriptEvent& event, machine::Machine& machine, HostShared& host,
                      const std::filesystem::path& startFolder);

}  // namespace host
