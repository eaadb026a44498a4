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

}  // namespace
