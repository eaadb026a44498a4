#include "engine/FileSystem.h"
#include "frame/system/File.h"
#include "frame/system/LnkFile.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "tests/frame/FrameTestEnv.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class FramePathsTest : public FrameTest {};

TEST_F(FramePathsTest, KindTable) {
    struct Case {
        int kind;
        bool underDocs;  // else under the program folder
        const char* rest;
    };
    const std::vector<Case> cases = {
        {kPathProgram, false, "\\f.dat"},
        {kPathData, false, "\\f.dat"},
        {kPathSave, true, "\\Marbledun\\Vexor\\SAVEDATAQZ\\f.dat"},
        {kPathEdit, true, "\\Marbledun\\Vexor\\EDITQZ\\f.dat"},
        {kPathExchangePerson, true, "\\Marbledun\\Vexor\\EXCHANGEQZ\\PERSON\\f.dat"},
        {kPathParts, true, "\\Marbledun\\Vexor\\PARTS\\f.dat"},
        {kPathUserData, true, "\\Marbledun\\Vexor\\f.dat"},
        {kPathScenario, true, "\\Marbledun\\Vexor\\SCENARIOQZ\\f.dat"},
        {kPathPrevTitlePerson, true, "\\LUMA\\Tolva\\TPrsn\\f.dat"},
        {kPathBaseSave, true, "\\Marbledun\\Vexor\\SAVEDATA\\f.dat"},
        {kPathExchangeItem, true, "\\Marbledun\\Vexor\\EXCHANGEQZ\\ITEM\\f.dat"},
        {kPathBaseEdit, true, "\\Marbledun\\Vexor\\EDIT\\f.dat"},
        {kPathBaseExchange, true, "\\Marbledun\\Vexor\\EXCHANGE\\f.dat"},
    };
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(kPathKindCount));
    for (const Case& c : cases) {
        EXPECT_EQ(MakePath(c.kind, "f.dat"), (c.underDocs ? docs : data) + c.rest) << "kind " << c.kind;
    }
    EXPECT_EQ(MakePath(-1, "f.dat"), "");
    EXPECT_EQ(MakePath(kPathKindCount, "f.dat"), "");
    EXPECT_EQ(MakePath(kPathSave, nullptr), "");
}

TEST_F(FramePathsTest, NamedBuildersAndMissingDocuments) {
    EXPECT_EQ(std::string(MakeProgramPath("QZ\\Scenario\\Scenario1.dat")), data + "\\QZ\\Scenario\\Scenario1.dat");
    EXPECT_EQ(std::string(MakeSaveDataPath("sdataQZ.vxr")), docs + "\\Marbledun\\Vexor\\SAVEDATAQZ\\sdataQZ.vxr");
    EXPECT_EQ(std::string(MakeBaseSaveDataPath("sdata.vxr")), docs + "\\Marbledun\\Vexor\\SAVEDATA\\sdata.vxr");
    EXPECT_EQ(std::string(MakePrevTitlePersonPath("a.tlq")), docs + "\\LUMA\\Tolva\\TPrsn\\a.tlq");
    // Two builders keep their own buffers.
    const char* a = MakeSaveDataPath("a");
    const char* b = MakeEditDataPath("b");
    EXPECT_NE(std::string(a), std::string(b));

    unsetenv("VEXOR_DOCUMENTS");
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_STREQ(MakeSaveDataPath("x"), "") << "no documents folder: an empty text";
    EXPECT_EQ(std::string(MakeProgramPath("x")), data + "\\x") << "the program folder does not need it";
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
}

TEST_F(FramePathsTest, UserFoldersAreCreated) {
    std::string failed;
    ASSERT_TRUE(CreateUserDataFolders(&failed)) << failed;
    for (const char* f : {"SAVEDATAQZ", "EDITQZ", "EXCHANGEQZ/PERSON", "EXCHANGEQZ/ITEM", "PARTS", "SCENARIOQZ"}) {
        EXPECT_TRUE(Exists(docs + "/Marbledun/Vexor/" + f)) << f;
    }
}

TEST_F(FramePathsTest, UnwritableDocumentsFolderFails) {
    // A file where the documents folder should be: nothing can be made below it.
    const std::string blocker = root + "/blocker";
    WriteFile(blocker, "x");
    setenv("VEXOR_DOCUMENTS", blocker.c_str(), 1);
    std::string failed;
    EXPECT_FALSE(CreateUserDataFolders(&failed));
    EXPECT_NE(failed.find("SAVEDATAQZ"), std::string::npos);
}

TEST_F(FramePathsTest, NativePathOfABuiltPath) {
    WriteFile(data + "/QZ/Help/a.chm", "x");
    EXPECT_EQ(ToNativePath(MakeProgramPath("QZ\\Help\\a.chm")), data + "/QZ/Help/a.chm");
    StartEngine();
    EXPECT_EQ(ToNativePath(MakeProgramPath("qz\\HELP\\A.chm")), data + "/QZ/Help/a.chm") << "letter case resolved";
}

class FrameFileTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        SetLogTimeSource(FixedLogTime);
        ASSERT_TRUE(GetErrLog().Open(data, ""));
        ASSERT_TRUE(CreateUserDataFolders());
        StartEngine();
    }
    std::string LogText() {
        GetErrLog().Close();
        return ReadFile(data + "/Vexor.log");
    }
};

