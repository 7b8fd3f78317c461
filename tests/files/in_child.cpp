// Running a piece of a test in a child process.
#include "tests/files/in_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/run_time_errors.h"

namespace tests {

namespace {

// Forks a child, lowers its rights if asked, runs the body there and passes its result back as the
// exit status, which has room for 0 to 255 only.
constexpr uid_t kNobody = 65534;
constexpr int kCouldNotDropRights = 250;
constexpr int kUnexpectedException = 251;

}  // namespace

int exitStatusInChild(const std::function<int()>& body, Privilege privilege) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group goes first: once the user is changed, the right to change the group is gone.
        if (privilege == Privilege::unprivileged && geteuid() == 0 &&
            (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(kCouldNotDropRights);
        }
        int status = kUnexpectedException;
        try {
            status = body();
        } catch (...) {
        }
        // Leaves without the exit handlers and buffered output copied from the test program.
        _exit(status);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated.
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int errorNumberInChild(const std::function<void()>& action, Privilege privilege) {
    return exitStatusInChild([&] { return testsupport::errorNumberOf(action); }, privilege);
}

}  // namespace tests
