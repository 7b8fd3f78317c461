// The shared pieces of the fuzz bodies.
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>


namespace fuzz {

std::uint8_t InputBytes::take() { return next_ < data_.size() ? data_[next_++] : 0; }

std::int16_t InputBytes::takeInt16() {
    const std::uint8_t low = take();
    return static_cast<std::int16_t>(low | take() << 8);
}

// Plain calls: a stream's buffer and locale cost more than the write, once for every input. The
// file is cut to its new length after the write rather than emptied before it, so that the
// pages it already has are written over instead of given back and taken again.
void writeFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    require(file >= 0, "the scratch folder takes the input file");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = write(file, bytes.data() + written, bytes.size() - written);
        if (step <= 0) break;
        written += static_cast<std::size_t>(step);
    }
    const bool cut = ftruncate(file, static_cast<off_t>(written)) == 0;
    close(file);
    require(written == bytes.size() && cut, "the scratch folder takes the input file");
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

}  // namespace fuzz
