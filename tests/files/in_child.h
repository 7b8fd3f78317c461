// Running a piece of a test in a child process: for limits and users that must not touch the
// test program itself.
#pragma once

#include <functional>

namespace tests {

enum class Privilege { asIs, unprivileged };

// The child's exit status, or -1 when it did not exit by itself. An unprivileged child runs
// under a user without rights to others' files, so that file permissions apply even to root.
int exitStatusInChild(const std::function<int()>& body, Privilege privilege = Privilege::asIs);

// The number of the run-time error that the action raises in a child (0 for none).
int errorNumberInChild(const std::function<void()>& action, Privilege privilege = Privilege::asIs);

}  // namespace tests
