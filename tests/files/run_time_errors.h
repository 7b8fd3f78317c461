// The run-time error number that an action raises, 0 for none.
#pragma once

#include <functional>

#include "console/run_time_error.h"

namespace tests {

inline int errorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const console::RunTimeError& error) {
        return error.number;
    }
    return 0;
}

}  // namespace tests
