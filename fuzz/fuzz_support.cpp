// The shared pieces of the fuzz bodies.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>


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

}  // namespace fuzz
