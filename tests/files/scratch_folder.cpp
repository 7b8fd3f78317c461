// A fresh folder for one test, made the current directory while the test runs.
#include "tests/files/scratch_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace tests {

// Makes a uniquely named folder under the system's temporary directory, steps into it, and on
// destruction steps back out and deletes it with all it holds. The old current directory is saved
// before the switch, since that is the only record of the way back. Writing, reading and existence
// checks build their paths from the stored folder path. The current directory belongs to the whole
// process, so objects whose lives overlap must end in reverse order of their making.
ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path().string()) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/frost-files-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // Tests may leave folders without write access behind; give it back before removing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        if (entry.is_directory(ignored)) {
            // Done before the loop steps on, because that step opens the folder to descend into
            // it.
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchFolder::read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchFolder::exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(path_) / name);
}

std::string ScratchFolder::listingOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration promises no order; sorting makes the text comparable.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace tests
