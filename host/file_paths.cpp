// The joins keep a folder's own trailing slash and add none to an empty folder.
#include "host/file_paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace host {

// These helpers build and split names by looking at slashes alone, without asking whether a file
// exists, and ask the system for the current folder and the program's own path.
std::string joinedPath(const std::string& folder, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name comes back.
std::string lastComponent(const std::string& name) { return name.substr(name.rfind('/') + 1); }

std::string currentFolder() {
    const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
    return folder ? std::string(folder.get()) : std::string();
}

std::string runningProgram(std::string& error) {
    std::vector<char> program(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
        if (length < 0) {
            error = std::strerror(errno);
            return {};
        }
        // readlink cuts a long path without an error, so a full buffer may hold only part of it
        // and is doubled for another try.
        if (static_cast<std::size_t>(length) < program.size())
            return std::string(program.data(), static_cast<std::size_t>(length));
        program.resize(program.size() * 2);
    }
}

}  // namespace host
