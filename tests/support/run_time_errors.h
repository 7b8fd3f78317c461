// The number of the run-time error that an action raises, 0 when it raises none, and the file
// it names.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/run_time_error.h"

namespace testsupport {

inline int errorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const console::RunTimeError& error) {
        return error.number;
    }
    return 0;
}

// Nothing when the action raises no run-time error.
inline std::optional<std::string> errorFileNameOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const console::RunTimeError& error) {
        return error.fileName;
    }
    return std::nullopt;
}

}  // namespace testsupport
