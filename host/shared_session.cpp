// memfd + MAP_SHARED: a child started with the descriptor maps the same pages and so runs on
// the same machine.
#include "host/shared_session.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>

#include "machine/bios.h"

namespace host {

namespace {

// Sets up one shared mapping that holds the machine first and the host's part behind it, with a
// lock in the machine that works across processes. The first program sizes, maps and fills the
// pages; a child given the descriptor checks the size, maps the same pages and compares the layout
// version before it gets a session. Locking goes through taken, which takes over the lock of a
// program that died holding it. A parent gives up the lock while it waits for a child and has it
// again afterwards.
constexpr std::size_t kHostOffset = (sizeof(machine::MachineState) + 63) / 64 * 64;
// The host's part starts on a multiple of 64 bytes, so the machine's size is rounded up: 100 bytes
// would give 163 / 64 * 64 = 128. Both programs must compute the same offset, as it is not stored
// in the pages.
constexpr std::size_t kSessionBytes = kHostOffset + sizeof(HostShared);

// Changes whenever either half of the layout does.
constexpr std::uint32_t kLayoutVersion = layoutHash(kHostSharedLayout, {
    sizeof(machine::MachineState),
    offsetof(machine::MachineState, layoutVersion), offsetof(machine::MachineState, lock), offsetof(machine::MachineState, vga), offsetof(machine::MachineState, bios), offsetof(machine::MachineState, keyboard), offsetof(machine::MachineState, timer), offsetof(machine::MachineState, music), offsetof(machine::MachineState, session),
    sizeof(machine::VgaState),
    offsetof(machine::VgaState, planes), offsetof(machine::VgaState, latches), offsetof(machine::VgaState, sequencerIndex), offsetof(machine::VgaState, sequencer), offsetof(machine::VgaState, graphicsIndex), offsetof(machine::VgaState, graphics), offsetof(machine::VgaState, crtcIndex), offsetof(machine::VgaState, crtc), offsetof(machine::VgaState, attributeIndex), offsetof(machine::VgaState, attributeFlipFlopData), offsetof(machine::VgaState, attribute), offsetof(machine::VgaState, miscOutput), offsetof(machine::VgaState, inputStatusToggle), offsetof(machine::VgaState, dacReadIndex), offsetof(machine::VgaState, dacWriteIndex), offsetof(machine::VgaState, dacReadComponent), offsetof(machine::VgaState, dacWriteComponent), offsetof(machine::VgaState, dacWritePending), offsetof(machine::VgaState, dac),
    sizeof(machine::TextCell),
    offsetof(machine::TextCell, character), offsetof(machine::TextCell, attribute),
    sizeof(machine::BiosState),
    offsetof(machine::BiosState, videoMode), offsetof(machine::BiosState, cursorRow), offsetof(machine::BiosState, cursorColumn), offsetof(machine::BiosState, text),
    sizeof(machine::Key),
    offsetof(machine::Key, character), offsetof(machine::Key, scanCode),
    sizeof(machine::KeyboardState),
    offsetof(machine::KeyboardState, ring), offsetof(machine::KeyboardState, head), offsetof(machine::KeyboardState, tail), offsetof(machine::KeyboardState, keysTyped), offsetof(machine::KeyboardState, keyHeld), offsetof(machine::KeyboardState, heldKey), offsetof(machine::KeyboardState, heldSinceClocks), offsetof(machine::KeyboardState, heldRepeats), offsetof(machine::KeyboardState, repeatsTyped),
    sizeof(machine::TimerState),
    offsetof(machine::TimerState, channel0Divisor), offsetof(machine::TimerState, channel2Divisor), offsetof(machine::TimerState, channel0Control), offsetof(machine::TimerState, channel2Control), offsetof(machine::TimerState, channel0LowByteNext), offsetof(machine::TimerState, channel2LowByteNext), offsetof(machine::TimerState, channel0LowByte), offsetof(machine::TimerState, channel2LowByte), offsetof(machine::TimerState, port61), offsetof(machine::TimerState, bellEndsAtClocks),
    sizeof(machine::MusicState),
    offsetof(machine::MusicState, queue), offsetof(machine::MusicState, head), offsetof(machine::MusicState, bytesHeld), offsetof(machine::MusicState, ticksLeft), offsetof(machine::MusicState, noteEntriesWaiting), offsetof(machine::MusicState, running), offsetof(machine::MusicState, startedAtClocks), offsetof(machine::MusicState, busy),
    sizeof(machine::SessionState),
    offsetof(machine::SessionState, nowClocks), offsetof(machine::SessionState, displayWrites), offsetof(machine::SessionState, exitStatus), offsetof(machine::SessionState, childDepth), offsetof(machine::SessionState, ended), offsetof(machine::SessionState, failureReadByPlayer)});

// The pointers are good in this process only, since mmap may put the same pages at another address
// in a child; the descriptor is what passes between them.
SharedSession mapped(void* memory, int descriptor) {
    auto* bytes = static_cast<std::byte*>(memory);
    return {reinterpret_cast<machine::MachineState*>(bytes), reinterpret_cast<HostShared*>(bytes + kHostOffset),
            descriptor};
}

bool initialiseLock(pthread_mutex_t& lock) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return false;
    // A mutex is private to its process by default, so sharing must be asked for. Robust makes the
    // next locker get EOWNERDEAD when the owner has died, where a plain mutex would block it for
    // good.
    const bool fine = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                      pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                      pthread_mutex_init(&lock, &attributes) == 0;
    // Destroying the attributes leaves a mutex made from them untouched, so this runs on success
    // and failure alike.
    pthread_mutexattr_destroy(&attributes);
    return fine;
}

// Turns the result of a lock call into whether the caller now holds the lock. EOWNERDEAD means it
// does, but the mutex must be marked consistent before it is unlocked, or every later lock fails
// with ENOTRECOVERABLE. A busy or timed-out lock gives false.
bool taken(machine::MachineState& pc, int result) {
    if (result == EOWNERDEAD) {
        pthread_mutex_consistent(&pc.lock);
        return true;
    }
    return result == 0;
}

// A child's first mode set clears the whole screen memory, and a fault for each of its pages
// cost more than the rest of the mapping; MAP_POPULATE, which makes every page at once, cost a
// child that touches few pages nearly as much. A read of shared memory maps the pages around it
// as well, writable (shared memory needs no write tracking): one read each 64 KB maps them all.
void mapEveryPage(const void* memory) {
    constexpr std::size_t kPagesAroundARead = 65536;
    // Volatile keeps the compiler from dropping reads whose values go unused. For the 297 KB that
    // the header names, the loop makes five reads, at 0, 64, 128, 192 and 256 KB.
    const auto* bytes = static_cast<const volatile std::uint8_t*>(memory);
    for (std::size_t at = 0; at < kSessionBytes; at += kPagesAroundARead) {
        const std::uint8_t seen = bytes[at];
        static_cast<void>(seen);
    }
}

bool initialiseSession(SharedSession& session, std::string& error) {
    // Fresh pages are all zero, which is not the starting state: the host's descriptors, for one,
    // begin at -1. Construction comes before the lock and the text mode, as it would wipe out
    // both.
    new (session.pc) machine::MachineState{};
    new (session.host) HostShared{};
    if (!initialiseLock(session.pc->lock)) {
        error = "cannot make the machine lock";
        return false;
    }
    session.pc->layoutVersion = kLayoutVersion;
    machine::biosSetMode(*session.pc, machine::kBiosText80x25);
    return true;
}

}  // namespace

