// Runs the project's programs headless in folders of their own, and reads what they leave.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

ProgramRun runHeadless(const fs::path& program, const fs::path& folder, const std::string& script,
                       const std::map<std::string, std::string>& environment, const std::vector<std::string>& arguments) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) env[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const char* dropped : {"SKI_MACHINE_FD", "SKI_SCRIPT", "SKI_REPLAY", "SKI_RECORD", "SKI_AUDIO", "SKI_TICK_RATE",
                                "COMSPEC", "DISPLAY"})
        env.erase(dropped);
    env["SKI_HEADLESS"] = "1";
    if (!script.empty()) {
        std::ofstream(folder / "script.txt") << script;
        env["SKI_SCRIPT"] = "script.txt";
    }
    for (const auto& [name, value] : environment) env[name] = value;

    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programText = program.string();
    std::vector<std::string> argText{programText};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    const fs::path out = folder / ".stdout", err = folder / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failure = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) throw std::runtime_error("cannot start " + programText);
    int status = 0;
    waitpid(pid, &status, 0);

    ProgramRun run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.standardOutput = readFile(out);
    run.standardError = readFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

}  // namespace testsupport
