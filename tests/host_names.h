#pragma once

// The name of a simulated host's test case: its description with every character that a
// test's name may not hold made '_'.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <typename Host>
std::string hostTestName(const testing::TestParamInfo<Host>& param) {
    std::string name;
    for (const char c : std::string(param.param.name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}
