// Test helper: UTF-8 literals to the Shift-JIS bytes the game uses.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/resources/ResourceWriters.h"

inline std::string Sj(const char* utf8) {
    std::string out;
    EXPECT_TRUE(restools::Utf8ToCp932(utf8, out)) << utf8;
    return out;
}
