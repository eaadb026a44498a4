/*
 * Runs the text parsers behind the system information on fixed strings, then the real reader once
 * on the host. The parsers take whole file contents or a locale name as a string, so odd input
 * needs no prepared files. The last test can ask only for what holds on an ordinary machine, such
 * as non-empty names and no more memory available than in total.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, ParsesCpuInfo) {
    // The first model name wins: the later "other" of processor 1 must not replace it.
    EXPECT_EQ(platform::ParseCpuModel("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) "
                                      "CPU @ 2.20GHz\nprocessor\t: 1\nmodel name\t: other\n"),
              "Intel(R) Xeon(R) CPU @ 2.20GHz");
    // Without a model name line the Hardware line is the fallback.
    EXPECT_EQ(platform::ParseCpuModel("processor : 0\nHardware : Raspberry Pi\n"), "Raspberry Pi");
    EXPECT_EQ(platform::ParseCpuModel("garbage without colons"), "");
    EXPECT_EQ(platform::ParseCpuModel(""), "");
}

TEST(SystemInfo, ParsesMemInfo) {
    uint64_t total = 1, avail = 1;
    ASSERT_TRUE(platform::ParseMemInfo("MemTotal:       16318412 kB\nMemFree: 1 kB\nMemAvailable:    8159206 kB\n",
                                       total, avail));
    // kB become MiB rounded down: 16318412 / 1024 is 15935.95, giving 15935.
    EXPECT_EQ(total, 15935u);
    EXPECT_EQ(avail, 7967u);
    // The 42 is a marker: after a missing field, a non-number and an overflowing number, total
    // must still hold it.
    total = avail = 42;
    EXPECT_FALSE(platform::ParseMemInfo("MemTotal: 100 kB\n", total, avail));
    EXPECT_FALSE(platform::ParseMemInfo("MemTotal: x kB\nMemAvailable: 5 kB\n", total, avail));
    EXPECT_FALSE(platform::ParseMemInfo("MemTotal: 99999999999999999999999 kB\nMemAvailable: 5 kB\n", total, avail));
    EXPECT_EQ(total, 42u);
}

TEST(SystemInfo, ParsesOsReleaseAndLocale) {
    EXPECT_EQ(platform::ParseOsRelease("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(platform::ParseOsRelease("NAME=Arch\n"), "Arch");
    EXPECT_EQ(platform::ParseOsRelease(""), "");
    EXPECT_EQ(platform::LanguageFromLocale("ja_JP.UTF-8"), "ja_JP");
    EXPECT_EQ(platform::LanguageFromLocale("de_DE@euro"), "de_DE");
    // C and POSIX name no language, so the result is empty.
    EXPECT_EQ(platform::LanguageFromLocale("C.UTF-8"), "");
    EXPECT_EQ(platform::LanguageFromLocale("POSIX"), "");
}

TEST(SystemInfo, ReadsThisMachine) {
    platform::SystemInfo info;
    platform::ReadSystemInfo(info);
    EXPECT_FALSE(info.processor.empty());
    EXPECT_FALSE(info.osName.empty());
    EXPECT_FALSE(info.kernel.empty());
    EXPECT_EQ(info.pointerBits, static_cast<int32_t>(sizeof(void*) * 8));
    EXPECT_GT(info.logicalProcessors, 0u);
    EXPECT_GT(info.totalMemoryMiB, 0u);
    EXPECT_LE(info.availableMemoryMiB, info.totalMemoryMiB);
}

}  // namespace
