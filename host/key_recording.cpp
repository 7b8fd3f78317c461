// One line an event, stamped with the machine time to the clock, written as it happens so that
// a session that dies still leaves what came before.
#include "host/key_recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/descriptor_writes.h"
#include "host/key_table.h"
#include "host/script.h"

namespace host {

namespace {

// The flag sits in the shared host state, so one program's failure silences the others too. Both
// callers test it first, which keeps the message to one. The descriptor stays open for
// finishKeyRecording to close.
void stopRecording(HostShared& host, const char* why) {
    host.keyRecordingFailed = true;
    std::fprintf(stderr, "the key recording ends here: %s\n", why);
}

// A negative descriptor means that no recording is being made, and the event is dropped without a
// message.
void recordLine(HostShared& host, std::uint64_t nowClocks, const std::string& event) {
    if (host.keyRecordingDescriptor < 0 || host.keyRecordingFailed) return;
    const std::string line = scriptTimeForClocks(nowClocks) + " " + event + "\n";
    if (!writeAll(host.keyRecordingDescriptor, line.data(), line.size())) stopRecording(host, std::strerror(errno));
}

}  // namespace

std::optional<int> createKeyRecording(const std::string& path, std::uint32_t ticksPerSecond, std::string& error) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    const std::string header = recordingHeader(FROST_VERSION, ticksPerSecond) + "\n";
    if (!writeAll(descriptor, header.data(), header.size())) {
        // Copied before close, which may overwrite errno.
        error = std::strerror(errno);
        close(descriptor);
        return std::nullopt;
    }
    return descriptor;
}

// The name comes from nameOfKey, so the scan code can decide it: '7' with the Home key's scan code
// under the verb down is written as "down Pad7", with the top row's as "down 7".
void recordKey(HostShared& host, std::uint64_t nowClocks, std::string_view verb, machine::Key key) {
    const std::optional<std::string> name = nameOfKey(key);
    if (!name) {
        // Left out, the replay would go its own way from here.
        if (host.keyRecordingDescriptor >= 0 && !host.keyRecordingFailed)
            stopRecording(host, "a key came that a script cannot name");
        return;
    }
    recordLine(host, nowClocks, std::string(verb) + " " + *name);
}

void recordQuit(HostShared& host, std::uint64_t nowClocks) { recordLine(host, nowClocks, "quit"); }

bool finishKeyRecording(HostShared& host) {
    if (host.keyRecordingDescriptor < 0) return !host.keyRecordingFailed;
    // A write error may surface only at close, so its result counts as well.
    const bool closed = close(host.keyRecordingDescriptor) == 0;
    // Cleared even when close fails, so that a later event or a second call cannot touch a
    // descriptor number since reused.
    host.keyRecordingDescriptor = -1;
    return closed && !host.keyRecordingFailed;
}

}  // namespace host