TEST_F(FrameFileTest, WriteThenReadBackInTheSaveFolder) {
    const char payload[] = "0123456789";
    {
        CFile f;
        ASSERT_TRUE(f.OpenWrite("slot.vxr", 1, kPathSave));
        uint32_t n = 0;
        EXPECT_EQ(f.Write(payload, 10, &n), 1);
        EXPECT_EQ(n, 10u);
        EXPECT_EQ(f.Close(), 1);
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(f.Close(), 0) << "nothing left to close";
    }
    EXPECT_EQ(ReadFile(docs + "/Marbledun/Vexor/SAVEDATAQZ/slot.vxr"), "0123456789");
    CFile f;
    ASSERT_TRUE(f.OpenRead("SLOT.VXR", 1, kPathSave)) << "names match without regard to case";
    EXPECT_EQ(f.GetSize(), 10u);
    char buf[16] = {};
    uint32_t n = 0;
    EXPECT_EQ(f.Seek(4), 4u);
    EXPECT_EQ(f.Read(buf, 3, &n), 1);
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_EQ(f.Read(buf, 8, &n), 0) << "a short read is not success";
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(f.Seek(2, 2), 12u) << "from the end";
    int64_t t = 0;
    EXPECT_TRUE(f.GetTime(t));
    EXPECT_GT(t, 1500000000);
}

TEST_F(FrameFileTest, FailedOpensAreLoggedWithCodeAndPath) {
    CFile f;
    EXPECT_FALSE(f.OpenRead("missing.vxr", 1, kPathSave));
    EXPECT_EQ(f.GetLastError(), 2);
    EXPECT_FALSE(f.OpenWrite("..\\escape.vxr", 1, kPathSave)) << "a name may not leave its folder";
    const std::string log = LogText();
    EXPECT_NE(log.find("01/02 03:04:05\tfailed(err [2]) to open " + docs +
                       "\\Marbledun\\Vexor\\SAVEDATAQZ\\missing.vxr to read\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("to open " + docs + "\\Marbledun\\Vexor\\SAVEDATAQZ\\..\\escape.vxr to write\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(Exists(docs + "/Marbledun/Vexor/escape.vxr"));
}

TEST_F(FrameFileTest, OperationsOnAClosedFileFail) {
    CFile f;
    char buf[4];
    EXPECT_EQ(f.Read(buf, 4), 0);
    EXPECT_EQ(f.Write(buf, 4), 0);
    EXPECT_EQ(f.Seek(1), 0u);
    EXPECT_EQ(f.GetSize(), 0u);
    int64_t t = 0;
    EXPECT_FALSE(f.GetTime(t));
}

// A null buffer moves nothing: with a size it fails as a bad handle and
// leaves the position; with size 0 it is an empty, successful move.
TEST_F(FrameFileTest, ANullBufferMovesNothing) {
    {
        CFile f;
        ASSERT_TRUE(f.OpenWrite("null.vxr", 1, kPathSave));
        uint32_t n = 77;
        EXPECT_EQ(f.Write(nullptr, 4, &n), 0);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(f.GetLastError(), zngl::kFileBadHandle);
        n = 77;
        EXPECT_EQ(f.Write(nullptr, 0, &n), 1);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(f.GetLastError(), 0);
        EXPECT_EQ(f.Write("AB", 2, &n), 1);
        EXPECT_EQ(f.Close(), 1);
    }
    EXPECT_EQ(ReadFile(docs + "/Marbledun/Vexor/SAVEDATAQZ/null.vxr"), "AB");
    CFile f;
    ASSERT_TRUE(f.OpenRead("null.vxr", 1, kPathSave));
    uint32_t n = 77;
    EXPECT_EQ(f.Read(nullptr, 2, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(f.GetLastError(), zngl::kFileBadHandle);
    n = 77;
    EXPECT_EQ(f.Read(nullptr, 0, &n), 1);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(f.GetLastError(), 0);
    char buf[2] = {};
    EXPECT_EQ(f.Read(buf, 2, &n), 1) << "the null reads did not move the position";
    EXPECT_EQ(std::string(buf, 2), "AB");
}

std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(v >> (8 * k));
    return s;
}

TEST_F(FrameFileTest, LnkDirectoryTable) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        uint32_t count;
    };
    const std::string body(40, 'b');
    const std::vector<Case> cases = {
        // head (8 bytes: anything, count), offsets (count + 1), data
        {"good", "HEAD" + Le32(2) + Le32(20) + Le32(30) + Le32(40) + std::string(20, 'd'), true, 2},
        {"empty", "HEAD" + Le32(0) + Le32(12), true, 0},
        {"count too large", "HEAD" + Le32(1000000) + Le32(12) + Le32(12), false, 0},
        {"count wraps", "HEAD" + Le32(0xFFFFFFFFu) + Le32(12), false, 0},
        {"offset past end", "HEAD" + Le32(1) + Le32(16) + Le32(999), false, 0},
        {"short head", "HEAD", false, 0},
    };
    for (const Case& c : cases) {
        WriteFile(data + "/lnk.bin", c.bytes);
        CLnkFile f;
        ASSERT_TRUE(f.OpenRead("lnk.bin", 1, kPathProgram)) << c.name;
        EXPECT_EQ(f.ReadDirectory(), c.ok) << c.name;
        EXPECT_EQ(f.GetSectionCount(), c.count) << c.name;
        EXPECT_EQ(f.GetOffsets() != nullptr, c.ok) << c.name;
    }
    WriteFile(data + "/lnk.bin", cases[0].bytes);
    CLnkFile f;
    ASSERT_TRUE(f.OpenRead("lnk.bin", 1, kPathProgram));
    ASSERT_TRUE(CLnkFile::ReadDirectory(&f));
    uint32_t off = 0, size = 0;
    EXPECT_TRUE(f.GetSection(1, off, size));
    EXPECT_EQ(off, 30u);
    EXPECT_EQ(size, 10u);
    EXPECT_FALSE(f.GetSection(2, off, size));
}

}  // namespace
