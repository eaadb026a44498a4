/*
 * Checks how the program's folders are chosen from an override, environment variables, the XDG
 * settings and built-in defaults, and how folders are created and paths joined. Most tests set
 * variables for one scope, ask for a folder and compare the whole path. Variables that rank higher
 * are unset first, so that the environment of the test run cannot decide the result. Files and
 * folders are made below a temporary folder. The program folder override is no environment
 * variable and has to be reset by hand.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"

namespace {

using platform_test::ScopedEnv;
using platform_test::TempDir;

TEST(Folders, ProgramFolderPrefersOptionThenEnvironmentThenExecutable) {
    ScopedEnv data("VEXOR_DATA", std::nullopt);
    // Ends any override set earlier, so the executable's folder can be seen as the last choice.
    platform::SetProgramFolderOverride("");
    const std::string exe = platform::ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(platform::ProgramFolder(), exe);
    {
        ScopedEnv env("VEXOR_DATA", "/srv/vexor-data/");
        // The trailing slash of the variable is dropped, so callers can append a slash and a name.
        EXPECT_EQ(platform::ProgramFolder(), "/srv/vexor-data");
        platform::SetProgramFolderOverride("/opt/game");
        EXPECT_EQ(platform::ProgramFolder(), "/opt/game");
        // Without the override the variable counts again. The reset also keeps the override from
        // reaching later tests, as no scope object undoes it.
        platform::SetProgramFolderOverride("");
        EXPECT_EQ(platform::ProgramFolder(), "/srv/vexor-data");
    }
}

TEST(Folders, DocumentsFolderTable) {
    TempDir tmp;
    const std::string home = tmp / "home";
    const std::string config = tmp / "cfg";
    // The folder must exist before user-dirs.dirs is written into it. The home folder is not
    // created here, as the lookup returns a path without needing the folder.
    ASSERT_TRUE(platform::CreateDirectories(config));
    ScopedEnv h("HOME", home);
    ScopedEnv x("XDG_CONFIG_HOME", config);
    {
        ScopedEnv d("VEXOR_DOCUMENTS", std::nullopt);
        // No user-dirs.dirs: ~/Documents.
        EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents");
        // The XDG entry with $HOME.
        platform_test::WriteFile(config + "/user-dirs.dirs",
                                 "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/書類\"\n");
        // $HOME is replaced by the variable's value, the comment line and the desktop entry are
        // passed over, and the non-ASCII name comes through unchanged.
        EXPECT_EQ(platform::DocumentsFolder(), home + "/書類");
        // An absolute entry.
        platform_test::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n");
        EXPECT_EQ(platform::DocumentsFolder(), "/data/docs");
        // Relative or home-only entries are not documents folders.
        platform_test::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"docs\"\n");
        EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents");
        platform_test::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
        // This entry names the home folder itself, so the default below it is used instead.
        EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents");
    }
    // The file still holds the home-only entry, which would give home/Documents. Getting tmp/docs
    // shows that the variable goes before the file.
    ScopedEnv d("VEXOR_DOCUMENTS", tmp / "docs");
    EXPECT_EQ(platform::DocumentsFolder(), tmp / "docs");
}

TEST(Folders, ConfigAndStateFoldersFollowTheEnvironment) {
    TempDir tmp;
    ScopedEnv h("HOME", tmp / "home");
    {
        ScopedEnv c("VEXOR_CONFIG", std::nullopt);
        ScopedEnv x("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(platform::ConfigFolder(), tmp / "home/.config/vexorqz");
        // Declared after x in the same scope, so it overrides x now and is undone first at the end
        // of the block.
        ScopedEnv x2("XDG_CONFIG_HOME", tmp / "xdg");
        EXPECT_EQ(platform::ConfigFolder(), tmp / "xdg/vexorqz");
        ScopedEnv c2("VEXOR_CONFIG", tmp / "mine");
        // VEXOR_CONFIG is the folder itself and is used as given, while vexorqz is added below an
        // XDG folder.
        EXPECT_EQ(platform::ConfigFolder(), tmp / "mine");
    }
    {
        ScopedEnv s("VEXOR_STATE", std::nullopt);
        ScopedEnv x("XDG_STATE_HOME", std::nullopt);
        EXPECT_EQ(platform::StateFolder(), tmp / "home/.local/state/vexorqz");
        ScopedEnv x2("XDG_STATE_HOME", tmp / "st");
        EXPECT_EQ(platform::StateFolder(), tmp / "st/vexorqz");
    }
    {
        ScopedEnv r("XDG_RUNTIME_DIR", tmp / "run");
        EXPECT_EQ(platform::RuntimeFolder(), tmp / "run/vexorqz");
        ScopedEnv r2("XDG_RUNTIME_DIR", std::nullopt);
        ScopedEnv c("VEXOR_CONFIG", tmp / "c");
        // Without a runtime folder the config folder takes its place, here the value of
        // VEXOR_CONFIG with nothing added.
        EXPECT_EQ(platform::RuntimeFolder(), tmp / "c");
    }
}

TEST(Folders, CreateDirectoriesMakesParentsAndRefusesFiles) {
    TempDir tmp;
    // The trailing slash is deliberate: it must not add an empty last part or make the call fail.
    const std::string deep = tmp / "a/b/c/";
    EXPECT_TRUE(platform::CreateDirectories(deep));
    struct stat st{};
    ASSERT_EQ(stat((tmp / "a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(platform::CreateDirectories(deep));  // already there
    platform_test::WriteFile(tmp / "file", "x");
    // An existing path is a success only if it is a folder. A plain file is refused as the target
    // and, in the next line, as a parent.
    EXPECT_FALSE(platform::CreateDirectories(tmp / "file"));
    EXPECT_FALSE(platform::CreateDirectories(tmp / "file/sub"));
    EXPECT_FALSE(platform::CreateDirectories(""));
}

TEST(Folders, JoinPathUsesOneSeparator) {
    // Slashes on both sides become one, and a missing slash is added, so callers need not check
    // how either part ends or begins.
    EXPECT_EQ(platform::JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(platform::JoinPath("/a", "b/c"), "/a/b/c");
    EXPECT_EQ(platform::JoinPath("/a", ""), "/a");
    EXPECT_EQ(platform::JoinPath("", "x"), "/x");
}

}  // namespace
