// Time passes a few milliseconds at a time; between the steps the lock is free for the window.
#include "host/paced_front_end.h"

#include <time.h>

#include <algorithm>

namespace host {

namespace {

constexpr std::uint64_t kStepClocks = machine::kTimerClocksPerSecond / 250;
constexpr std::int64_t kLeadSamples = kSampleRate / 25;       // made ahead of what is heard: 40 ms
constexpr std::int64_t kLongestLagSamples = kSampleRate / 10;  // behind the wall clock: given up, not caught up
constexpr std::int64_t kLongestSleepNs = 10'000'000;
constexpr std::int64_t kDeviceStallNs = 1'000'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kWindowTurnNs = 5'000'000;
constexpr std::int64_t kPausedNapNs = 10'000'000;

std::int64_t wallClockSamples(const HostShared& host) {
    return (monotonicNs() - host.wallClockBaseNs.load()) * kSampleRate / kNsPerSecond;
}

void followWallClockFrom(HostShared& host, std::uint64_t samplesMade) {
    host.wallClockBaseNs.store(monotonicNs() - static_cast<std::int64_t>(samplesMade) * kNsPerSecond / kSampleRate);
}

void sleepNs(std::int64_t ns) {
    const timespec pause{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
    nanosleep(&pause, nullptr);
}

}  // namespace

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

void PacedFrontEnd::letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) {
    const std::uint64_t keysBefore = pc.keyboard.keysTyped;
    while (!sessionOver(pc)) {
        if (wake != machine::WakeOn::deadline && pc.keyboard.keysTyped != keysBefore) return;
        if (pc.session.nowClocks >= deadlineClocks) return;
        advanceTo(pc, std::min(deadlineClocks, pc.session.nowClocks + kStepClocks));
        keepPace(pc);
    }
}

void PacedFrontEnd::keepPace(machine::MachineState& pc) {
    HostShared& shared = host();
    const auto samplesMade = static_cast<std::int64_t>(shared.speaker.samplesMade);
    // A program that computed for long fell behind: it goes on from here instead of racing.
    if (!shared.deviceOpen && wallClockSamples(shared) - samplesMade > kLongestLagSamples)
        followWallClockFrom(shared, shared.speaker.samplesMade);

    shared.programWaiting = true;
    unlockMachine(pc);
    if (shared.machinePaused) {
        while (shared.machinePaused && !interruptPending()) sleepNs(kPausedNapNs);
        // The minimised time never happened: the wall clock goes on from the samples made.
        if (!shared.deviceOpen) followWallClockFrom(shared, static_cast<std::uint64_t>(samplesMade));
    }
    for (const std::int64_t giveUp = monotonicNs() + kWindowTurnNs; shared.windowWantsMachine && monotonicNs() < giveUp;)
        sleepNs(kWindowTurnNs / 50);
    std::uint64_t lastRead = shared.ring.read.load();
    std::int64_t lastReadMovedNs = monotonicNs();
    for (;;) {
        std::int64_t ahead = 0;
        if (shared.deviceOpen) {
            const std::uint64_t read = shared.ring.read.load();
            ahead = static_cast<std::int64_t>(shared.ring.written.load() - read);
            if (read != lastRead) {
                lastRead = read;
                lastReadMovedNs = monotonicNs();
            } else if (ahead > kLeadSamples && monotonicNs() - lastReadMovedNs > kDeviceStallNs) {
                // The device stopped playing: the wall clock takes over, so that time goes on.
                followWallClockFrom(shared, static_cast<std::uint64_t>(samplesMade));
                shared.deviceOpen = false;
                continue;
            }
        } else {
            ahead = samplesMade - wallClockSamples(shared);
        }
        if (ahead <= kLeadSamples) break;
        sleepNs(std::min(kLongestSleepNs, (ahead - kLeadSamples) * kNsPerSecond / kSampleRate));
    }
    lockMachine(pc);
    shared.programWaiting = false;
}

}  // namespace host
