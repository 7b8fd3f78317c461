// The shared pieces of the fuzz bodies.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "machine/keyboard.h"
#include "machine/timer.h"

namespace fuzz {

std::uint8_t InputBytes::take() { return next_ < data_.size() ? data_[next_++] : 0; }

std::int16_t InputBytes::takeInt16() {
    const std::uint8_t low = take();
    return static_cast<std::int16_t>(low | take() << 8);
}

void writeFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the scratch folder takes the input file");
}

namespace {

std::filesystem::path& scratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void enterScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "frost-fuzz-XXXXXX").string();
    require(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
    scratchFolder() = pattern;
    std::filesystem::current_path(scratchFolder());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder(), ignored);
    });
}

void VirtualClock::letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) {
    for (;;) {
        const std::uint64_t keyAt = nextKey < keys.size() ? std::max(keys[nextKey].atClocks, pc.session.nowClocks)
                                                          : machine::kForever;
        const std::uint64_t until = std::min(deadlineClocks, keyAt);
        if (until == machine::kForever) {
            pc.session.ended = true;  // nothing is left that could end the wait
            return;
        }
        machine::passMachineTime(pc, until);
        if (keyAt <= deadlineClocks) {
            machine::pushKey(pc.keyboard, keys[nextKey++].key);
            if (wake != machine::WakeOn::deadline) return;
        }
        if (pc.session.nowClocks >= deadlineClocks) return;
    }
}

}  // namespace fuzz
