// Files mapped read-only: the bytes are the file's, refusals hold nothing, an empty file
// maps to nothing, and a moved mapping stays where it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/MappedFile.h"
#include "TestSupport.h"

namespace {

using platform::MappedFile;

// The stream closes when this returns, so the bytes have reached the file before a test maps it.
// An empty vector still creates the file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(MappedFileTest, MapsTheFilesBytesAndKeepsThemWhenMoved) {
    platform_test::TempDir dir;
    std::vector<uint8_t> bytes(3 * 4096 + 17);
    // The second term makes the pages differ: byte 0 is 0, but byte 4096 is 16, since 4096 * 31 is
    // a multiple of 256. A page mapped at the wrong offset would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    WriteBytes(dir / "f.bin", bytes);
    MappedFile m;
    ASSERT_EQ(m.Open(dir / "f.bin", bytes.size()), 0);
    ASSERT_EQ(m.Size(), bytes.size());
    ASSERT_NE(m.Data(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(m.Data(), m.Data() + m.Size()), bytes);
    const uint8_t* where = m.Data();
    // The move hands over the mapping itself, so a pointer taken earlier from m stays good while
    // moved holds it.
    MappedFile moved(std::move(m));
    EXPECT_EQ(m.Data(), nullptr);
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_EQ(moved.Data(), where);
    EXPECT_EQ(moved.Data()[bytes.size() - 1], bytes.back());
    moved.Close();
    EXPECT_EQ(moved.Data(), nullptr);
}

TEST(MappedFileTest, RefusalsHoldNothing) {
    platform_test::TempDir dir;
    WriteBytes(dir / "big.bin", std::vector<uint8_t>(100, 7));
    WriteBytes(dir / "small.bin", std::vector<uint8_t>(10, 9));
    MappedFile m;
    // A live mapping comes first, so the first refusal below has something to give up.
    ASSERT_EQ(m.Open(dir / "small.bin", 10), 0);
    struct Case {
        std::string path;
        std::size_t max;
        int error;
    };
    // big.bin holds 100 bytes, so a limit of 99 is one too few. The folder is refused for being a
    // folder, whatever its limit.
    for (const Case& c : {Case{dir / "missing.bin", 100, ENOENT}, Case{dir / "big.bin", 99, EFBIG},
                          Case{dir.Path(), 1u << 20, EINVAL}}) {
        EXPECT_EQ(m.Open(c.path, c.max), c.error) << c.path;
        EXPECT_EQ(m.Data(), nullptr) << c.path << ": the earlier mapping is given up";
        EXPECT_EQ(m.Size(), 0u) << c.path;
    }
    EXPECT_EQ(m.Open(dir / "big.bin", 100), 0) << "a file of exactly the limit";
    EXPECT_EQ(m.Size(), 100u);
}

TEST(MappedFileTest, AnEmptyFileMapsToNothing) {
    platform_test::TempDir dir;
    WriteBytes(dir / "empty.bin", {});
    MappedFile m;
    // Success is told by the returned 0, not by Data(), which is null here as after a refusal.
    EXPECT_EQ(m.Open(dir / "empty.bin", 10), 0);
    EXPECT_EQ(m.Data(), nullptr);
    EXPECT_EQ(m.Size(), 0u);
}

}  // namespace
