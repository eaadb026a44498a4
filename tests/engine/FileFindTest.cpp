/*
 * Runs wildcard searches through CFileFind over a small folder tree mounted in a CFileSystem.
 * FindFirst starts a search and yields its first entry, and FindNext moves on until it returns
 * nonzero. The tests pin down the order of the entries, the matching without regard to case, the
 * details of the current entry, and the error codes for patterns that find nothing or are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/FileFind.h"
#include "engine/FileSystem.h"

namespace zngl {
namespace {

struct EngineFileFindFixture : ::testing::Test {
    test::TempDir tmp;
    CFileSystem fs;
    void SetUp() override {
        // Created in an order unlike the sorted one.
        tmp.Write("prog/QZ/Scenario/scenario2.dat", "22");
        tmp.Write("prog/QZ/Scenario/Scenario10.dat", "1010");
        tmp.Write("prog/QZ/Scenario/Scenario1.DAT", "1");
        tmp.Write("prog/QZ/Scenario/notes.txt", "n");
        tmp.Write("prog/QZ/Scenario/B.dat", "b");
        tmp.Write("prog/QZ/Scenario/a.dat", "a");
        // A folder whose name fits *.dat, which shows that a wildcard search returns folders as
        // well as files.
        tmp.MakeDir("prog/QZ/Scenario/Old.dat");
        ASSERT_EQ(fs.Mount("program", tmp / "prog"), 0);
    }
    // Collects names until a call returns nonzero, so a failed search and one without matches both
    // give an empty list. Dot entries are dropped unless asked for.
    std::vector<std::string> List(const char* pattern, bool skipDots = true) {
        std::vector<std::string> names;
        CFileFind find(&fs);
        for (int r = find.FindFirst(pattern, 0); r == 0; r = find.FindNext())
            if (!skipDots || !find.IsDots()) names.push_back(find.GetFileName());
        return names;
    }
};

TEST_F(EngineFileFindFixture, WildcardSearchInStableOrder) {
    // Names sort without regard to case, so "a" comes before "B". Digits compare as characters and
    // not as numbers: Scenario10 precedes scenario2 because '1' is less than '2', and
    // Scenario1.DAT precedes Scenario10 because '.' is less than '0'.
    const std::vector<std::string> expect = {"a.dat", "B.dat", "Old.dat", "Scenario1.DAT", "Scenario10.dat",
                                             "scenario2.dat"};
    EXPECT_EQ(List("QZ\\Scenario\\*.dat"), expect);
    EXPECT_EQ(List("qz\\scenario\\*.DAT"), expect);  // folder and pattern in any case
    // The question mark stands for exactly one character, which leaves out Scenario10.
    EXPECT_EQ(List("QZ/Scenario/Scenario?.dat"), (std::vector<std::string>{"Scenario1.DAT", "scenario2.dat"}));
    EXPECT_EQ(List("QZ\\Scenario\\notes.txt"), (std::vector<std::string>{"notes.txt"}));
    EXPECT_EQ(List("QZ\\Scenario\\*.bin"), (std::vector<std::string>{}));
    // Same listing every time.
    EXPECT_EQ(List("QZ\\Scenario\\*"), List("QZ\\Scenario\\*"));
}

TEST_F(EngineFileFindFixture, EntryDetailsAndDots) {
    CFileFind find(&fs);
    ASSERT_EQ(find.FindFirst("QZ\\Scenario\\*"), 0);
    std::vector<std::string> dots;
    int dirs = 0;
    do {
        if (find.IsDots()) {
            dots.push_back(find.GetFileName());
            EXPECT_TRUE(find.IsDirectory());
            // In a do-while loop this jumps to the condition, so FindNext still runs and the
            // search moves on.
            continue;
        }
        if (find.IsDirectory()) {
            ++dirs;
            EXPECT_STREQ(find.GetFileName(), "Old.dat");
        }
        if (std::string(find.GetFileName()) == "Scenario10.dat") {
            EXPECT_EQ(find.GetFileSize(), 4u);
            EXPECT_EQ(find.GetFilePath(), "QZ\\Scenario\\Scenario10.dat");
        }
    } while (find.FindNext() == 0);
    EXPECT_EQ(dots, (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(dirs, 1);
    // After the end: no current entry, and FindNext keeps failing.
    EXPECT_NE(find.FindNext(), 0);
    EXPECT_STREQ(find.GetFileName(), "");
    EXPECT_FALSE(find.IsDirectory());
    find.Close();
    EXPECT_NE(find.FindNext(), 0);
}

TEST_F(EngineFileFindFixture, FailuresAndRefusedPatterns) {
    CFileFind find(&fs);
    // One object serves all these searches, so a failed FindFirst must not hinder the next. A
    // missing folder and a folder without matches give the same code, while leaving the mounted
    // tree gives a different one.
    EXPECT_EQ(find.FindFirst("QZ\\Missing\\*.dat"), kFileNotFound);
    EXPECT_EQ(find.FindFirst("QZ\\Scenario\\*.none"), kFileNotFound);
    EXPECT_EQ(find.FindFirst("..\\*"), kPathRefused);
    EXPECT_EQ(find.FindFirst("/etc/*"), kPathRefused);
    EXPECT_EQ(find.FindFirst(""), kFileInvalid);
    EXPECT_EQ(find.FindFirst(nullptr), kFileInvalid);
    EXPECT_EQ(find.FindFirst("QZ\\Scenario\\"), kFileNotFound);  // no name part
    // A pattern without a folder searches the program root.
    ASSERT_EQ(find.FindFirst("Q?"), 0);
    EXPECT_STREQ(find.GetFileName(), "QZ");
    // Without a file system (engine not started) nothing is found.
    CFileFind orphan;
    EXPECT_EQ(orphan.FindFirst("*"), kFileNotFound);
}

}  // namespace
}  // namespace zngl
