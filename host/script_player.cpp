// Keys go into the queue, snaps and dumps into files, quit ends the session.
#include "host/script_player.h"

#include <cstdio>

#include "host/file_paths.h"
#include "host/key_recording.h"
#include "host/png_file.h"
#include "host/small_file.h"
#include "host/text_screen.h"
#include "machine/keyboard.h"
#include "machine/scanout.h"

namespace host {

namespace {

void reportFailure(HostShared& host, const ScriptEvent& event, const std::string& path,
                   const std::string& reason) {
    std::fprintf(stderr, "script line %d: cannot write %s: %s\n", event.line, path.c_str(), reason.c_str());
    ++host.scriptFailures;
}

}  // namespace

void pressKey(machine::Machine& machine, HostShared& host, machine::Key key) {
    recordKey(host, machine.nowClocks(), "down", key);
    machine.pressKey(key);
}

// Only the release of the key held changes anything, so only that one is recorded.
void releaseKey(machine::Machine& machine, HostShared& host, std::uint8_t scanCode) {
    const machine::KeyboardState& keyboard = machine.pc().keyboard;
    if (!keyboard.keyHeld || keyboard.heldKey.scanCode != scanCode) return;
    recordKey(host, machine.nowClocks(), "up", keyboard.heldKey);
    machine.releaseKey(scanCode);
}

void typeKey(machine::Machine& machine, HostShared& host, machine::Key key) {
    recordKey(host, machine.nowClocks(), "key", key);
    machine.pressKey(key);
    machine.releaseKey(key.scanCode);
}

void applyScriptEvent(const ScriptEvent& event, machine::Machine& machine, HostShared& host,
                      const std::string& startFolder) {
    machine::MachineState& pc = machine.pc();
    const std::string path = joinedPath(startFolder, event.file);
    switch (event.verb) {
    case ScriptVerb::key:
    case ScriptVerb::type:
        for (const machine::Key& key : event.keys) typeKey(machine, host, key);
        break;
    case ScriptVerb::down: pressKey(machine, host, event.keys.front()); break;
    case ScriptVerb::up: releaseKey(machine, host, event.keys.front().scanCode); break;
    case ScriptVerb::snap: {
        machine::Frame frame;
        machine::scanOut(pc, frame);
        if (std::string error; !writePng(path, frame, error)) reportFailure(host, event, path, error);
        break;
    }
    case ScriptVerb::text: {
        std::string error;
        if (!writeWholeFile(path, displayAsText(pc), error)) reportFailure(host, event, path, "the file cannot be written");
        break;
    }
    case ScriptVerb::quit:
        recordQuit(host, pc.session.nowClocks);
        pc.session.ended = true;
        pc.session.exitStatus = 0;
        break;
    }
}

}  // namespace host
