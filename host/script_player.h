// Carries out a script's events on the machine.
#pragma once

#include "host/script.h"
#include "host/shared_session.h"
#include "machine/machine.h"

namespace host {

// The keys the session takes, each into the session's key recording first, so that a replay
// meets it at the same moment. A key typed while the queue is full is dropped with a short beep,
// as the BIOS does. pressKey holds it down (the machine's keyboard repeats it); releaseKey lets
// it go; typeKey does both.
void pressKey(machine::Machine& machine, HostShared& host, machine::Key key);
void releaseKey(machine::Machine& machine, HostShared& host, std::uint8_t scanCode);
void typeKey(machine::Machine& machine, HostShared& host, machine::Key key);

// Snap and text files are relative to startFolder. A file that cannot be written is reported
// on standard error and counted in the session's script failures; the run goes on.
void applyScriptEvent(const ScriptEvent& event, machine::Machine& machine, HostShared& host,
                      const std::string& startFolder);

}  // namespace host
