// Every test of a program that links this file leaves the balance parameters
// as it found them: a test that changes one and does not put it back changes
// what the tests after it in the same process compute (a war fought later grew
// an officer it would not have grown). The check runs around every test and
// fails the one that leaves a parameter changed, naming the first few.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/AdjustParam.h"

namespace {

class ParamsKeptCheck final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        for (int i = 0; i < kAdjustParamCount; ++i) before_[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::string changed;
        int count = 0;
        for (int i = 0; i < kAdjustParamCount; ++i) {
            const int32_t was = before_[static_cast<std::size_t>(i)];
            const int32_t now = GetAdjustParamValue(i);
            if (was == now) continue;
            if (++count <= 5) changed += " P" + std::to_string(i) + " " + std::to_string(was) + "->" + std::to_string(now);
        }
        EXPECT_EQ(count, 0) << "balance parameters left changed:" << changed;
    }
    std::array<int32_t, kAdjustParamCount> before_{};
};

const bool g_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ParamsKeptCheck);
    return true;
}();

}  // namespace
