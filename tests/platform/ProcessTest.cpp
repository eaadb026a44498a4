#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Process.h"

namespace {

TEST(PlatformProcess, RunProgramAndWaitReportsTheExitStatus) {
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 128 + 15}};
    for (const Case& c : cases) {
        int status = -1;
        ASSERT_EQ(platform::RunProgramAndWait("/bin/sh", {"sh", "-c", c.script}, &status), 0) << c.script;
        EXPECT_EQ(status, c.status) << c.script;
    }
    int status = -1;
    EXPECT_NE(platform::RunProgramAndWait("/no/such/program", {"x"}, &status), 0);
}

TEST(PlatformProcess, EndedChildrenCpuTimeGrowsByWhatAChildSpent) {
    const double before = platform::EndedChildrenCpuSeconds();
    int status = -1;
    // A child that spends processor time: a shell loop of a few hundred thousand steps.
    ASSERT_EQ(platform::RunProgramAndWait("/bin/sh", {"sh", "-c", "i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done"},
                                          &status),
              0);
    EXPECT_EQ(status, 0);
    const double after = platform::EndedChildrenCpuSeconds();
    EXPECT_GT(after - before, 0.02);
    EXPECT_LT(after - before, 60.0);
    // A child that ends at once adds next to nothing.
    ASSERT_EQ(platform::RunProgramAndWait("/bin/sh", {"sh", "-c", "exit 0"}, &status), 0);
    EXPECT_LT(platform::EndedChildrenCpuSeconds() - after, 0.02);
}

}  // namespace
