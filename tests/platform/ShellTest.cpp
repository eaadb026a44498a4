/*
 * Checks how web pages and documents are handed to an outside opener program. An address or path
 * is first judged by its form or by the file it names, and a refused one gives Rejected. An
 * accepted one is passed to the opener, which the tests replace through VEXOR_OPENER with a script
 * that records its arguments, or with a path that does not exist.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/Clock.h"
#include "TestSupport.h"

namespace {

using platform_test::ScopedEnv;
using platform_test::TempDir;

TEST(Shell, WebAddressTable) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Only http and https with a plain host pass, in any letter case. Spaces, quotes, backquotes
    // and newlines are refused, but '&' is allowed because queries need it, so the opener must not
    // be started through a shell command line.
    const Case cases[] = {
        {"http://www.example.com/", true},
        {"https://example.com", true},
        {"HTTPS://Example.COM/path?q=1&r=2#top", true},
        {"https://example.com:8443/a", true},
        {"https://[2001:db8::1]/x", true},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@example.com/", false},
        {"https://-x.example.com/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"", false},
        {"https://example.com/`id`", false},
        {"https://example.com/$(id)\n", false},
        {"https://example.com:99999999/", false},
        {"https://example.com:/", false},
        {"https://例え.jp/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::IsAcceptableWebAddress(c.url), c.ok) << c.url;
    // Every character here is acceptable; the address of 2120 characters is refused for its length
    // alone.
    EXPECT_FALSE(platform::IsAcceptableWebAddress("https://example.com/" + std::string(2100, 'a')));
    EXPECT_EQ(platform::OpenWebPage("file:///etc/passwd"), platform::ShellResult::Rejected);
}

TEST(Shell, DocumentsMustBeExistingFiles) {
    TempDir tmp;
    // The leading dash is allowed because the path handed back starts with '/', so an opener
    // cannot take it for an option.
    platform_test::WriteFile(tmp / "-manual.txt", "x");
    std::string abs;
    EXPECT_TRUE(platform::IsAcceptableDocument(tmp / "-manual.txt", &abs));
    EXPECT_EQ(abs.front(), '/');
    EXPECT_FALSE(platform::IsAcceptableDocument(tmp / "missing.txt", &abs));
    EXPECT_FALSE(platform::IsAcceptableDocument(tmp.Path(), &abs));  // a folder
    EXPECT_FALSE(platform::IsAcceptableDocument("", &abs));
    EXPECT_EQ(platform::OpenDocument(tmp / "missing.txt"), platform::ShellResult::Rejected);
}

// The opener receives the address as one argument, untouched by any shell.
TEST(Shell, OpenerGetsTheAddressAsOneArgument) {
    TempDir tmp;
    const std::string out = tmp / "args.txt";
    const std::string opener = tmp / "fake-opener";
    // The script records its argument count and first argument. It writes to a side file and then
    // renames it, so the waiting test never reads half an answer.
    platform_test::WriteFile(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$VEXOR_TEST_OUT.tmp\"\n"
                                     "mv \"$VEXOR_TEST_OUT.tmp\" \"$VEXOR_TEST_OUT\"\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    ScopedEnv o("VEXOR_OPENER", opener);
    ScopedEnv t("VEXOR_TEST_OUT", out);
    EXPECT_EQ(platform::OpenerProgram(), opener);

    // Started does not mean the opener has finished, so this polls for about five seconds (500
    // times 10 ms). On timeout it returns an empty string, which fails the comparison.
    auto waitFor = [&out]() {
        for (int i = 0; i < 500; ++i) {
            std::string s = platform_test::ReadFile(out);
            if (!s.empty()) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    };
    const std::string url = "https://example.com/a;b&c=$(touch%20x)|y";
    ASSERT_EQ(platform::OpenWebPage(url), platform::ShellResult::Started);
    EXPECT_EQ(waitFor(), "1|" + url);
    // Without this the next wait would return at once with the web address's answer.
    std::remove(out.c_str());

    // A split at the space would give a count of 2, and a shell would expand $HOME; the expected
    // text has neither.
    const std::string doc = tmp / "two words;$HOME.txt";
    platform_test::WriteFile(doc, "x");
    ASSERT_EQ(platform::OpenDocument(doc), platform::ShellResult::Started);
    EXPECT_EQ(waitFor(), "1|" + doc);
    EXPECT_FALSE(std::filesystem::exists(tmp / "x"));
}

TEST(Shell, MissingOpenerFails) {
    ScopedEnv o("VEXOR_OPENER", "/nonexistent/opener-program");
    // The address itself is acceptable, so the result is Failed, for an opener that cannot be
    // started, and not Rejected.
    EXPECT_EQ(platform::OpenWebPage("https://example.com/"), platform::ShellResult::Failed);
}

}  // namespace