std::optional<SharedSession> createSharedSession(std::string& error) {
    const int descriptor = memfd_create("frostvelline-machine", 0);  // no MFD_CLOEXEC: children inherit it
    // A new memfd is empty, and touching mapped pages beyond a file's end raises SIGBUS, so it
    // gets its full size before it is mapped.
    if (descriptor < 0 || ftruncate(descriptor, kSessionBytes) != 0) {
        // The reason is read before close, which may change errno.
        error = std::strerror(errno);
        if (descriptor >= 0) close(descriptor);
        return std::nullopt;
    }
    void* memory = mmap(nullptr, kSessionBytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED) {
        error = std::strerror(errno);
        close(descriptor);
        return std::nullopt;
    }
    SharedSession session = mapped(memory, descriptor);
    if (!initialiseSession(session, error)) {
        munmap(memory, kSessionBytes);
        close(descriptor);
        return std::nullopt;
    }
    return session;
}


// The machine sits at the start of the mapping, so its pointer serves for the whole of it, the
// host's part included. The bytes of the lock come along as they are.
std::vector<std::byte> copySharedSession(const SharedSession& session) {
    const auto* bytes = reinterpret_cast<const std::byte*>(session.pc);
    return {bytes, bytes + kSessionBytes};
}

// One copy of the pages is far quicker than building the machine and its text mode again.
bool restoreSharedSession(SharedSession& session, const std::vector<std::byte>& copy, std::string& error) {
    if (copy.size() != kSessionBytes) {
        error = "the copy is not one of this session's pages";
        return false;
    }
    auto* pages = reinterpret_cast<std::byte*>(session.pc);
    // The copy holds the planes too, but they are stepped over: the first memcpy stops where they
    // begin and the second goes on behind them to the end of the host's part.
    constexpr std::size_t planesAt = offsetof(machine::MachineState, vga) + offsetof(machine::VgaState, planes);
    constexpr std::size_t planesEnd = planesAt + sizeof(machine::VgaState::planes);
    std::memcpy(pages, copy.data(), planesAt);
    std::memcpy(pages + planesEnd, copy.data() + planesEnd, kSessionBytes - planesEnd);
    // The bytes just copied include the lock as it was at the time of the copy, perhaps held, so
    // it is made anew.
    if (!initialiseLock(session.pc->lock)) {
        error = "cannot make the machine lock";
        return false;
    }
    return true;
}

