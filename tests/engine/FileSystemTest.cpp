/*
 * Tests CFileSystem on a temporary tree with a read-only style program folder and a documents
 * folder, both mounted as roots. Paths are opened under those roots into handles, which then carry
 * reads, writes, seeks and ranges until they are closed. The main rules checked are that paths
 * outside the roots and stale handles are refused, and that an open which replaces a file leaves
 * the old content on disk until a successful close.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/FileSystem.h"

namespace zngl {
namespace {

struct EngineFileSystemFixture : ::testing::Test {
    test::TempDir tmp;
    CFileSystem fs;
    void SetUp() override {
        tmp.Write("prog/QZ/Scenario/Scenario0.dat", "0123456789");
        tmp.MakeDir("docs/SAVEDATAQZ");
        ASSERT_EQ(fs.Mount("program", tmp / "prog"), 0);
        ASSERT_EQ(fs.Mount("user", tmp / "docs/"), 0);
    }
    // Reads from the handle's current position to the end and leaves it there, so a second call
    // needs a Seek first. The 7-byte buffer makes the 10-byte sample take several reads: 7, 3,
    // then 0. An error ends the loop just as the end of the file does.
    std::string ReadAll(FileHandle h) {
        std::string out;
        char buf[7];
        std::size_t got = 0;
        while (fs.Read(h, buf, sizeof buf, &got) == 0 && got) out.append(buf, got);
        return out;
    }
};

TEST_F(EngineFileSystemFixture, MountsAreCheckedAndListed) {
    EXPECT_EQ(fs.Mount("program", tmp / "docs"), kFileInvalid);  // name taken
    EXPECT_EQ(fs.Mount("", tmp / "docs"), kFileInvalid);
    EXPECT_EQ(fs.Mount("x", tmp / "missing"), kFileNotFound);
    EXPECT_EQ(fs.Mount("x", tmp / "prog/QZ/Scenario/Scenario0.dat"), kFileNotDirectory);
    EXPECT_EQ(fs.GetMountRoot("user"), tmp / "docs");  // trailing '/' dropped
    // The four refused mounts above must leave no entry behind.
    ASSERT_EQ(fs.GetMounts().size(), 2u);
    EXPECT_EQ(fs.GetMounts()[0].name, "program");
    EXPECT_EQ(fs.Unmount("user"), 0);
    EXPECT_EQ(fs.Unmount("user"), kFileNotFound);
    FileHandle h;
    EXPECT_EQ(fs.Open((tmp / "docs/SAVEDATAQZ/a.bin").c_str(), 6, 2, &h), kPathRefused);  // no longer a root
}

// In the access value 1 reads, 2 writes, 4 creates or replaces, and 8 together with 4 keeps a file
// that is already there. The other tests' 6 is therefore 2 | 4, a replacing write.
TEST_F(EngineFileSystemFixture, OpenModeTable) {
    struct Case {
        const char* name;
        uint32_t access;
        bool exists;          // whether the file is there before the open
        int rc;               // expected result
        const char* after;    // expected content after writing "AB" (null: no write / not checked)
    };
    // The expected content tells the two kinds of write apart: "AB" written over the start of
    // "old-content" gives "ABd-content", while a replaced file holds just "AB".
    const Case cases[] = {
        {"read existing", 1, true, 0, nullptr},
        {"read missing", 1, false, kFileNotFound, nullptr},
        {"read with create bits still needs the file", 1 | 4, false, kFileNotFound, nullptr},
        {"write existing", 2, true, 0, "ABd-content"},
        {"write missing", 2, false, kFileNotFound, nullptr},
        {"write create replaces", 2 | 4, true, 0, "AB"},
        {"write create new", 2 | 4, false, 0, "AB"},
        {"write open-or-create keeps", 2 | 4 | 8, true, 0, "ABd-content"},
        {"write open-or-create new", 2 | 4 | 8, false, 0, "AB"},
        {"read-write existing", 3, true, 0, "ABd-content"},
        {"read-write create replaces", 3 | 4, true, 0, "AB"},
        {"no access bits", 0, true, kFileInvalid, nullptr},
        {"only create bits", 4 | 8, true, kFileInvalid, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own file, so nothing carries over from the one before. The increment
        // happens here, which is why the disk name below uses n - 1.
        const std::string rel = "SAVEDATAQZ\\file" + std::to_string(n++) + ".bin";
        const std::string disk = "docs/SAVEDATAQZ/file" + std::to_string(n - 1) + ".bin";
        if (c.exists) tmp.Write(disk, "old-content");
        // The path joins a host root to a tail with backslashes, so Open has to accept both
        // separators in one path.
        const std::string path = tmp / "docs" + "\\" + rel;
        // A value other than kNoFileHandle, so the check after a failed open proves that Open
        // reset it.
        FileHandle h = 12345;
        const int rc = fs.Open(path.c_str(), c.access, 2, &h, 0, 0);
        ASSERT_EQ(rc, c.rc) << c.name;
        if (rc != 0) {
            EXPECT_EQ(h, kNoFileHandle) << c.name;
            EXPECT_EQ(tmp.Exists(disk), c.exists) << c.name;
            continue;
        }
        EXPECT_TRUE(IsFileHandleValid(h)) << c.name;
        EXPECT_EQ(fs.GetState(h), kFileStateIdle);
        EXPECT_FALSE(fs.IsBusy(h));
        std::size_t moved = 0;
        if (c.access & 2) {
            ASSERT_EQ(fs.Write(h, "AB", 2, &moved), 0) << c.name;
            EXPECT_EQ(moved, 2u);
        } else {
            EXPECT_EQ(fs.Write(h, "AB", 2, &moved), kFileBadHandle) << c.name;  // read-only handle
            EXPECT_EQ(moved, 0u);
        }
        if (!(c.access & 1)) {
            char b;
            EXPECT_EQ(fs.Read(h, &b, 1, &moved), kFileBadHandle) << c.name;
        }
        EXPECT_EQ(fs.CloseHandle(h), 0) << c.name;
        EXPECT_EQ(fs.GetState(h), kFileStateNone);
        if (c.after) {
            // Read back after CloseHandle, because a replacing write reaches its final name at the
            // close.
            EXPECT_EQ(tmp.Read(disk), c.after) << c.name;
        }
    }
    EXPECT_EQ(fs.GetOpenCount(), 0u);
}

TEST_F(EngineFileSystemFixture, ReadSeekAndInfo) {
    FileHandle h;
    ASSERT_EQ(fs.Open("qz\\scenario\\SCENARIO0.DAT", 1, 5, &h), 0);
    FileInfo info;
    ASSERT_EQ(fs.GetInfo(h, &info), 0);
    EXPECT_EQ(info.size, 10u);
    EXPECT_EQ(info.deviceKind, kDeviceLocalDisk);
    char buf[16] = {};
    std::size_t got = 0;
    // These four bytes leave the position at 4, so the seek by 2 lands on 6 and just four of the
    // next sixteen bytes asked for exist.
    ASSERT_EQ(fs.Read(h, buf, 4, &got, 0), 0);
    EXPECT_EQ(std::string(buf, got), "0123");
    uint64_t pos = 99;
    ASSERT_EQ(fs.Seek(h, 2, kSeekCurrent, &pos), 0);
    EXPECT_EQ(pos, 6u);
    ASSERT_EQ(fs.Read(h, buf, 16, &got), 0);
    EXPECT_EQ(std::string(buf, got), "6789");  // short read at the end
    // At the end a read succeeds with zero bytes instead of failing; ReadAll relies on this to
    // stop.
    ASSERT_EQ(fs.Read(h, buf, 16, &got), 0);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(fs.Seek(h, -3, kSeekEnd, &pos), 0);
    EXPECT_EQ(pos, 7u);
    ASSERT_EQ(fs.Seek(h, 1, kSeekBegin, nullptr), 0);
    ASSERT_EQ(fs.Read(h, buf, 1, &got), 0);
    EXPECT_EQ(buf[0], '1');
    // 10 - 20 would lie before the start of the file, so the seek is refused and not clamped to 0.
    EXPECT_EQ(fs.Seek(h, -20, kSeekEnd, &pos), kFileInvalid);
    EXPECT_EQ(fs.Seek(h, INT64_MAX, kSeekEnd, &pos), kFileInvalid);  // overflow
    EXPECT_EQ(fs.Seek(h, 0, 7, &pos), kFileInvalid);
    EXPECT_EQ(fs.Close(h), 0);
    EXPECT_EQ(fs.Close(h), kFileBadHandle);  // closed twice
}

TEST_F(EngineFileSystemFixture, BadHandlesAreRefused) {
    char b;
    // Starts nonzero, so the first refused read must itself clear the count.
    std::size_t got = 7;
    FileInfo info;
    for (FileHandle h : {kNoFileHandle, ~FileHandle{0}, FileHandle{0}, FileHandle{0x500000003ull}}) {
        EXPECT_EQ(fs.Read(h, &b, 1, &got), kFileBadHandle);
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(fs.Write(h, &b, 1, &got), kFileBadHandle);
        EXPECT_EQ(fs.Seek(h, 0, 0, nullptr), kFileBadHandle);
        EXPECT_EQ(fs.GetInfo(h, &info), kFileBadHandle);
        EXPECT_EQ(fs.GetState(h), kFileStateNone);
        EXPECT_EQ(fs.CloseHandle(h), kFileBadHandle);
    }
    // A closed handle stays dead even when its slot is reused.
    FileHandle a, c;
    ASSERT_EQ(fs.Open("QZ\\Scenario\\Scenario0.dat", 1, 0, &a), 0);
    ASSERT_EQ(fs.CloseHandle(a), 0);
    ASSERT_EQ(fs.Open("QZ\\Scenario\\Scenario0.dat", 1, 0, &c), 0);
    EXPECT_NE(a, c);
    EXPECT_EQ(fs.Read(a, &b, 1, &got), kFileBadHandle);
    EXPECT_EQ(fs.CloseHandle(c), 0);
    // Null arguments and directories.
    EXPECT_EQ(fs.Open(nullptr, 1, 0, &a), kFileInvalid);
    EXPECT_EQ(fs.Open("QZ\\Scenario\\Scenario0.dat", 1, 0, nullptr), kFileInvalid);
    EXPECT_EQ(fs.Open("QZ\\Scenario", 1, 0, &a), kFileIsDirectory);
    EXPECT_EQ(fs.Open("QZ\\Scenario", 6, 0, &a), kFileIsDirectory);
    // Before the failed opens this variable still held the number of the closed handle; a failed
    // open must overwrite it.
    EXPECT_EQ(a, kNoFileHandle);
    EXPECT_EQ(fs.GetOpenCount(), 0u);
}

TEST_F(EngineFileSystemFixture, OpenRangeReadsItsBytesFromOffsetZero) {
    FileHandle h, r, rr;
    ASSERT_EQ(fs.Open("QZ\\Scenario\\Scenario0.dat", 1, 0, &h), 0);
    // Moves the source away from the start, so the test can tell that a range keeps its own
    // position: the range begins at its byte 0, and the source later continues at 8 with "89".
    ASSERT_EQ(fs.Seek(h, 8, 0, nullptr), 0);
    ASSERT_EQ(fs.OpenRange(h, 3, 5, 0, 0, &r), 0);
    FileInfo info;
    ASSERT_EQ(fs.GetInfo(r, &info), 0);
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(ReadAll(r), "34567");
    uint64_t pos;
    // The end is that of the range, not of the file: 5 - 2 = 3, and the bytes left there are "67".
    ASSERT_EQ(fs.Seek(r, -2, kSeekEnd, &pos), 0);
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(ReadAll(r), "67");
    // A range of a range, and the original's position untouched.
    ASSERT_EQ(fs.OpenRange(r, 1, 2, 0, 0, &rr), 0);
    EXPECT_EQ(ReadAll(rr), "45");
    EXPECT_EQ(ReadAll(h), "89");
    // Out of bounds and writes are refused.
    FileHandle bad = 1;
    // 8 + 3 = 11 runs past the 10 bytes of the file.
    EXPECT_EQ(fs.OpenRange(h, 8, 3, 0, 0, &bad), kFileInvalid);
    EXPECT_EQ(bad, kNoFileHandle);
    EXPECT_EQ(fs.OpenRange(h, 11, 0, 0, 0, &bad), kFileInvalid);
    // Offset plus length wraps around to 1 here, so a bounds check on the plain sum would let it
    // through.
    EXPECT_EQ(fs.OpenRange(h, UINT64_MAX, 2, 0, 0, &bad), kFileInvalid);
    // Checked against the range's own 5 bytes; 3 + 6 = 9 would still fit in the file beneath it.
    EXPECT_EQ(fs.OpenRange(r, 0, 6, 0, 0, &bad), kFileInvalid);
    EXPECT_EQ(fs.OpenRange(h, 10, 0, 0, 0, &bad), 0);  // empty range at the end
    EXPECT_EQ(ReadAll(bad), "");
    std::size_t n;
    EXPECT_EQ(fs.Write(r, "x", 1, &n), kFileBadHandle);
    // The range outlives the handle it came from.
    EXPECT_EQ(fs.CloseHandle(h), 0);
    ASSERT_EQ(fs.Seek(r, 0, 0, nullptr), 0);
    EXPECT_EQ(ReadAll(r), "34567");
    EXPECT_EQ(fs.CloseHandle(r), 0);
    EXPECT_EQ(fs.CloseHandle(rr), 0);
    EXPECT_EQ(fs.CloseHandle(bad), 0);
}

TEST_F(EngineFileSystemFixture, ReplacingWriteKeepsTheOldFileUntilClose) {
    const std::string path = tmp / "docs" + "\\SAVEDATAQZ\\SaveDat_01.VXR";
    tmp.Write("docs/SAVEDATAQZ/SaveDat_01.VXR", "old save");
    ::chmod((tmp / "docs/SAVEDATAQZ/SaveDat_01.VXR").c_str(), 0600);
    FileHandle h;
    ASSERT_EQ(fs.Open(path.c_str(), 6, 2, &h), 0);
    std::size_t n;
    ASSERT_EQ(fs.Write(h, "new save data", 13, &n), 0);
    EXPECT_EQ(tmp.Read("docs/SAVEDATAQZ/SaveDat_01.VXR"), "old save");  // not yet replaced
    ASSERT_EQ(fs.CloseHandle(h), 0);
    EXPECT_EQ(tmp.Read("docs/SAVEDATAQZ/SaveDat_01.VXR"), "new save data");
    struct stat st;
    ASSERT_EQ(::stat((tmp / "docs/SAVEDATAQZ/SaveDat_01.VXR").c_str(), &st), 0);
    // A newly created file usually gets wider permissions than 0600, so this match shows that the
    // mode was taken over from the old file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // permissions kept
    // No temporary file is left behind.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp / "docs/SAVEDATAQZ")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(EngineFileSystemFixture, FailedReplacingWriteKeepsTheOldFile) {
    tmp.Write("docs/SAVEDATAQZ/c.bin", "precious");
    FileHandle h;
    ASSERT_EQ(fs.Open((tmp / "docs/SAVEDATAQZ/c.bin").c_str(), 6, 2, &h), 0);
    // A file size limit makes the write fail part way (as a full disk would).
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that the test can check.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered; the hard limit stays, since a process without privileges
    // could not raise it again afterwards.
    rlimit small{4, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::size_t n = 0;
    // The result is kept in a variable and checked after the limit and the signal handler are
    // restored, because both apply to the whole process and would affect its other file output
    // too.
    const int rc = fs.Write(h, "0123456789", 10, &n);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(rc, 0);
    EXPECT_LT(n, 10u);
    // A close after a failed write must drop the new content, since committing it would put a
    // truncated file in place of the old one.
    EXPECT_NE(fs.CloseHandle(h), 0);  // the failure is reported at close too
    EXPECT_EQ(tmp.Read("docs/SAVEDATAQZ/c.bin"), "precious");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp / "docs/SAVEDATAQZ")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);  // the temporary file is gone
}

TEST_F(EngineFileSystemFixture, ReplacingWriteAbandonedByTheFileSystemStillCommits) {
    tmp.Write("docs/SAVEDATAQZ/b.bin", "old");
    {
        // A second file system in its own block, so that its destructor runs while the handle is
        // still open. Its write succeeded, so the content is committed, unlike in the failed write
        // above.
        CFileSystem other;
        ASSERT_EQ(other.Mount("user", tmp / "docs"), 0);
        FileHandle h;
        ASSERT_EQ(other.Open((tmp / "docs/SAVEDATAQZ/b.bin").c_str(), 6, 0, &h), 0);
        std::size_t n;
        ASSERT_EQ(other.Write(h, "new", 3, &n), 0);
    }  // destroyed with the handle open
    EXPECT_EQ(tmp.Read("docs/SAVEDATAQZ/b.bin"), "new");
}

TEST_F(EngineFileSystemFixture, ReadAndWriteHandlesShareTheFile) {
    FileHandle w, r;
    ASSERT_EQ(fs.Open("QZ\\log.txt", 2 | 4 | 8, 0, &w), 0);
    std::size_t n;
    ASSERT_EQ(fs.Write(w, "hello", 5, &n), 0);
    ASSERT_EQ(fs.Seek(w, 10, kSeekBegin, nullptr), 0);  // past the end: a hole of zeros
    ASSERT_EQ(fs.Write(w, "!", 1, &n), 0);
    // Opened while the writer is still open: with the 8 bit the write goes to the file itself and
    // is visible before the close, unlike a replacing write.
    ASSERT_EQ(fs.Open("qz\\LOG.TXT", 1, 0, &r), 0);
    // The explicit length is needed because the text contains zeros; without it the string would
    // end after "hello". Five letters, five zeros and the mark at offset 10 make 11 bytes.
    EXPECT_EQ(ReadAll(r), std::string("hello\0\0\0\0\0!", 11));
    EXPECT_EQ(fs.GetSize(w), 11u);
    EXPECT_EQ(fs.CloseHandle(w), 0);
    EXPECT_EQ(fs.CloseHandle(r), 0);
}

}  // namespace
}  // namespace zngl
