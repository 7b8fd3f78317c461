// Time passes in spans that end at script events; each span's samples go to the recording and
// to the window's sound device.
#include "host/session_front_end.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "host/key_recording.h"
#include "host/script_player.h"
#include "host/wav_file.h"
#include "machine/keyboard.h"

namespace host {

namespace {

// Long headless waits are rendered a second at a time, so the sample buffer stays small.
constexpr std::uint64_t kLongestSpanClocks = machine::kTimerClocksPerSecond;

// A handler may safely write only an object of this kind. It keeps the signal's number for the
// exit status, and nothing sets it back to 0.
volatile std::sig_atomic_t interruptSignal = 0;

void noteInterrupt(int signal) {
    interruptSignal = signal;
    // The default action returns for this signal number, so the same signal sent again ends the
    // process without waiting for the program.
    std::signal(signal, SIG_DFL);
}

// Both counters only grow, and the remainder picks the slot: with written at 10 and read at 4, six
// samples are waiting. The acquire load makes sure the reader is done with the slots reused here,
// and the release store at the end publishes the samples before the new count. When the ring is
// full, the rest of the batch is dropped.
void pushToRing(SoundRing& ring, const std::vector<std::int16_t>& samples) {
    std::uint64_t written = ring.written.load(std::memory_order_relaxed);
    const std::uint64_t read = ring.read.load(std::memory_order_acquire);
    for (std::int16_t sample : samples) {
        if (written - read >= kRingSamples) break;  // the device stopped taking them
        ring.samples[written % kRingSamples] = sample;
        ++written;
    }
    ring.written.store(written, std::memory_order_release);
}

}  // namespace

void catchInterrupts() {
    std::signal(SIGINT, noteInterrupt);
    std::signal(SIGTERM, noteInterrupt);
}

SessionFrontEnd::SessionFrontEnd(SharedSession session, std::vector<ScriptEvent> events, std::string programName)
    : session_(session), events_(std::move(events)), programName_(std::move(programName)),
      startFolder_(session.host->startFolder) {}

int SessionFrontEnd::waitForChild(machine::MachineState& pc, int processId) {
    return waitForChildProcess(pc, processId);
}

// The position is kept in the shared state while each program holds its own parsed events, so
// caller and child must have parsed the same script for the index to mean the same event.
std::uint64_t SessionFrontEnd::nextEventClocks() const {
    const std::uint32_t next = session_.host->nextScriptEvent;
    return next < events_.size() ? eventClocks(events_[next]) : machine::kForever;
}

void SessionFrontEnd::advanceTo(machine::MachineState& pc, std::uint64_t toClocks) {
    // The earliest of the three wins: with a goal of 100, an event at 60 and no repeat, time stops
    // at 60. A caller that needs the full time has to call again.
    const std::uint64_t stop = std::min({toClocks, nextEventClocks(),
                                         machine::nextRepeatClocks(pc.keyboard).value_or(machine::kForever)});
    HostShared& shared = host();
    const bool wanted = (shared.recordingDescriptor >= 0 && !shared.recordingFailed) || shared.deviceOpen;
    // With sound wanted, a stop two and a half seconds away takes three rounds: one second, one
    // second and a half. If the stop is not ahead of now, no time passes, but events already due
    // are still carried out below.
    while (pc.session.nowClocks < stop) {
        samples_.clear();
        // Unheard time passes in one span, however long.
        const std::uint64_t spanEnd = wanted ? std::min(stop, pc.session.nowClocks + kLongestSpanClocks) : stop;
        if (wanted) {
            machine::passMachineTime(pc, spanEnd, speakerRenderer(shared.speaker, &samples_));
        } else {
            // Unheard, the speaker only keeps count of the time: once for the span, not at
            // every tick of the music in it.
            machine::passMachineTime(pc, spanEnd);
            renderSpeaker(shared.speaker, pc.timer, spanEnd, nullptr);
        }
        deliverSamples();
    }
    machine::Machine machine(pc, *this);
    while (shared.nextScriptEvent < events_.size() && nextEventClocks() <= pc.session.nowClocks) {
        // The index moves on before the event is applied, so an event that leaves by an exception
        // is not carried out twice.
        const ScriptEvent& event = events_[shared.nextScriptEvent++];
        applyScriptEvent(event, machine, shared, startFolder_);
    }
    machine.typeRepeatsDue();
}

void SessionFrontEnd::deliverSamples() {
    HostShared& shared = host();
    if (samples_.empty()) return;
    // A failed write sets a shared flag, so the message appears once and later spans skip the
    // file. The sound device still gets its samples, and finishSession turns the flag into a
    // failing status.
    if (shared.recordingDescriptor >= 0 && !shared.recordingFailed && !appendWavSamples(shared.recordingDescriptor, samples_)) {
        shared.recordingFailed = true;
        std::fprintf(stderr, "%s: the sound recording cannot be written; it ends here\n", programName_.c_str());
    }
    if (shared.deviceOpen) pushToRing(shared.ring, samples_);
}

bool SessionFrontEnd::interruptPending() { return interruptSignal != 0; }

bool SessionFrontEnd::sessionOver(machine::MachineState& pc) {
    // A session that has already ended keeps its status. Otherwise the quit goes into the key
    // recording first, and the status becomes 128 plus the signal: 130 for SIGINT, 143 for
    // SIGTERM.
    if (interruptPending() && !pc.session.ended) {
        recordQuit(host(), pc.session.nowClocks);
        endSession(pc, 128 + interruptSignal, "");
    }
    return pc.session.ended;
}

// This only marks the shared state and does not itself leave the running body; an empty reason
// prints nothing.
void SessionFrontEnd::endSession(machine::MachineState& pc, int exitStatus, const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", programName_.c_str(), why.c_str());
    pc.session.ended = true;
    pc.session.exitStatus = exitStatus;
}

}  // namespace host
