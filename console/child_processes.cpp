// Child programs as processes of their own, found in the running program's folder, the current
// folder and PATH, and joining the caller's machine through the environment they inherit.
#include "console/child_programs.h"

#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

// The child shares this program's memory until its exec, so no handler of this program may run
// in it: every signal waits until the child has put the handled ones back to their default.
// posix_spawn does the same with two calls for each of the 64 signals; here one call asks, and
// only a handled signal takes a second. Ignored signals stay ignored, as across any exec.
// Returns the child; -1 for a start that failed, its errno in failure (a child that could not
// exec is waited for, so that none is left behind).
pid_t startProcess(const char* path, char* const argv[], int& failure) {
    sigset_t everything;
    sigset_t callers;
    sigfillset(&everything);
    pthread_sigmask(SIG_SETMASK, &everything, &callers);
    volatile int execFailure = 0;
    const pid_t pid = vfork();
    if (pid == 0) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction handling {};
            if (sigaction(signal, nullptr, &handling) == 0 && handling.sa_handler != SIG_DFL &&
                handling.sa_handler != SIG_IGN)
                sigaction(signal, &byDefault, nullptr);
        }
        pthread_sigmask(SIG_SETMASK, &callers, nullptr);
        execve(path, argv, environ);
        execFailure = errno;
        _exit(127);
    }
    failure = pid < 0 ? errno : execFailure;
    pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    if (pid > 0 && failure != 0)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    return failure == 0 ? pid : -1;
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
    int failure = 0;
    const pid_t pid = startProcess(path.c_str(), argv.data(), failure);
    if (failure != 0) raiseError(failure == ENOMEM ? ErrorNumber::outOfMemory : ErrorNumber::illegalFunctionCall);
    machine.waitForChild(pid);
}

}  // namespace console
