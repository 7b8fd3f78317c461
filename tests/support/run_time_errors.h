// The number of the run-time error that an action raises, 0 when it raises none.
#pragma once

#include <functional>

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

}  // namespace testsupport
