/*
 * Tests how game paths map onto real files, how a path is split into folder and last name, and how
 * wildcard patterns match names. The path tests share a fixture that builds a fresh temporary tree
 * and hands its two roots to ResolveGamePath, which returns 0 or an error code and writes the real
 * path to an output string. Expected results are paths on disk, so a wrong letter case in the
 * answer counts as a failure. The splitting checks need no files, and the wildcard table runs
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/FileSystem.h"
#include "engine/GamePath.h"

namespace zngl {
namespace {

struct EngineGamePathFixture : ::testing::Test {
    test::TempDir tmp;
    std::vector<MountRoot> roots;
    // Names are written in mixed case on purpose, so that the tests can ask for them in another
    // spelling and see the one on disk come back.
    void SetUp() override {
        tmp.Write("prog/QZ/Scenario/Scenario0.dat", "s0");
        tmp.Write("prog/QZ/Msg/VXRMSG00.VXR", "m");
        tmp.Write("prog/readme.txt", "r");
        tmp.Write("docs/Marbledun/Vexor/SAVEDATAQZ/SaveDat_01.VXR", "save");
        roots = {{"program", tmp / "prog"}, {"user", tmp / "docs"}};
    }
    int Resolve(const std::string& path, PathMode mode, std::string& out) {
        return ResolveGamePath(roots, path, mode, out);
    }
};

TEST_F(EngineGamePathFixture, ResolvesBackslashesAndLetterCase) {
    struct Case {
        std::string path;
        PathMode mode;
        int rc;
        std::string expect;  // relative to the temporary folder; empty when rc != 0
    };
    const std::string docs = tmp / "docs";
    // In Create mode only the last name may be missing. For qz\scenario\NewFile.Dat the existing
    // folders take their spelling from disk (QZ/Scenario) and the new name keeps the caller's,
    // while QZ\Missing\x.dat fails because its folder is absent. An absolute path is accepted when
    // it lies under a root, and the root itself resolves too.
    const Case cases[] = {
        {"QZ\\Scenario\\Scenario0.dat", PathMode::Existing, 0, "prog/QZ/Scenario/Scenario0.dat"},
        {"qz\\SCENARIO\\scenario0.DAT", PathMode::Existing, 0, "prog/QZ/Scenario/Scenario0.dat"},
        {"QZ/Scenario/Scenario0.dat", PathMode::Existing, 0, "prog/QZ/Scenario/Scenario0.dat"},
        {"QZ\\\\Scenario\\.\\Scenario0.dat", PathMode::Existing, 0, "prog/QZ/Scenario/Scenario0.dat"},
        {".\\README.TXT", PathMode::Existing, 0, "prog/readme.txt"},
        {"QZ\\Scenario\\Scenario9.dat", PathMode::Existing, kFileNotFound, ""},
        {"QZ\\Scenario\\Scenario9.dat", PathMode::Create, 0, "prog/QZ/Scenario/Scenario9.dat"},
        {"qz\\scenario\\NewFile.Dat", PathMode::Create, 0, "prog/QZ/Scenario/NewFile.Dat"},
        {"QZ\\Missing\\x.dat", PathMode::Create, kFileNotFound, ""},
        {"readme.txt\\x", PathMode::Existing, kFileNotDirectory, ""},
        {docs + "/Marbledun/Vexor\\savedataqz\\SAVEDAT_01.vxr", PathMode::Existing, 0,
         "docs/Marbledun/Vexor/SAVEDATAQZ/SaveDat_01.VXR"},
        {docs + "\\Marbledun\\Vexor\\SAVEDATAQZ\\SaveDat_02.VXR", PathMode::Create, 0,
         "docs/Marbledun/Vexor/SAVEDATAQZ/SaveDat_02.VXR"},
        {docs, PathMode::Existing, 0, "docs"},
    };
    for (const Case& c : cases) {
        // The preset text makes a call that returns 0 without writing its output fail the
        // comparison below.
        std::string out = "untouched";
        EXPECT_EQ(Resolve(c.path, c.mode, out), c.rc) << c.path;
        if (c.rc == 0) {
            EXPECT_EQ(out, tmp / c.expect) << c.path;
        }
    }
}

TEST_F(EngineGamePathFixture, RefusesPathsThatLeaveTheirRoot) {
    const std::string docs = tmp / "docs";
    // A refusal does not depend on whether the target exists: QZ\..\readme.txt would land on a
    // real file and is still refused. The last entry guards against comparing roots as plain text,
    // since docsX begins with docs but is a different folder.
    const std::string cases[] = {
        "..\\docs\\Marbledun",
        "QZ\\..\\readme.txt",  // stays inside, but ".." is never followed
        "QZ/../../etc/passwd",
        "/etc/passwd",
        "\\etc\\passwd",
        "C:\\Windows\\win.ini",
        "c:readme.txt",
        docs + "/../prog/readme.txt",
        docs + "\\..\\..",
        tmp / "docsX/file",  // shares the root's prefix but is another folder
    };
    for (const std::string& path : cases) {
        std::string out;
        EXPECT_EQ(Resolve(path, PathMode::Existing, out), kPathRefused) << path;
        EXPECT_EQ(Resolve(path, PathMode::Create, out), kPathRefused) << path;
    }
    std::string out;
    EXPECT_EQ(Resolve("", PathMode::Existing, out), kFileInvalid);
    // The explicit length keeps the zero byte inside the string; built from the literal alone, it
    // would end after "a".
    EXPECT_EQ(Resolve(std::string("a\0b", 3), PathMode::Existing, out), kFileInvalid);
    // With no roots to search, a well-formed relative path is reported as not found, not as
    // refused.
    EXPECT_EQ(ResolveGamePath({}, "readme.txt", PathMode::Existing, out), kFileNotFound);
}

TEST_F(EngineGamePathFixture, ExactSpellingWinsAndTiesAreStable) {
    // These two names differ only in case, so the test needs a file system that keeps them as
    // separate files.
    tmp.Write("prog/Data/file.bin", "lower");
    tmp.Write("prog/Data/FILE.BIN", "upper");
    std::string out;
    ASSERT_EQ(Resolve("Data\\FILE.BIN", PathMode::Existing, out), 0);
    EXPECT_EQ(out, tmp / "prog/Data/FILE.BIN");
    ASSERT_EQ(Resolve("Data\\file.bin", PathMode::Existing, out), 0);
    EXPECT_EQ(out, tmp / "prog/Data/file.bin");
    // File.Bin equals neither name exactly, so the tie is settled by bytes: F (0x46) sorts before
    // f (0x66). The answer therefore doesn't hang on the order in which the folder is listed.
    ASSERT_EQ(Resolve("Data\\File.Bin", PathMode::Existing, out), 0);
    EXPECT_EQ(out, tmp / "prog/Data/FILE.BIN");  // first in byte order among the case variants
}

TEST_F(EngineGamePathFixture, ShiftJisSecondByteIsNotASeparator) {
    // "表" in Shift-JIS is 0x95 0x5C: its second byte is a backslash.
    const std::string hyo = "\x95\x5C";
    tmp.MakeDir("prog/QZ");
    std::string out;
    // If the second byte were taken for a separator, the path would name a folder 0x95 that
    // doesn't exist, and Create would fail.
    ASSERT_EQ(Resolve("QZ\\" + hyo + ".dat", PathMode::Create, out), 0);
    EXPECT_EQ(out, tmp / ("prog/QZ/" + hyo + ".dat"));
    std::string_view dir, last;
    // A named string, because dir and last are views and own no bytes themselves.
    const std::string path = "QZ\\" + hyo + "x.dat";
    SplitGamePath(path, dir, last);
    EXPECT_EQ(dir, "QZ\\");
    EXPECT_EQ(last, hyo + "x.dat");
    // Valid UTF-8 is split bytewise (its bytes never look like separators).
    SplitGamePath("a/\xE3\x81\x82/b.txt", dir, last);
    // Read as Shift-JIS, 0x82 would be a lead byte and would swallow the slash after it, so the
    // split has to recognise UTF-8 first. The folder part keeps its trailing separator.
    EXPECT_EQ(dir, "a/\xE3\x81\x82/");
    EXPECT_EQ(last, "b.txt");
}

TEST(EngineWildcard, Matches) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The pattern must cover the whole name, and case is ignored. A question mark takes exactly
    // one character: in E.evs it uses up the dot, leaving "evs", which can't match ".evs". A star
    // may take nothing, but *.* still demands a dot.
    const Case cases[] = {
        {"*.dat", "Scenario0.dat", true},   {"*.dat", "Scenario0.DAT", true}, {"*.dat", "Scenario0.dat2", false},
        {"*", "anything", true},            {"*", "", true},                  {"E?*.evs", "EC12.evs", true},
        {"E?*.evs", "E.evs", false},        {"Save??.vxr", "Save01.VXR", true}, {"Save??.vxr", "Save1.vxr", false},
        {"a*b*c", "aXXbYYc", true},         {"a*b*c", "aXXbYY", false},       {"*.*", "noext", false},
        {"**x", "abx", true},               {"?", "", false},                 {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

}  // namespace
}  // namespace zngl
