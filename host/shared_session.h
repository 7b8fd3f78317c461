// The piece of shared memory that holds one session: the machine, and beside it what the host
// keeps for every program of the session (the speaker's wave, the recording, the sound ring).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/layout_hash.h"
#include "host/speaker_sound.h"
#include "machine/machine_state.h"

namespace host {

// Samples on their way from the program that makes them to the window's sound device, which
// may belong to another process: one writer (whoever holds the machine lock), one reader.
inline constexpr std::size_t kRingSamples = 16384;

struct SoundRing {
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> read{0};  // only samples the device really played
    std::int16_t samples[kRingSamples] = {};
};

inline constexpr int kPathBytes = 4096;

struct HostShared {
    bool headless = false;
    char startFolder[kPathBytes] = {};  // relative script paths are relative to it
    std::uint32_t nextScriptEvent = 0;  // index into the script, shared by every program of the session
    SpeakerSound speaker;
    int recordingDescriptor = -1;  // the SKI_AUDIO file, inherited by every child
    bool recordingFailed = false;
    std::uint32_t scriptFailures = 0;  // snaps and dumps that could not be written
    int keyRecordingDescriptor = -1;   // the SKI_RECORD file, inherited by every child
    bool keyRecordingFailed = false;
    bool playerKeysIgnored = false;    // a replay in the window: the script types, not the player
    // A program lets time pass in paced steps: a key or the close button taken now falls on a
    // moment that a script names exactly. Under the machine lock.
    bool programWaiting = false;
    // The window's device plays the ring; without one, machine time follows this wall clock.
    std::atomic<bool> deviceOpen{false};
    std::atomic<std::int64_t> wallClockBaseNs{0};
    // The window waits for the machine: a program that lets go of it between two steps of time
    // waits until the window has it, or a program running behind would never let it in.
    std::atomic<bool> windowWantsMachine{false};
    // The window is minimised: machine time stands still, in whichever program has the machine.
    std::atomic<bool> machinePaused{false};
    SoundRing ring;
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "the ring is shared between processes");

// Changes with the size or the place of any field of the host's shared part.
inline constexpr std::uint32_t kHostSharedLayout = layoutHash(0x46533301u, {
    sizeof(HostShared),
    offsetof(HostShared, headless), offsetof(HostShared, startFolder), offsetof(HostShared, nextScriptEvent), offsetof(HostShared, speaker), offsetof(HostShared, recordingDescriptor), offsetof(HostShared, recordingFailed), offsetof(HostShared, scriptFailures), offsetof(HostShared, keyRecordingDescriptor), offsetof(HostShared, keyRecordingFailed), offsetof(HostShared, playerKeysIgnored), offsetof(HostShared, programWaiting), offsetof(HostShared, deviceOpen), offsetof(HostShared, wallClockBaseNs), offsetof(HostShared, windowWantsMachine), offsetof(HostShared, machinePaused), offsetof(HostShared, ring),
    sizeof(SpeakerSound),
    offsetof(SpeakerSound, renderedClocks), offsetof(SpeakerSound, samplesMade), offsetof(SpeakerSound, partialSum), offsetof(SpeakerSound, phaseClocks), offsetof(SpeakerSound, periodClocks),
    sizeof(SoundRing),
    offsetof(SoundRing, written), offsetof(SoundRing, read), offsetof(SoundRing, samples)});

struct SharedSession {
    machine::MachineState* pc = nullptr;
    HostShared* host = nullptr;
    int descriptor = -1;
};

// The first program's session: mapped, initialised (text mode, the robust process-shared lock),
// its descriptor open across exec. Nothing on failure, with the reason in error.
std::optional<SharedSession> createSharedSession(std::string& error);

// A child's hold on its parent's session; refuses a machine of another layout.
std::optional<SharedSession> joinSharedSession(int descriptor, std::string& error);

// Unmaps the session and closes its descriptor; a child that joined keeps its own mapping.
void releaseSharedSession(SharedSession& session);

// A copy of the session's pages as they stand, to set them back to later.
std::vector<std::byte> copySharedSession(const SharedSession& session);

// The session's pages but the display memory (the planes, 256 KB of the 297) set back to a copy
// of them, in place, with the lock made anew; nobody may hold it. The caller sees to the planes.
// False, with the reason in error, when the lock cannot be made.
bool restoreSharedSession(SharedSession& session, const std::vector<std::byte>& copy, std::string& error);

// Lets the child program run on the machine until it ends, and returns its wait status.
int waitForChildProcess(machine::MachineState& pc, int processId);

// The machine lock. A program that died holding it leaves the machine as it was; it is taken
// over as it stands.
void lockMachine(machine::MachineState& pc);
bool tryLockMachine(machine::MachineState& pc);
bool lockMachineWithin(machine::MachineState& pc, std::int64_t timeoutNs);
void unlockMachine(machine::MachineState& pc);

}  // namespace host
