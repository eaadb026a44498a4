/*
 * Checks the container decoder by building containers with the test kit, bending single bytes or
 * header fields, and comparing return codes and output. Decode wraps the in-memory call and takes
 * over the block it returns: it copies the bytes out, frees the block, and on failure expects a
 * null pointer instead. WithSizes keeps the header in step with a changed stream, or puts it out
 * of step on purpose, so that a refusal comes from the check under test. The file-based calls run
 * in a temporary folder.
 */
#include "updater/Container.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "UpdaterTestKit.h"

using namespace updater;
using updtools::Bytes;

namespace {

// The bytes depend on the index alone, so a test can rebuild its expected data. The shifted part
// keeps the pattern from repeating every 256 bytes: at i = 40 it is 280 ^ 1 = 281, stored as 25.
Bytes Sample(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    return b;
}

// Rewrites the header's sizes of a container.
Bytes WithSizes(Bytes c, uint32_t unpacked, uint32_t packed) {
    // Both sizes are 32-bit little-endian, at offsets 4 and 8, so c must hold at least 12 bytes.
    // 20001 (0x4E21) becomes 21 4E 00 00. c is a copy, so the caller's container stays as it was.
    for (int i = 0; i < 4; ++i) {
        c[4 + i] = static_cast<uint8_t>(unpacked >> (8 * i));
        c[8 + i] = static_cast<uint8_t>(packed >> (8 * i));
    }
    return c;
}

int Decode(const Bytes& c, Bytes& out) {
    uint8_t* block = nullptr;
    std::size_t size = 0;
    int rc = ZqrdMemoryDecode(c.data(), c.size(), &block, &size, nullptr, nullptr);
    if (rc == 0) {
        out.assign(block, block + size);
        EXPECT_EQ(ZqrdFree(block), 0);
    } else {
        EXPECT_EQ(block, nullptr);  // nothing handed back on failure
    }
    return rc;
}

TEST(Container, DecodesWhatTheWriterMakes) {
    for (std::size_t n : {1u, 100u, 8196u, 100000u}) {
        Bytes data = Sample(n), out;
        ASSERT_EQ(Decode(updtools::MakeContainer(data), out), 0);
        EXPECT_EQ(out, data);
    }
}

TEST(Container, EmptyContainerGivesAnEmptyBlock) {
    Bytes c;
    updtools::PutLe(c, kContainerMagic, 4);
    updtools::PutLe(c, 0, 4);
    updtools::PutLe(c, 0, 4);
    // Starts with one byte, so that empty() below proves Decode assigned a zero-length result.
    Bytes out{1};
    EXPECT_EQ(Decode(c, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(Container, RefusalsTable) {
    const Bytes data = Sample(20000);
    const Bytes good = updtools::MakeContainer(data);
    // The header takes 12 bytes: magic, unpacked size and packed size, four each.
    const uint32_t packed = static_cast<uint32_t>(good.size() - 12);
    Bytes longer = good;
    longer.push_back(0);
    Bytes wrongMagic = good;
    wrongMagic[0] ^= 1;
    // A stream that ends early: the declared unpacked size is larger than the stream gives.
    Bytes early = WithSizes(good, 20001, packed);
    // A stream longer than declared.
    Bytes tooLong = WithSizes(good, 19999, packed);
    // Trailing bytes inside the packed size after the stream's end.
    Bytes trailing = good;
    // The packed size is raised along with the data, so the length check passes and the extra byte
    // is met only after the stream's end. Without that this would be the same case as longer.
    trailing.push_back(0xAA);
    trailing = WithSizes(trailing, 20000, packed + 1);
    // A cut stream.
    Bytes cut(good.begin(), good.end() - 10);
    // Lowered by the same 10 bytes, so that the stream runs out rather than the length check
    // failing.
    cut = WithSizes(cut, 20000, packed - 10);
    Bytes damaged = good;
    // Offset 40 is byte 28 of the packed data. How inflate notices the damage depends on the
    // stream, so the check at the end asks only for a negative code.
    damaged[40] ^= 0xFF;
    const struct {
        const char* what;
        Bytes c;
        int expected;
    } cases[] = {
        {"one byte more than packed + 12", longer, kZqrdBadArgument},
        {"wrong magic", wrongMagic, kZqrdBadMagic},
        {"ends early", early, Z_DATA_ERROR},
        {"longer than declared", tooLong, Z_DATA_ERROR},
        {"trailing bytes", trailing, Z_DATA_ERROR},
        {"cut", cut, Z_DATA_ERROR},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(Decode(c.c, out), c.expected) << c.what;
    }
    Bytes out;
    EXPECT_LT(Decode(damaged, out), 0);
}

TEST(Container, ArgumentsAndLimits) {
    Bytes c = updtools::MakeContainer(Sample(1000));
    uint8_t* block = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(ZqrdMemoryDecode(nullptr, 10, &block, &size, nullptr, nullptr), kZqrdBadArgument);
    EXPECT_EQ(ZqrdMemoryDecode(c.data(), 0, &block, &size, nullptr, nullptr), kZqrdBadArgument);
    EXPECT_EQ(ZqrdMemoryDecode(c.data(), c.size(), nullptr, &size, nullptr, nullptr), kZqrdBadArgument);
    // The last argument limits the unpacked size; 999 is one byte below what this container
    // declares.
    EXPECT_EQ(ZqrdMemoryDecode(c.data(), c.size(), &block, &size, nullptr, nullptr, 999), kZqrdNoMemory);
    EXPECT_EQ(ZqrdFree(nullptr), 0);
}

void CountStep(void* user) { ++*static_cast<int*>(user); }

TEST(Container, ProgressOncePerStepAndAtTheEnd) {
    Bytes data(100000, 'x');
    for (std::size_t i = 0; i < data.size(); i += 3) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    Bytes c = updtools::MakeContainer(data, 1);
    int steps = 0;
    uint8_t* block = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(ZqrdMemoryDecode(c.data(), c.size(), &block, &size, CountStep, &steps), 0);
    ZqrdFree(block);
    // The data size divided by the step, rounded up, is the least number of calls; more are
    // allowed.
    EXPECT_GE(steps, static_cast<int>((data.size() + kInflateStep - 1) / kInflateStep));
}

TEST(Container, FileDecodeAndItsFailures) {
    zngl::test::TempDir dir;
    Bytes data = Sample(5000);
    updtools::WriteFileBytes(dir / "in.bin", updtools::MakeContainer(data));
    ASSERT_EQ(ZqrdFileDecode((dir / "in.bin").c_str(), (dir / "out.bin").c_str(), nullptr, nullptr), 0);
    Bytes out;
    updtools::ReadFileBytes(dir / "out.bin", out);
    EXPECT_EQ(out, data);

    uint8_t* block = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(ZqrdDecode((dir / "in.bin").c_str(), &block, &size, nullptr, nullptr), 0);
    EXPECT_EQ(Bytes(block, block + size), data);
    ZqrdFree(block);

    // An input that cannot be opened gives 4 and leaves the existing output alone.
    dir.Write("keep.bin", "old contents");
    EXPECT_EQ(ZqrdFileDecode((dir / "missing.bin").c_str(), (dir / "keep.bin").c_str(), nullptr, nullptr),
              kZqrdInputFailed);
    EXPECT_EQ(dir.Read("keep.bin"), "old contents");
    // A damaged input fails and leaves it alone too, with no partial file beside it.
    Bytes bad = updtools::MakeContainer(data);
    bad[0] ^= 1;
    updtools::WriteFileBytes(dir / "bad.bin", bad);
    EXPECT_EQ(ZqrdFileDecode((dir / "bad.bin").c_str(), (dir / "keep.bin").c_str(), nullptr, nullptr), kZqrdBadMagic);
    EXPECT_EQ(dir.Read("keep.bin"), "old contents");
    EXPECT_FALSE(dir.Exists("keep.bin.part0"));
    EXPECT_EQ(ZqrdFileDecode(nullptr, (dir / "keep.bin").c_str(), nullptr, nullptr), kZqrdBadArgument);
    EXPECT_EQ(ZqrdDecode((dir / "missing.bin").c_str(), &block, &size, nullptr, nullptr), kZqrdInputFailed);
}

}  // namespace
