// Child programs as processes of their own, found in the running program's folder, the current
// folder and PATH, and joining the caller's machine through the environment they inherit.
#include "console/child_programs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/file_names.h"
#include "console/run_time_error.h"

extern char** environ;

namespace console {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string folderOfRunningProgram() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string exe(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : exe.substr(0, slash);
}

// The running program's folder, the current folder ("" stands for it), then PATH.
std::vector<std::string> searchFolders() {
    std::vector<std::string> folders{folderOfRunningProgram(), ""};
    const char* path = std::getenv("PATH");
    if (path == nullptr) return folders;
    const std::string list = path;
    for (std::size_t start = 0;;) {
        const std::size_t colon = list.find(':', start);
        folders.push_back(list.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return folders;
}

}  // namespace

bool isProgram(const std::string& path) { return isExecutableFile(path); }

std::string findProgram(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    for (const std::string& folder : searchFolders()) {
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        const std::string path = resolveFileName(prefix + name);
        if (isExecutableFile(path)) return path;
    }
    return {};
}

void runProgram(machine::Machine& machine, const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failure = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failure != 0) raiseError(failure == ENOMEM ? ErrorNumber::outOfMemory : ErrorNumber::illegalFunctionCall);
    machine.waitForChild(pid);
}

}  // namespace console