std::optional<SharedSession> joinSharedSession(int descriptor, std::string& error) {
    struct stat info {};
    // The size is checked before mapping, so that no page lies beyond the end of a shorter file.
    // On any failure here the descriptor stays open and remains the caller's.
    if (fstat(descriptor, &info) != 0 || static_cast<std::size_t>(info.st_size) != kSessionBytes) {
        error = "SKI_MACHINE_FD does not name a machine of this build";
        return std::nullopt;
    }
    void* memory = mmap(nullptr, kSessionBytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    mapEveryPage(memory);
    SharedSession session = mapped(memory, descriptor);
    // Two layouts can have the same total size, so the size alone does not settle it.
    if (session.pc->layoutVersion != kLayoutVersion) {
        error = "the machine of SKI_MACHINE_FD was made by a program of another build";
        munmap(memory, kSessionBytes);
        return std::nullopt;
    }
    return session;
}

void releaseSharedSession(SharedSession& session) {
    munmap(session.pc, kSessionBytes);
    close(session.descriptor);
    session = {};
}

// The caller must hold the lock. It is let go first, or a child that asks for it would wait for a
// parent that waits for the child.
int waitForChildProcess(machine::MachineState& pc, int processId) {
    unlockMachine(pc);
    int status = 0;
    while (waitpid(processId, &status, 0) < 0) {
        // A signal only interrupts the wait, which starts again; any other error gives -1 as the
        // status. The lock is taken back either way.
        if (errno != EINTR) {
            status = -1;
            break;
        }
    }
    lockMachine(pc);
    return status;
}

void lockMachine(machine::MachineState& pc) { taken(pc, pthread_mutex_lock(&pc.lock)); }

bool tryLockMachine(machine::MachineState& pc) { return taken(pc, pthread_mutex_trylock(&pc.lock)); }

// pthread_mutex_timedlock wants a moment on the real-time clock, not a duration, with its
// nanoseconds below one second. At 900,000,000 ns past the second, a timeout of 250,000,000 makes
// 1,150,000,000: one second is carried and 150,000,000 remain.
bool lockMachineWithin(machine::MachineState& pc, std::int64_t timeoutNs) {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    const std::int64_t ns = until.tv_nsec + timeoutNs;
    until.tv_sec += static_cast<time_t>(ns / kNsPerSecond);
    until.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return taken(pc, pthread_mutex_timedlock(&pc.lock, &until));
}

void unlockMachine(machine::MachineState& pc) { pthread_mutex_unlock(&pc.lock); }

}  // namespace host
