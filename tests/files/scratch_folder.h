// A fresh folder for one test, made the current directory while the test runs.
#pragma once

#include <string>
#include <string_view>

namespace tests {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes a file (making its folders); bytes exactly as given.
    void write(const std::string& name, std::string_view bytes) const;
    // The whole file.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names in the folder itself, sorted, separated by blanks.
    std::string listing() const { return listingOf(path_); }
    static std::string listingOf(const std::string& folder);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

}  // namespace tests
