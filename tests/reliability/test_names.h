// The running test's suite and name, fit for a folder name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace reliability {

inline std::string currentTestName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

}  // namespace reliability
