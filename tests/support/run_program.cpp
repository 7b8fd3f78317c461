// Starting, watching and ending one headless program run.
#include "tests/support/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
constexpr auto kPollStep = std::chrono::milliseconds(5);
// After the program has ended, how long its pipes may stay open in a process it left running.
constexpr auto kDrainLimit = std::chrono::milliseconds(2000);

// The descriptors open in a process, each with what it names.
std::vector<std::string> descriptorsOf(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd/";
    std::vector<std::string> open;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return open;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        char target[256] = {};
        const ssize_t length = readlink((folder + entry->d_name).c_str(), target, sizeof target - 1);
        open.push_back(std::string(entry->d_name) + " " + (length > 0 ? target : "?"));
    }
    closedir(dir);
    return open;
}

// The peak resident memory of a process's own address space so far (VmHWM), in KiB.
long memoryHighWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Reads what is there; false once the pipe has closed.
bool drain(int& fd, std::string& into) {
    if (fd < 0) return false;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    close(fd);
    fd = -1;
    return false;
}

void pollPipes(int (&fds)[2], std::string& out, std::string& err, std::chrono::milliseconds wait) {
    pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (poll(polled, 2, static_cast<int>(wait.count())) <= 0) return;
    if (polled[0].revents != 0) drain(fds[0], out);
    if (polled[1].revents != 0) drain(fds[1], err);
}

}  // namespace

ProgramRun runProgram(const ProgramLaunch& launch) {
    // Viewers orphaned by a killed game come to us while it runs, so that their end can be seen
    // and reaped; other tests of the same process keep the system's way.
    int wasSubreaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &wasSubreaper);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Everything the child needs is made before the fork: after it, it only calls what is safe.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos) env[std::string(entry.substr(0, equals))] = entry.substr(equals + 1);
    }
    for (const char* dropped : {"SKI_MACHINE_FD", "SKI_SCRIPT", "SKI_REPLAY", "SKI_RECORD", "SKI_AUDIO", "SKI_TICK_RATE",
                                "COMSPEC", "DISPLAY"})
        env.erase(dropped);
    env["SKI_HEADLESS"] = "1";
    const fs::path scriptFile = launch.folder.string() + ".script.txt";
    if (!launch.script.empty()) {
        // Beside the folder, not in it: a test may have filled its disk.
        writeText(scriptFile, launch.script);
        env["SKI_SCRIPT"] = fs::absolute(scriptFile).string();
    }
    for (const auto& [name, value] : launch.environment) env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{launch.program.string()};
    argText.insert(argText.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string folder = launch.folder.string();
    const bool dropRights = launch.asUserWithoutRights && geteuid() == 0;

    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
    pid_t pid = 0;
    if (dropRights) {
        // A fork, for the change of user between it and the exec.
        pid = fork();
        if (pid < 0) throw std::runtime_error("cannot fork");
        if (pid == 0) {
            setpgid(0, 0);
            const int nothing = open("/dev/null", O_RDONLY);
            if (nothing < 0 || dup2(nothing, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0 ||
                chdir(folder.c_str()) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        const int failure = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (failure != 0) throw std::runtime_error("cannot start " + argText[0]);
    }
    setpgid(pid, pid);
    close(outPipe[1]);
    close(errPipe[1]);
    int fds[2] = {outPipe[0], errPipe[0]};
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);

    // Until the exec, the child still holds whatever the parent's threads had open.
    std::error_code noProgram;
    const fs::path runningProgram = fs::canonical(launch.program, noProgram);
    bool execed = false;
    ProgramRun outcome;
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        if (!execed) {
            std::error_code gone;
            execed = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", gone) == runningProgram;
        }
        // The exit's own figure would count the pages shared with this process before the exec.
        if (execed) outcome.peakMemoryKb = std::max(outcome.peakMemoryKb, memoryHighWaterKb(pid));
        if (std::vector<std::string> open = execed ? descriptorsOf(pid) : std::vector<std::string>();
            static_cast<int>(open.size()) > outcome.peakDescriptors) {
            outcome.peakDescriptors = static_cast<int>(open.size());
            outcome.peakDescriptorNames = std::move(open);
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (!outcome.killed && launch.killWhen && launch.killWhen(pid)) {
            outcome.killed = true;
            kill(-pid, SIGKILL);
        }
        if (!outcome.timedOut && launch.timeLimit && std::chrono::steady_clock::now() - started > *launch.timeLimit) {
            outcome.timedOut = true;
            kill(-pid, SIGKILL);
        }
        pollPipes(fds, outcome.standardOutput, outcome.standardError, kPollStep);
    }
    outcome.exited = WIFEXITED(status);
    outcome.exitStatus = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const auto drainDeadline = std::chrono::steady_clock::now() + kDrainLimit;
    while ((fds[0] >= 0 || fds[1] >= 0) && std::chrono::steady_clock::now() < drainDeadline)
        pollPipes(fds, outcome.standardOutput, outcome.standardError, kPollStep);
    if (outcome.killed || outcome.timedOut) kill(-pid, SIGKILL);
    // What the group still holds once the game has ended: it gets a moment to finish.
    const auto groupDeadline = std::chrono::steady_clock::now() + kDrainLimit;
    for (;;) {
        while (waitpid(-pid, nullptr, WNOHANG) > 0) {
        }
        outcome.leftProcesses = kill(-pid, 0) == 0;
        if (!outcome.leftProcesses || std::chrono::steady_clock::now() > groupDeadline) break;
        std::this_thread::sleep_for(kPollStep);
    }
    outcome.leftProcesses = outcome.leftProcesses || fds[0] >= 0 || fds[1] >= 0;
    kill(-pid, SIGKILL);
    while (waitpid(-pid, nullptr, WNOHANG) > 0) {
    }
    for (int fd : fds)
        if (fd >= 0) close(fd);
    prctl(PR_SET_CHILD_SUBREAPER, wasSubreaper);
    std::error_code ignored;
    if (!launch.script.empty()) fs::remove(scriptFile, ignored);
    return outcome;
}

bool hasSanitizerReport(const std::string& standardError) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: "})
        if (standardError.find(mark) != std::string::npos) return true;
    return false;
}

ProgramRun runHeadless(const fs::path& program, const fs::path& folder, const std::string& script,
                       const std::map<std::string, std::string>& environment, const std::vector<std::string>& arguments) {
    ProgramLaunch launch;
    launch.program = program;
    launch.folder = folder;
    launch.script = script;
    launch.environment = environment;
    launch.arguments = arguments;
    launch.timeLimit = std::nullopt;
    return runProgram(launch);
}

}  // namespace testsupport
